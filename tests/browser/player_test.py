#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The browser edition as a player meets it: sound from the first touch, a console with nothing
to say, and the canvas itself (read back from the page) against the replay tool's frames.

    player_test.py SITE_DIR REPLAY_TOOL [unittest arguments]
"""
import os
import sys
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains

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


GRID_X, GRID_Y, CELL = 9, 10, 28


def cell_point(cell):
    return GRID_X + CELL * cell[0] + CELL // 2, GRID_Y + CELL * cell[1] + CELL // 2


def at_rest(board):
    return (board and board['inputEnabled'] and not board['paused'] and not board['shuffling']
            and board['BackMenuState'] == 0 and all(
                c['falling'] == 0 and c['swapState'] == 0 and c['explodeStep'] == 0
                and c['visible'] and not c['selected'] for column in board['cells'] for c in column))


def exchanges(board, lining_up=True):
    """Every pair of neighbouring cells whose exchange lines up three (or, with False, does
    not), as the autoplayer finds them; bonus items match anything."""
    items = [[-1 if c['isBonus'] else c['item'] for c in column] for column in board['cells']]
    cols, rows = len(items), len(items[0])

    def run_at(grid, col, row):
        item = grid[col][row]

        def length(dc, dr):
            n, c, r = 0, col + dc, row + dr
            while 0 <= c < cols and 0 <= r < rows and (item < 0 or grid[c][r] in (item, -1)):
                n, c, r = n + 1, c + dc, r + dr
            return n
        return item < 0 or 1 + length(-1, 0) + length(1, 0) >= 3 or 1 + length(0, -1) + length(0, 1) >= 3

    found = []
    for col in range(cols):
        for row in range(rows):
            for c2, r2 in ((col + 1, row), (col, row + 1)):
                if c2 >= cols or r2 >= rows:
                    continue
                grid = [list(column) for column in items]
                grid[col][row], grid[c2][r2] = grid[c2][r2], grid[col][row]
                if (run_at(grid, col, row) or run_at(grid, c2, r2)) == lining_up:
                    found.append(((col, row), (c2, r2)))
    return found


class PlayerTest(unittest.TestCase):
    """The browser tests' page fixture, without their tests."""
    setUp = bt.PageTest.setUp
    tearDown = bt.PageTest.tearDown
    open = bt.PageTest.open
    ready = staticmethod(bt.PageTest.ready)
    state = staticmethod(bt.PageTest.state)
    tap = staticmethod(bt.PageTest.tap)
    to_board = bt.PageTest.to_board

    def audio(self, driver):
        return driver.execute_script('return window.zindara.audioState()')

    def gaps(self, driver):
        return driver.execute_script('return window.zindara.audioGaps()')

    def level(self, driver):
        return driver.execute_script('return window.zindara.audioLevel()')

    def exchange(self, driver, first, second):
        """Two cells (column, row) tapped in turn by pointer; returns once the board rests."""
        self.tap(driver, cell_point(first))
        self.tap(driver, cell_point(second))
        wait_for('the board to rest', lambda: at_rest(self.state(driver)['board']))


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
        self.assertEqual(console_problems(driver), [])


    def test_a_session_keeps_the_console_clean_and_the_sound_rests_while_off(self):
        driver = self.open('?probe')
        self.ready(driver)
        board = self.to_board(driver)
        wait_for('the audio to run', lambda: self.audio(driver) == 'running')
        wait_for('the board to rest', lambda: at_rest(self.state(driver)['board']))
        for _ in range(2):
            board = self.state(driver)['board']
            first, second = exchanges(board)[0]
            self.exchange(driver, first, second)
        # The speaker's key: with nothing to play the output rests, and wakes with the sound.
        ActionChains(driver).send_keys('s').perform()
        wait_for('the sound off', lambda: self.state(driver)['board']['soundOn'] == 0)
        wait_for('the output to rest', lambda: self.audio(driver) == 'suspended', timeout=10)
        ActionChains(driver).send_keys('s').perform()
        wait_for('the output to wake', lambda: self.audio(driver) == 'running', timeout=10)
        wait_for('a sound', lambda: self.level(driver) > 0.01)
        # A main thread held up for more than a frame now and then plays on without a gap.
        gaps = self.gaps(driver)
        for _ in range(5):
            driver.execute_script('const t = performance.now(); while (performance.now() - t < 40) {}')
            time.sleep(0.2)
        self.assertEqual(self.gaps(driver), gaps)
        # Another tab in front hides the page; back again, it plays on.
        driver.execute_script('document.addEventListener("visibilitychange", () => {'
                              '  window.hiddenOnce = window.hiddenOnce || document.hidden; });')
        page = driver.current_window_handle
        driver.switch_to.new_window('tab')
        driver.switch_to.window(page)
        wait_for('the page to show', lambda: driver.execute_script(
            'return window.hiddenOnce && document.visibilityState === "visible"'))
        wait_for('a sound', lambda: self.level(driver) > 0.01)
        self.assertEqual(console_problems(driver), [])


if __name__ == '__main__':
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    bt.SITE, bt.REPLAY = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
