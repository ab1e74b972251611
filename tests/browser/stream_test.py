#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The resources arriving after the program, in a real headless Chromium: the game starts with
the first frame's files, holds (with a word) where the player gets ahead of them, fetches only
its own language's pictures, and plays offline after one visit.

    stream_test.py SITE_DIR REPLAY_TOOL [unittest arguments]
"""
import functools
import http.server
import os
import re
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'web'))
from chromium import wait_for  # noqa: E402

import browser_test  # noqa: E402
from browser_test import MENU, SKIP_OPENING, PageTest, QuietHandler  # noqa: E402

STAGE_FILE = re.compile(r'/res-([0-9]+)\.[0-9a-f]+\.bin$')
LANGUAGE_FILE = re.compile(r'/res-([a-z][a-zA-Z_]*)-[0-9]+\.[0-9a-f]+\.bin$')


class HoldingHandler(QuietHandler):
    """Logs every path asked for, and answers for the stages' files after the first only once
    `release` is set."""
    log = None
    release = None

    def do_GET(self):
        self.log.append(self.path)
        match = STAGE_FILE.search(self.path.split('?')[0])
        if match and int(match.group(1)) > 0:
            self.release.wait(120)
        super().do_GET()


class HoldingServer:
    def __init__(self, root):
        self.log = []
        self.release = threading.Event()
        handler = functools.partial(type('Handler', (HoldingHandler,), {
            'log': self.log, 'release': self.release}), directory=root)
        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.httpd.daemon_threads = True
        self.url = 'http://127.0.0.1:%d/' % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def stop(self):
        self.release.set()
        self.httpd.shutdown()
        self.httpd.server_close()


class StreamTest(unittest.TestCase):
    # The page tests' own ways of driving the page, without their tests.
    tearDown = PageTest.tearDown
    open = PageTest.open
    ready = staticmethod(PageTest.ready)
    state = staticmethod(PageTest.state)
    tap = staticmethod(PageTest.tap)
    to_board = PageTest.to_board

    def setUp(self):
        self.server = HoldingServer(browser_test.SITE)
        self.profile = tempfile.mkdtemp(prefix='zindara-browser-')
        self.drivers = []

    def languages_fetched(self):
        return sorted({m.group(1) for m in map(LANGUAGE_FILE.search, self.server.log) if m})

    def files_cached(self, driver):
        return set(driver.execute_async_script(
            'const done = arguments[arguments.length - 1];'
            'caches.keys().then(keys => Promise.all(keys.map(k => caches.open(k).then(c => c.keys()))))'
            '.then(lists => done([].concat(...lists).map(r => r.url.split("/").pop())), () => done([]));'))

    def test_the_first_frame_comes_before_the_later_files_and_a_skip_waits_for_them(self):
        driver = self.open('?nocache')
        self.ready(driver)
        # The opening plays on the first stage's file alone.
        wait_for('the splash', lambda: self.state(driver)['frontEnd']['tick'] > 30)
        arrived = driver.execute_script('return window.zindara.packsArrived()')
        self.assertEqual([STAGE_FILE.search('/' + f).group(1) for f in arrived], ['0'])
        self.assertFalse(driver.execute_script('return window.zindara.holding'))
        # A tap that skips to the title starts the menu's music: the game waits for it, saying so
        # beside the picture, and runs no frame meanwhile.
        self.tap(driver, SKIP_OPENING)
        wait_for('the word', lambda: driver.execute_script(
            'return window.zindara.holding && window.zindara.noteShown()'))
        self.assertTrue(driver.execute_script(
            'return document.getElementById("note-text").textContent').startswith('Loading '))
        frames = driver.execute_script('return window.zindara.gameFrames()')
        self.assertLess(self.state(driver)['frontEnd']['tick'], 539)
        time.sleep(1)
        self.assertEqual(driver.execute_script('return window.zindara.gameFrames()'), frames)
        # The files come: the game goes on by itself to the title, and the word goes.
        self.server.release.set()
        wait_for('the title', lambda: self.state(driver)['frontEnd']['buttons'] == [0])
        wait_for('the word to go', lambda: not driver.execute_script(
            'return window.zindara.holding || window.zindara.noteShown()'))
        self.tap(driver, MENU)
        wait_for('the menu', lambda: 1 in self.state(driver)['frontEnd']['buttons'])
        problems = [e for e in driver.get_log('browser') if e['level'] in ('WARNING', 'SEVERE')]
        self.assertEqual(problems, [])

    def test_only_the_pages_own_language_is_fetched(self):
        self.server.release.set()
        for query, own, word in (('?nocache&lang=de', ['de'], 'Wird geladen'),
                                 ('?nocache&lang=pt-BR', ['pt_BR'], 'Carregando'),
                                 ('?nocache&lang=en', [], 'Loading')):
            del self.server.log[:]
            driver = self.open(query)
            self.ready(driver)
            wanted = [p['file'] for p in driver.execute_script('return window.zindaraPacks.packs')
                      if not p['language'] or p['language'] in own]
            wait_for('every file', lambda: sorted(driver.execute_script(
                'return window.zindara.packsArrived()')) == sorted(wanted))
            self.assertEqual(self.languages_fetched(), own, query)
            self.assertEqual(driver.execute_script('return window.zindara.language'),
                             own[0] if own else 'en')
            # The page's word from the game's catalogue, in its language.
            self.assertEqual(driver.execute_script(
                'return document.getElementById("gauge").getAttribute("aria-label")'), word)
            # The program chose the same (the page warns where it did not).
            problems = [e for e in driver.get_log('browser') if e['level'] in ('WARNING', 'SEVERE')]
            self.assertEqual(problems, [], query)
            driver.quit()
            self.drivers.remove(driver)

    def test_plays_offline_in_its_language_after_one_visit(self):
        self.server.release.set()
        driver = self.open('?lang=de')
        self.ready(driver)
        own = [p['file'] for p in driver.execute_script('return window.zindaraPacks.packs')
               if p['language'] == 'de']
        self.assertTrue(own)
        everything = set(own + [p['file'] for p in driver.execute_script(
            'return window.zindaraPacks.packs') if not p['language']] + ['zindara.wasm'])
        wait_for('the files in the cache', lambda: everything <= self.files_cached(driver), timeout=60)
        self.assertEqual(self.languages_fetched(), ['de'])
        self.server.stop()
        driver.refresh()
        self.ready(driver)
        self.assertEqual(self.to_board(driver)['level'], 1)
        self.assertLessEqual(set(own), set(driver.execute_script(
            'return window.zindara.packsArrived()')))


if __name__ == '__main__':
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    browser_test.SITE = os.path.abspath(sys.argv[1])
    browser_test.REPLAY = sys.argv[2]
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
