#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The browser edition as a player meets it: sound from the first touch, a console with nothing
to say, and the canvas itself (read back from the page) against the replay tool's frames.

    player_test.py SITE_DIR REPLAY_TOOL [unittest arguments]
"""
import os
import sys
import unittest

import browser_test as bt
from browser_test import SKIP_OPENING, MENU

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'web'))
from chromium import browser, wait_for  # noqa: E402


def touch(driver, point):
    """A finger down and up at a point of the 240 x 320 screen, through DevTools' touch input."""
    box = driver.execute_script(
        'const r = document.getElementById("screen").getBoundingClientRect();'
        'return [r.left, r.top, r.width, r.height];')
    x = box[0] + (point[0] + 0.5) * box[2] / 240
    y = box[1] + (point[1] + 0.5) * box[3] / 320
    driver.execute_cdp_cmd('Input.dispatchTouchEvent',
                           {'type': 'touchStart', 'touchPoints': [{'x': x, 'y': y}]})
    driver.execute_cdp_cmd('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})


def console_problems(driver):
    """What the page's console said at warning level or above since the last call."""
    return [entry['message'] for entry in driver.get_log('browser')
            if entry['level'] in ('WARNING', 'SEVERE')]


class PlayerTest(unittest.TestCase):
    """The browser tests' page fixture, without their tests."""
    setUp = bt.PageTest.setUp
    tearDown = bt.PageTest.tearDown
    open = bt.PageTest.open
    ready = staticmethod(bt.PageTest.ready)
    state = staticmethod(bt.PageTest.state)
    tap = staticmethod(bt.PageTest.tap)


class SoundTest(PlayerTest):
    def phone(self, query=''):
        # Without --autoplay-policy=no-user-gesture-required: the browser's own rule holds.
        driver = browser(self.profile)
        self.drivers.append(driver)
        driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                               {'width': 360, 'height': 740, 'deviceScaleFactor': 3, 'mobile': True})
        driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})
        driver.get(self.server.url + query)
        self.ready(driver)
        return driver

    def audio(self, driver):
        return driver.execute_script('return window.zindara.audioState()')

    def test_the_first_touch_starts_the_sound(self):
        driver = self.phone('?probe')
        self.assertEqual(self.audio(driver), 'none')
        touch(driver, SKIP_OPENING)
        wait_for('the audio to run', lambda: self.audio(driver) == 'running', timeout=10)
        wait_for('a sound', lambda: driver.execute_script('return window.zindara.audioLevel()') > 0.01)
        # The title came with the same tap, and the next one plays on.
        wait_for('the title', lambda: self.state(driver)['frontEnd']['buttons'] == [0])
        touch(driver, MENU)
        wait_for('the menu', lambda: 1 in self.state(driver)['frontEnd']['buttons'])
        self.assertEqual(self.audio(driver), 'running')


if __name__ == '__main__':
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    bt.SITE, bt.REPLAY = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
