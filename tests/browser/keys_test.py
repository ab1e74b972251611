#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The browser edition played as a player does on the real page: a game by the keyboard alone,
a level played to its end, and the language the browser asks for.

    keys_test.py SITE_DIR REPLAY_TOOL [unittest arguments]
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

import browser_test as bt
from browser_test import BACK, BACK_YES, MENU, NORMAL_MODE, SKIP_OPENING
from player_test import PlayerTest, at_rest, cell_point, exchanges

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'web'))
from chromium import browser, wait_for  # noqa: E402

NORMAL_MODE_BUTTON, PRACTICE_BUTTON = 1, 2


def press(driver, *keys):
    for key in keys:
        ActionChains(driver).send_keys(key).perform()


def lined_up(board, move):
    """The cells an exchange lines up, with bonus items matching anything."""
    items = [[-1 if c['isBonus'] else c['item'] for c in column] for column in board['cells']]
    (c1, r1), (c2, r2) = move
    items[c1][r1], items[c2][r2] = items[c2][r2], items[c1][r1]
    cols, rows = len(items), len(items[0])
    found = set()
    for col, row in move:
        for dc, dr in ((1, 0), (0, 1)):
            line = [(col, row)]
            for sign in (1, -1):
                c, r = col + sign * dc, row + sign * dr
                while 0 <= c < cols and 0 <= r < rows and (
                        items[col][row] < 0 or items[c][r] in (items[col][row], -1)):
                    line.append((c, r))
                    c, r = c + sign * dc, r + sign * dr
            if len(line) >= 3:
                found.update(line)
    return found


class KeyboardTest(PlayerTest):
    def move_cursor(self, driver, to):
        """The board's cursor walked to a cell by arrows, one step at a time."""
        for _ in range(20):
            cursor = self.state(driver)['board']['cursor']
            if (cursor['col'], cursor['row']) == to:
                return
            if cursor['col'] != to[0]:
                key = Keys.ARROW_RIGHT if cursor['col'] < to[0] else Keys.ARROW_LEFT
            else:
                key = Keys.ARROW_DOWN if cursor['row'] < to[1] else Keys.ARROW_UP
            press(driver, key)
            wait_for('the cursor to move', lambda: self.state(driver)['board']['cursor'] != cursor)
        self.fail('the cursor never reached %s' % (to,))

    def test_a_practice_game_by_the_keyboard_alone(self):
        driver = self.open()
        self.ready(driver)
        press(driver, Keys.SPACE)
        wait_for('the title', lambda: self.state(driver)['frontEnd']['buttons'] == [0])
        press(driver, Keys.ENTER)
        wait_for('the menu', lambda: PRACTICE_BUTTON in self.state(driver)['frontEnd']['buttons'])
        # A screen reached by a key shows its highlight at once, on the first button.
        wait_for('the highlight', lambda: self.state(driver)['frontEnd']['focus'] == NORMAL_MODE_BUTTON)
        press(driver, Keys.ARROW_DOWN)
        wait_for('the highlight on PRACTICE', lambda: self.state(driver)['frontEnd']['focus'] == PRACTICE_BUTTON)
        press(driver, Keys.ENTER)
        board = wait_for('the practice board', lambda: (self.state(driver)['board'] or {}).get('timed') == 0
                         and at_rest(self.state(driver)['board']) and self.state(driver)['board'])
        self.assertEqual(board['floorRemoved'], 0)

        first, second = exchanges(board)[0]
        self.move_cursor(driver, first)
        press(driver, Keys.SPACE)
        wait_for('the first piece selected', lambda: self.state(driver)['board']['cells'][first[0]][first[1]]['selected'])
        self.move_cursor(driver, second)
        press(driver, Keys.ENTER)
        wait_for('the board to rest', lambda: at_rest(self.state(driver)['board'])
                 and self.state(driver)['board']['floorRemoved'] >= 3)

        # Esc opens the sign with the highlight on YES; Esc again says no and play goes on.
        press(driver, Keys.ESCAPE)
        wait_for('the back menu', lambda: self.state(driver)['board']['BackMenuState'] == 1)
        press(driver, Keys.ESCAPE)
        wait_for('the sign gone', lambda: at_rest(self.state(driver)['board']))
        self.assertEqual(self.state(driver)['mode'], 1)
        press(driver, Keys.ESCAPE)
        wait_for('the back menu', lambda: self.state(driver)['board']['BackMenuState'] == 1)
        press(driver, Keys.ENTER)
        wait_for('the menu again', lambda: self.state(driver)['mode'] == 0
                 and PRACTICE_BUTTON in self.state(driver)['frontEnd']['buttons'])


class LevelEndTest(PlayerTest):
    # The replay tool's way to a fresh timed board.
    TO_BOARD = ['frames 90', 'tap %d %d' % SKIP_OPENING, 'frames 30', 'tap %d %d' % MENU,
                'frames 50', 'tap %d %d' % NORMAL_MODE, 'frames 150']
    LEFT = 6  # floor tiles the stored game leaves to clear (the autoplayer leaves a corner)

    def nearly_cleared_store(self, work):
        """The native game's store of a level 1 the autoplayer has nearly cleared, kept by BACK
        and YES as a player keeps it."""
        settings = os.path.join(work, 'zindara.dat')
        replay = subprocess.Popen([bt.REPLAY, '--settings', settings], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, text=True)
        self.addCleanup(replay.stdout.close)
        try:
            def run(*lines):
                replay.stdin.write('\n'.join(lines) + '\n')
                replay.stdin.flush()

            run(*self.TO_BOARD)
            for _ in range(400):
                run('play 5', 'dump')
                board = json.loads(replay.stdout.readline())['board']
                left = sum(row.count('#') + row.count('.') for row in board['floor'])
                if left <= self.LEFT:
                    break
            self.assertEqual(board['level'], 1)
            self.assertTrue(0 < left <= self.LEFT, left)
            run('frames 60', 'tap %d %d' % BACK, 'frames 30', 'tap %d %d' % BACK_YES, 'frames 30', 'quit')
            replay.stdin.close()
            self.assertEqual(replay.wait(timeout=60), 0)
        finally:
            if replay.poll() is None:
                replay.kill()
        with open(settings, 'rb') as f:
            return list(f.read())

    def test_a_level_played_to_its_end_goes_on_to_the_next(self):
        work = tempfile.mkdtemp(prefix='zindara-level-end-', dir=self.profile)
        stored = self.nearly_cleared_store(work)
        driver = browser(self.profile)
        self.drivers.append(driver)
        # The site's storage as IDBFS keeps it, holding the native game's file.
        bt.store_before_start(
            driver, self.server.url,
            's.put({timestamp: new Date(), mode: 0o40777}, "/zindara");'
            's.put({timestamp: new Date(), mode: 0o100644,'
            '  contents: new Uint8Array(arguments[0])}, "/zindara/zindara.dat");', stored)
        driver.get(self.server.url)
        self.load_stored_board(driver)
        board = wait_for('the stored board at rest', lambda: at_rest(self.state(driver)['board'])
                         and self.state(driver)['board'])
        self.assertEqual(board['level'], 1)
        self.assertLessEqual(sum(len(line) - line.count('x') for line in board['floor']), self.LEFT)

        # Exchanges by pointer, those over the floor still to clear first, until the sign shows.
        # An exchange the board turned back is not tried again on the same board.
        refused = []
        for _ in range(60):
            board = self.state(driver)['board']
            if board['levelComplete']:
                break
            items = [[c['item'] for c in column] for column in board['cells']]
            left = {(col, row) for row, line in enumerate(board['floor'])
                    for col, c in enumerate(line) if c != 'x'}

            def worth(move):
                lined = lined_up(board, move)
                near = min(abs(c - lc) + abs(r - lr) for c, r in lined for lc, lr in left)
                return len(left & lined), -near
            move = max((m for m in exchanges(board) if (items, m) not in refused), key=worth)
            for cell in move:
                self.tap(driver, cell_point(cell))
            wait_for('the board to rest or the level to end', lambda: at_rest(self.state(driver)['board'])
                     or self.state(driver)['board']['levelComplete'])
            if [[c['item'] for c in column] for column in self.state(driver)['board']['cells']] == items:
                refused.append((items, move))
        self.assertTrue(self.state(driver)['board']['levelComplete'])
        # The sign takes the key once it has landed; the next level follows it, as on the desktop.
        def burst():
            board = self.state(driver)['board']
            if board and board['level'] == 1 and not board['finished']:
                press(driver, Keys.SPACE)
                return False
            return True
        wait_for('the sign to burst', burst, interval=0.5)
        board = wait_for('the next level', lambda: (self.state(driver)['board'] or {}).get('level') == 2
                         and at_rest(self.state(driver)['board']) and self.state(driver)['board'])
        self.assertEqual(board['floorRemoved'], 0)
        self.assertGreater(board['points'], 0)

    load_stored_board = bt.PageTest.load_stored_board


class AcceptLanguageTest(PlayerTest):
    help_lines = bt.LanguageTest.help_lines
    flags = ()

    def open(self, query='', before_load=None):
        driver = browser(self.profile, before_load=before_load, flags=self.flags)
        self.drivers.append(driver)
        driver.get(self.server.url + query)
        return driver

    def test_the_browsers_language_chooses_when_the_address_does_not(self):
        german = self.help_lines('?lang=de')
        self.assertNotEqual(german, 173)
        # Headless Chromium takes the languages a browser asks for from this flag (not --lang).
        self.flags = ('--accept-lang=de-DE,de',)
        self.assertEqual(self.help_lines(''), german)
        # The address still comes first.
        self.assertEqual(self.help_lines('?lang=en'), 173)


if __name__ == '__main__':
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    bt.SITE, bt.REPLAY = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
