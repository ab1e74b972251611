#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The browser edition as a player meets it: sound from the first touch, a console with nothing
to say, and the canvas itself (read back from the page) against the replay tool's frames.

    player_test.py SITE_DIR REPLAY_TOOL [unittest arguments]
"""
import base64
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains

import browser_test as bt
from browser_test import BACK, BACK_YES, LOAD, MENU, NORMAL_MODE, SKIP_OPENING, console_problems

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'web'))
from board import at_rest, cell_point, exchanges  # noqa: E402,F401
from chromium import browser, touch, wait_for  # noqa: E402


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
        # A main thread held up for more than a frame now and then plays on without a gap. A
        # machine busy with other work may hold it up for longer on its own: one clean try of
        # three will do, where too short a lead would fail every one.
        def held_up_without_a_gap():
            gaps = self.gaps(driver)
            for _ in range(5):
                driver.execute_script('const t = performance.now(); while (performance.now() - t < 40) {}')
                time.sleep(0.2)
            return self.gaps(driver) == gaps
        self.assertTrue(any(held_up_without_a_gap() for _ in range(3)))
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



class CanvasTest(PlayerTest):
    # The replay tool's way from its start to the question NEW or LOAD, given a stored game.
    TO_QUESTION = ['frames 90', 'tap %d %d' % SKIP_OPENING, 'frames 30', 'tap %d %d' % MENU,
                   'frames 50', 'tap %d %d' % NORMAL_MODE, 'frames 200']

    def test_the_canvas_shows_the_replay_tools_frame_after_an_exchange_by_pointer(self):
        # The real page (not its test mode) plays on the browser's clock; the replay tool on a
        # virtual one. Both load the same stored game and get the same pointer events at the same
        # game frames after the LOAD: an exchange that lines nothing up (so the board draws no
        # random numbers) moves two cells and back, which the canvas must show to the last pixel,
        # having been given only the parts of each frame that changed.
        driver = self.open()
        self.ready(driver)
        self.to_board(driver)
        self.tap(driver, BACK)
        wait_for('the back menu', lambda: self.state(driver)['board']['BackMenuState'] == 1)
        self.tap(driver, BACK_YES)
        wait_for('the menu again', lambda: self.state(driver)['mode'] == 0
                 and 1 in self.state(driver)['frontEnd']['buttons'])
        stored = base64.b64decode(driver.execute_script(
            'const b = FS.readFile("/zindara/zindara.dat"); let s = "";'
            'for (const c of b) { s += String.fromCharCode(c); } return btoa(s);'))
        self.tap(driver, NORMAL_MODE)
        wait_for('the NEW or LOAD question', lambda: self.state(driver)['frontEnd']['tick'] == 700)
        driver.execute_script(
            'window.stylusLog = [];'
            'for (const type of ["pointerdown", "pointerup"]) {'
            '  window.addEventListener(type, (e) => window.stylusLog.push([type === "pointerdown",'
            '    window.zindara.gameFrames()]), true); }')
        points = [LOAD]
        self.tap(driver, LOAD)
        board = wait_for('the stored board', lambda: at_rest(self.state(driver)['board'])
                         and self.state(driver)['board'])
        first, second = exchanges(board, lining_up=False)[0]
        points += [cell_point(first), cell_point(second)]
        self.exchange(driver, first, second)
        shot = driver.execute_script(
            'const d = document.getElementById("screen").getContext("2d")'
            '  .getImageData(0, 0, 240, 320).data;'
            'let s = ""; for (let i = 0; i < d.length; i += 4) {'
            '  s += String.fromCharCode(d[i], d[i + 1], d[i + 2]); }'
            'return [btoa(s), window.zindara.gameFrames(), window.stylusLog];')
        canvas, shot_frame, log = base64.b64decode(shot[0]), shot[1], shot[2]
        self.assertEqual([down for down, _ in log], [True, False] * 3)

        work = tempfile.mkdtemp(prefix='zindara-canvas-')
        try:
            settings = os.path.join(work, 'zindara.dat')
            with open(settings, 'wb') as f:
                f.write(stored)
            script = list(self.TO_QUESTION)
            at = log[0][1]
            for i, (down, frame) in enumerate(log):
                script += ['frames %d' % (frame - at), '%s %d %d' % ((('down' if down else 'up'),) + points[i // 2])]
                at = frame
            script += ['frames %d' % (shot_frame - at), 'shot ' + os.path.join(work, 'replay.png')]
            subprocess.run([bt.REPLAY, '--settings', settings], input='\n'.join(script) + '\n',
                           text=True, check=True, capture_output=True, timeout=120)
            width, height, rgb = bt.read_png(os.path.join(work, 'replay.png'))
        finally:
            shutil.rmtree(work, ignore_errors=True)
        self.assertEqual((width, height), (240, 320))
        differing = [(i // 3 % 240, i // 3 // 240) for i in range(0, len(rgb), 3)
                     if rgb[i:i + 3] != canvas[i:i + 3]]
        self.assertEqual(differing[:10], [], '%d pixels differ' % len(differing))


if __name__ == '__main__':
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    bt.SITE, bt.REPLAY = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
