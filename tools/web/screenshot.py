#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Takes the README's browser screenshot: the real page (not its test mode) in headless Chromium,
served by `python3 -m http.server`, played by pointer taps to a timed board.

    tools/web/screenshot.py [SITE_DIR [OUT_PNG]]   (defaults build-web/site, docs/screenshots/browser.png)
"""
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

from chromium import browser, wait_for

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))


def main():
    site = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'build-web', 'site'))
    out = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else
                          os.path.join(ROOT, 'docs', 'screenshots', 'browser.png'))
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        port = s.getsockname()[1]
    server = subprocess.Popen([sys.executable, '-m', 'http.server', str(port), '--bind', '127.0.0.1',
                               '--directory', site],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    profile = tempfile.mkdtemp(prefix='zindara-shot-')
    driver = None
    try:
        time.sleep(0.5)
        # 600 x 680: the screen at twice its size with black bars beside it, clear of the
        # full-screen button.
        driver = browser(profile, size=(600, 680), flags=('--hide-scrollbars',))
        # The window's size includes what the browser draws around the page.
        chrome_w, chrome_h = driver.execute_script(
            'return [window.outerWidth - window.innerWidth, window.outerHeight - window.innerHeight]')
        driver.set_window_size(600 + chrome_w, 680 + chrome_h)
        driver.get('http://127.0.0.1:%d/' % port)
        state = lambda: driver.execute_script('return window.zindara.ready && window.zindara.state()')
        wait_for('the opening', timeout=60, condition=lambda: driver.execute_script(
            'return window.zindara && window.zindara.ready && window.zindara.frames > 1'))
        canvas = driver.find_element(By.ID, 'screen')

        def tap(x, y):
            w, h = driver.execute_script(
                'const r = arguments[0].getBoundingClientRect(); return [r.width, r.height];', canvas)
            ActionChains(driver).move_to_element_with_offset(
                canvas, int((x + 0.5) * w / 240 - w / 2), int((y + 0.5) * h / 320 - h / 2)).click().perform()

        tap(120, 160)  # past the opening
        wait_for('the title', lambda: state()['frontEnd']['buttons'] == [0])
        tap(70, 278)  # MENU
        wait_for('the menu', lambda: 1 in state()['frontEnd']['buttons'])
        tap(120, 30)  # NORMAL MODE
        wait_for('a timed board', lambda: (state()['board'] or {}).get('inputEnabled') == 1)
        time.sleep(3)  # the last pieces land
        driver.save_screenshot(out)
        print('written', out)
    finally:
        if driver:
            driver.quit()
        server.terminate()
        server.wait()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == '__main__':
    main()
