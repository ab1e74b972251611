# SPDX-License-Identifier: GPL-3.0-or-later
"""Headless Chromium for the browser tests, the browser benchmarks and the browser screenshot:
one set of flags, so that all three meet the page the same way."""
import os
import time

from selenium import webdriver


def browser(profile, size=(600, 800), before_load=None, flags=()):
    """A new headless Chromium on an empty profile folder, driven through chromedriver."""
    options = webdriver.ChromeOptions()
    if os.path.exists('/usr/bin/chromium'):
        options.binary_location = '/usr/bin/chromium'
    # Without the networking flags Chromium keeps trying hosts that a closed network refuses.
    for flag in ('--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update', '--disable-sync',
                 '--window-size=%d,%d' % size, '--user-data-dir=' + profile, *flags):
        options.add_argument(flag)
    # What the page's console said, for driver.get_log('browser').
    options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
    # Chromium refuses to start as root with its sandbox; players are not root.
    if os.geteuid() == 0:
        options.add_argument('--no-sandbox')
    driver = webdriver.Chrome(options=options)
    if before_load:
        driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': before_load})
    return driver


def wait_for(what, condition, timeout=30, interval=0.05):
    """condition()'s first true value, polled until timeout seconds have passed."""
    deadline = time.time() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.time() > deadline:
            raise AssertionError('timed out waiting for ' + what)
        time.sleep(interval)


def screen_point(driver, point):
    """Where a point of the game's 240 x 320 screen lies on the page, wherever the canvas shows."""
    box = driver.execute_script(
        'const r = document.getElementById("screen").getBoundingClientRect();'
        'return [r.left, r.top, r.width, r.height];')
    return box[0] + (point[0] + 0.5) * box[2] / 240, box[1] + (point[1] + 0.5) * box[3] / 320


def click(driver, point):
    """A mouse press and release at a point of the screen, through DevTools' input."""
    x, y = screen_point(driver, point)
    for kind in ('mousePressed', 'mouseReleased'):
        driver.execute_cdp_cmd('Input.dispatchMouseEvent', {'type': kind, 'x': x, 'y': y,
                                                            'button': 'left', 'clickCount': 1})


def touch(driver, point):
    """A finger down and up at a point of the screen, through DevTools' touch input."""
    x, y = screen_point(driver, point)
    driver.execute_cdp_cmd('Input.dispatchTouchEvent',
                           {'type': 'touchStart', 'touchPoints': [{'x': x, 'y': y}]})
    driver.execute_cdp_cmd('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})
