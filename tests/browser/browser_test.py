#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The browser edition in a real, headless Chromium, served by a local static server.

    browser_test.py SITE_DIR REPLAY_TOOL [unittest arguments]

SITE_DIR is what ./build.sh web built (build-web/site); REPLAY_TOOL is the native zindara-replay,
whose frames the page's test mode must match byte for byte.
"""
import functools
import http.server
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.request
import zlib

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'web'))
from chromium import browser, touch, wait_for  # noqa: E402

SITE = None
REPLAY = None

# Stylus points in the game's 240 x 320 screen.
SKIP_OPENING = (120, 160)
MENU = (70, 278)
NORMAL_MODE = (120, 30)
HOW_TO_PLAY = (130, 181)
BACK = (160, 270)
BACK_YES = (90, 151)
LOAD = (148, 106)
QUIT = (130, 295)


class Server:
    """The site on 127.0.0.1 at a free port, with the given headers on every response; stop()
    takes it away as a lost connection would."""

    def __init__(self, root, headers=None):
        handler = functools.partial(type('Handler', (QuietHandler,), {'added': dict(headers or {})}),
                                    directory=root)
        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.url = 'http://127.0.0.1:%d/' % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{'.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json'})

    added = {}
    slow = ()  # paths whose answer waits a second, as over a slow link

    def do_GET(self):
        if self.path.endswith(self.slow):
            time.sleep(1)
        super().do_GET()

    def end_headers(self):
        for name, value in self.added.items():
            self.send_header(name, value)
        super().end_headers()

    def log_message(self, *args):
        pass


def console_problems(driver):
    """What the page's console said at warning level or above since the last call."""
    return [entry['message'] for entry in driver.get_log('browser')
            if entry['level'] in ('WARNING', 'SEVERE')]


def store_before_start(driver, site_url, puts, *args):
    """Writes entries into the site's IndexedDB store as IDBFS keeps it, before the game runs:
    `puts` is script over `s`, the store, and `arguments` holds `args`."""
    driver.get(site_url + 'manifest.webmanifest')
    driver.execute_async_script(
        'const done = arguments[arguments.length - 1];'
        'const open = indexedDB.open("/zindara", 21);'
        'open.onupgradeneeded = () => open.result.createObjectStore("FILE_DATA")'
        '  .createIndex("timestamp", "timestamp", {unique: false});'
        'open.onsuccess = () => { const t = open.result.transaction(["FILE_DATA"], "readwrite");'
        '  const s = t.objectStore("FILE_DATA");' + puts +
        '  t.oncomplete = () => { open.result.close(); done(); }; };', *args)


def decode_png(data):
    """(width, height, RGB bytes) of a non-interlaced 8-bit RGB or RGBA PNG (alpha left out)."""
    assert data[:8] == b'\x89PNG\r\n\x1a\n'
    at, idat, width, height, colour = 8, b'', 0, 0, 2
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, 'unexpected PNG format'
        elif kind == b'IDAT':
            idat += body
        at += 12 + length
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    out = bytearray()
    previous = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        if step == 3:
            out += line
        else:
            for x in range(width):
                out += line[x * 4:x * 4 + 3]
        previous = line
    return width, height, bytes(out)


def read_png(path):
    """The RGB bytes of a PNG the replay tool writes (8-bit RGB, non-interlaced)."""
    with open(path, 'rb') as f:
        return decode_png(f.read())


def rgb565_from_rgb(rgb):
    """Back to the back buffer's little-endian RGB565 bytes: the screenshot widened each field by
    repeating its high bits, so the top bits are the pixel's own."""
    out = bytearray()
    for i in range(0, len(rgb), 3):
        p = ((rgb[i] >> 3) << 11) | ((rgb[i + 1] >> 2) << 5) | (rgb[i + 2] >> 3)
        out += struct.pack('<H', p)
    return bytes(out)


class PageTest(unittest.TestCase):
    def setUp(self):
        self.server = Server(SITE)
        self.profile = tempfile.mkdtemp(prefix='zindara-browser-')
        self.drivers = []

    def tearDown(self):
        for driver in self.drivers:
            try:
                driver.quit()
            except Exception:
                pass
        try:
            self.server.stop()
        except Exception:
            pass
        shutil.rmtree(self.profile, ignore_errors=True)

    def open(self, query='', before_load=None):
        driver = browser(self.profile, before_load=before_load)
        self.drivers.append(driver)
        driver.get(self.server.url + query)
        return driver

    @staticmethod
    def ready(driver):
        return wait_for('the game to start', lambda: driver.execute_script(
            'return window.zindara && window.zindara.ready && window.zindara.frames > 1'))

    @staticmethod
    def state(driver):
        return driver.execute_script('return window.zindara.state()')

    @staticmethod
    def tap(driver, point):
        """A real pointer tap at a point of the 240 x 320 screen, wherever the canvas shows."""
        canvas = driver.find_element(By.ID, 'screen')
        box = driver.execute_script(
            'const r = arguments[0].getBoundingClientRect(); return [r.width, r.height];', canvas)
        dx = int((point[0] + 0.5) * box[0] / 240 - box[0] / 2)
        dy = int((point[1] + 0.5) * box[1] / 320 - box[1] / 2)
        ActionChains(driver).move_to_element_with_offset(canvas, dx, dy).click().perform()

    def to_board(self, driver):
        self.tap(driver, SKIP_OPENING)
        wait_for('the title', lambda: self.state(driver)['frontEnd']['buttons'] == [0])
        self.tap(driver, MENU)
        wait_for('the menu', lambda: 1 in self.state(driver)['frontEnd']['buttons'])
        self.tap(driver, NORMAL_MODE)
        return wait_for('a timed board', lambda: (self.state(driver)['board'] or {}).get('timed') == 1
                        and self.state(driver)['board']['inputEnabled'] == 1 and self.state(driver)['board'])

    def load_stored_board(self, driver):
        """From a freshly loaded page to the board LOAD brings back."""
        self.ready(driver)
        self.tap(driver, SKIP_OPENING)
        wait_for('the title', lambda: self.state(driver)['frontEnd']['buttons'] == [0])
        self.tap(driver, MENU)
        wait_for('the menu', lambda: 1 in self.state(driver)['frontEnd']['buttons'])
        self.tap(driver, NORMAL_MODE)
        wait_for('the NEW or LOAD question', lambda: self.state(driver)['frontEnd']['tick'] == 700)
        self.tap(driver, LOAD)
        return wait_for('the stored board', lambda: self.state(driver)['board'])

    def test_title_menu_and_a_timed_board_by_pointer(self):
        driver = self.open()
        self.ready(driver)
        self.assertEqual(driver.title, 'Zindara')
        self.assertEqual(self.state(driver)['mode'], 0)
        # The canvas shows the 240 x 320 screen at a whole scale in the 600 x 800 window.
        size = driver.execute_script(
            'const r = document.getElementById("screen").getBoundingClientRect(); return [r.width, r.height];')
        self.assertEqual(size, [480, 640])
        board = self.to_board(driver)
        self.assertEqual(board['level'], 1)
        frames = driver.execute_script('return window.zindara.frames')
        time.sleep(1)
        # The board runs at the game's 30 frames a second (some slack for a busy machine).
        self.assertGreater(driver.execute_script('return window.zindara.frames') - frames, 10)

    def test_a_phone_plays_by_touch(self):
        # A phone held upright: a coarse pointer, so the screen fills the width at a fractional
        # scale, and fingers (touch events, no mouse) are the stylus.
        driver = browser(self.profile)
        self.drivers.append(driver)
        driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                               {'width': 360, 'height': 740, 'deviceScaleFactor': 3, 'mobile': True})
        driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})
        driver.get(self.server.url)
        self.ready(driver)
        box = driver.execute_script(
            'const r = document.getElementById("screen").getBoundingClientRect();'
            'return [r.left, r.top, r.width, r.height];')
        self.assertEqual(box, [0, 130, 360, 480])

        touch(driver, SKIP_OPENING)
        wait_for('the title', lambda: self.state(driver)['frontEnd']['buttons'] == [0])
        touch(driver, MENU)
        wait_for('the menu', lambda: 1 in self.state(driver)['frontEnd']['buttons'])

    def test_a_stored_game_survives_a_reload(self):
        driver = self.open()
        self.ready(driver)
        board = self.to_board(driver)
        items = [[c['item'] for c in column] for column in board['cells']]
        self.tap(driver, BACK)
        wait_for('the back menu', lambda: self.state(driver)['board']['BackMenuState'] == 1)
        saves = driver.execute_script('return window.zindara.saves || 0')
        self.tap(driver, BACK_YES)
        wait_for('the menu again', lambda: self.state(driver)['mode'] == 0
                 and 1 in self.state(driver)['frontEnd']['buttons'])
        wait_for('the store to reach IndexedDB',
                 lambda: driver.execute_script('return window.zindara.saves || 0') > saves)
        driver.refresh()
        loaded = self.load_stored_board(driver)
        self.assertEqual([[c['item'] for c in column] for column in loaded['cells']], items)

    def test_a_game_in_play_survives_a_reload_as_a_closed_window(self):
        # A reload or a closed tab ends the page with no frame to come: the game in play is
        # stored as it stands when the page is hidden, as closing the desktop's window keeps it
        # (not as it was when the level began).
        driver = self.open()
        self.ready(driver)
        self.to_board(driver)
        wait_for('the clock to run', lambda: self.state(driver)['board']['timer']['elapsed'] >= 20)
        elapsed = self.state(driver)['board']['timer']['elapsed']
        driver.refresh()
        loaded = self.load_stored_board(driver)
        self.assertGreaterEqual(loaded['timer']['elapsed'], elapsed)

    def test_sound_plays_after_a_tap(self):
        driver = self.open('?probe')
        self.ready(driver)
        self.assertNotEqual(driver.execute_script('return window.zindara.audioState()'), 'running')
        self.tap(driver, SKIP_OPENING)
        wait_for('the audio to run', lambda: driver.execute_script(
            'return window.zindara.audioState()') == 'running')
        wait_for('a sound', lambda: driver.execute_script('return window.zindara.audioLevel()') > 0.01)

    def test_a_second_tab_says_so_and_leaves_the_game_alone(self):
        first = self.open()
        self.ready(first)
        first.switch_to.new_window('tab')
        first.get(self.server.url)
        wait_for('the second tab to decide', lambda: first.execute_script(
            'return window.zindara && window.zindara.secondTab'))
        self.assertEqual(first.execute_script('return window.zindara.notes'),
                         ['Zindara is already open in another tab. It starts here when that tab is closed.'])
        self.assertFalse(first.execute_script('return window.zindara.ready'))
        self.assertEqual(first.execute_script('return typeof window.FS'), 'undefined')
        # The files the page preloads are the waiting tab's too: the browser, which warns of a
        # preload left unused after about 3 s, has nothing to say while it waits.
        time.sleep(5)
        self.assertEqual(console_problems(first), [])
        self.assertFalse(first.execute_script('return window.zindara.ready'))
        # When the first tab closes, the second takes over by itself.
        second = first.current_window_handle
        first.switch_to.window(first.window_handles[0])
        first.close()
        first.switch_to.window(second)
        self.ready(first)
        self.assertFalse(first.execute_script('return window.zindara.noteShown()'))
        self.assertEqual(self.to_board(first)['level'], 1)
        self.assertEqual(console_problems(first), [])

    def screen(self, width, height, dpr, touch, query='', before_load=None):
        driver = browser(self.profile, before_load=before_load)
        self.drivers.append(driver)
        driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                               {'width': width, 'height': height, 'deviceScaleFactor': dpr, 'mobile': touch})
        if touch:
            driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})
        driver.get(self.server.url + query)
        return driver

    @staticmethod
    def boxes(driver):
        """The canvas's, the full-screen button's and the note's rectangles (left, top, right,
        bottom), with the button's opacity and whether it takes the pointer."""
        return driver.execute_script(
            'const box = (id) => { const r = document.getElementById(id).getBoundingClientRect();'
            '  return [r.left, r.top, r.right, r.bottom]; };'
            'const full = getComputedStyle(document.getElementById("full"));'
            'return {canvas: box("screen"), full: box("full"), note: box("note"),'
            '  fullShown: full.opacity !== "0" && full.pointerEvents !== "none",'
            '  noteShown: window.zindara.noteShown(), window: [innerWidth, innerHeight]};')

    @staticmethod
    def apart(box, canvas):
        return box[2] <= canvas[0] or box[0] >= canvas[2] or box[3] <= canvas[1] or box[1] >= canvas[3]

    def assert_apart(self, what, box, canvas):
        self.assertTrue(self.apart(box, canvas), '%s %s covers the picture %s' % (what, box, canvas))

    def assert_button_off_the_picture(self, driver, touch):
        seen = self.boxes(driver)
        if seen['fullShown'] and not self.apart(seen['full'], seen['canvas']):
            # Only a mouse that moves brings it over the picture, and it fades when it rests.
            self.assertFalse(touch, 'the full-screen button %s covers the picture %s' % (seen['full'], seen['canvas']))
            wait_for('the button to fade', lambda: not self.boxes(driver)['fullShown'], timeout=10)

    def check_screen(self, width, height, dpr, touch):
        """The button and a note never cover the picture on a screen of that shape."""
        # Without storage the page says so in a note over the running game.
        driver = self.screen(width, height, dpr, touch, before_load='delete window.indexedDB;')
        self.ready(driver)
        seen = self.boxes(driver)
        self.assertTrue(seen['noteShown'])
        canvas = seen['canvas']
        # The whole picture in the window, in its proportions, no smaller than half the largest
        # that would fit.
        self.assertTrue(canvas[0] >= 0 and canvas[1] >= 0 and canvas[2] <= width and canvas[3] <= height, canvas)
        self.assertAlmostEqual((canvas[2] - canvas[0]) * 4, (canvas[3] - canvas[1]) * 3, delta=4)
        self.assertGreater(canvas[3] - canvas[1], min(height, width * 4 / 3) / 2 - 1)
        self.assert_apart('the note', seen['note'], canvas)
        self.assert_button_off_the_picture(driver, touch)
        # When the note has gone the picture has its room back, and the button still keeps off it.
        wait_for('the note to fade', lambda: not self.boxes(driver)['noteShown'], timeout=15)
        self.assertGreaterEqual(self.boxes(driver)['canvas'][3] - self.boxes(driver)['canvas'][1],
                                canvas[3] - canvas[1])
        self.assert_button_off_the_picture(driver, touch)

    def test_fits_a_desktop_window(self):
        self.check_screen(600, 800, 1, False)

    def test_fits_a_desktop_window_the_picture_fills(self):
        self.check_screen(480, 640, 1, False)

    def test_fits_a_wide_desktop_window(self):
        self.check_screen(1280, 720, 1, False)

    def test_fits_a_tablet_of_three_by_four(self):
        self.check_screen(768, 1024, 2, True)

    def test_fits_a_phone_upright(self):
        self.check_screen(360, 740, 3, True)

    def test_fits_a_landscape_phone(self):
        self.check_screen(844, 390, 3, True)

    def test_a_note_goes_away_when_tapped(self):
        driver = self.open(before_load='delete window.indexedDB;')
        self.ready(driver)
        self.assertTrue(driver.execute_script('return window.zindara.noteShown()'))
        driver.find_element(By.ID, 'note').click()
        self.assertFalse(driver.execute_script('return window.zindara.noteShown()'))

    def test_runs_under_a_strict_content_security_policy(self):
        self.server.stop()
        self.server = Server(SITE, {'Content-Security-Policy':
                                    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'"})
        watch = ('window.violations = [];'
                 'document.addEventListener("securitypolicyviolation",'
                 '  (e) => window.violations.push(e.violatedDirective + " " + e.blockedURI));')
        driver = self.open(before_load=watch)
        self.ready(driver)
        # The style sheet applies: the picture centred at its whole scale, the button in a bar.
        seen = self.boxes(driver)
        width, height = seen['window']
        self.assertEqual(seen['canvas'], [(width - 480) / 2, (height - 640) / 2, (width + 480) / 2, (height + 640) / 2])
        self.assertEqual(driver.execute_script(
            'return getComputedStyle(document.getElementById("full")).position'), 'fixed')
        self.assert_apart('the full-screen button', seen['full'], seen['canvas'])
        self.assertEqual(self.to_board(driver)['level'], 1)
        wait_for('the service worker', lambda: driver.execute_script(
            'return !!navigator.serviceWorker.controller'))
        self.assertEqual(driver.execute_script('return window.violations'), [])

    def test_the_manifest_offers_every_icon_an_installer_asks_for(self):
        with urllib.request.urlopen(self.server.url + 'manifest.webmanifest') as answer:
            manifest = json.load(answer)
        sizes = set()
        for icon in manifest['icons']:
            with urllib.request.urlopen(self.server.url + icon['src']) as answer:
                data = answer.read()
            self.assertEqual(data[:8], b'\x89PNG\r\n\x1a\n', icon['src'])
            width, height = struct.unpack('>II', data[16:24])
            self.assertEqual(icon['sizes'], '%dx%d' % (width, height), icon['src'])
            sizes.add((width, icon.get('purpose', 'any')))
        self.assertLessEqual({(192, 'any'), (512, 'any'), (512, 'maskable')}, sizes)

    def test_plays_offline_after_one_load(self):
        driver = self.open()
        self.ready(driver)
        wait_for('the bundle in the cache', lambda: driver.execute_async_script(
            'const done = arguments[arguments.length - 1];'
            'caches.keys().then(keys => Promise.all(keys.map(k => caches.open(k).then(c => c.match("zindara.wasm")))))'
            '.then(hits => done(hits.some(h => !!h)), () => done(false));'))
        self.server.stop()
        driver.refresh()
        self.ready(driver)
        board = self.to_board(driver)
        self.assertEqual(board['level'], 1)

    def test_quit_goes_back_to_the_opening(self):
        # There is nothing to quit to in a page: the game ends as on the desktop and starts again.
        driver = self.open()
        self.ready(driver)
        self.tap(driver, SKIP_OPENING)
        wait_for('the title', lambda: self.state(driver)['frontEnd']['buttons'] == [0])
        self.tap(driver, MENU)
        wait_for('QUIT on the menu', lambda: 6 in self.state(driver)['frontEnd']['buttons'])
        time.sleep(0.5)
        tick = self.state(driver)['frontEnd']['tick']
        self.tap(driver, QUIT)
        wait_for('the opening again', lambda: self.state(driver)['frontEnd']['tick'] < tick
                 and self.state(driver)['frontEnd']['buttons'] == [])
        self.assertFalse(driver.execute_script('return window.zindara.noteShown()'))
        self.assertEqual(self.to_board(driver)['level'], 1)

    def test_a_new_build_arrives_at_the_next_start_under_a_sub_path(self):
        # Served from a folder of a site, with headers that let the browser keep every file for
        # a year: the new build's worker must fetch past that cache.
        root = tempfile.mkdtemp(prefix='zindara-served-', dir=self.profile)
        site = os.path.join(root, 'games', 'zindara')
        shutil.copytree(SITE, site)
        self.server.stop()
        self.server = Server(root, {'Cache-Control': 'max-age=31536000'})
        url = self.server.url + 'games/zindara/'
        driver = browser(os.path.join(self.profile, 'browser'))
        self.drivers.append(driver)
        caches = ('const done = arguments[arguments.length - 1];'
                  'caches.keys().then(done, () => done(null));')
        driver.get(url)
        self.ready(driver)
        wait_for('the worker', lambda: driver.execute_script(
            'return navigator.serviceWorker.controller && navigator.serviceWorker.controller.scriptURL'))
        self.assertEqual(driver.execute_async_script(
            'const done = arguments[arguments.length - 1];'
            'navigator.serviceWorker.getRegistration().then((r) => done(r.scope));'), url)
        first = driver.execute_async_script(caches)
        self.assertEqual(len(first), 1)
        # The next build: its page marks itself, and its worker names another cache.
        with open(os.path.join(site, 'page.js'), 'a') as f:
            f.write("window.zindaraBuild = 'next';\n")
        with open(os.path.join(site, 'sw.js')) as f:
            worker = f.read()
        with open(os.path.join(site, 'sw.js'), 'w') as f:
            f.write(re.sub("'zindara-[0-9a-f]+ '", "'zindara-next '", worker))
        # (Its program arrives after the page has started the game it has.)
        QuietHandler.slow = ('.wasm',)
        self.addCleanup(setattr, QuietHandler, 'slow', ())
        # The visit after the deploy plays the build it has, and says the next one is ready.
        driver.get(url)
        self.ready(driver)
        wait_for('the note', lambda: driver.execute_script('return window.zindara.updateReady'), timeout=60)
        self.assertIn('A new version of Zindara is ready: it starts the next time you open it.',
                      driver.execute_script('return window.zindara.notes'))
        self.assertIsNone(driver.execute_script('return window.zindaraBuild'))
        self.to_board(driver)
        # The next start is the new build, with the game kept in the last one, and only the new
        # build's files are kept.
        driver.get(url)
        self.load_stored_board(driver)
        self.assertEqual(driver.execute_script('return window.zindaraBuild'), 'next')
        kept = driver.execute_async_script(caches)
        self.assertEqual([k.split(' ')[0] for k in kept], ['zindara-next'])

    def test_without_indexeddb_it_says_so_once_and_plays(self):
        driver = self.open(before_load='delete window.indexedDB;')
        self.ready(driver)
        self.assertEqual(driver.execute_script('return window.zindara.notes'),
                         ['Your progress cannot be saved in this browser window.'])
        self.to_board(driver)

    # Stored entries IDBFS cannot make into the game's file, as JavaScript values.
    DAMAGED = [
        ('without a file mode', '{timestamp: new Date(), contents: new Uint8Array([49, 50])}'),
        ('marked as a folder', '{timestamp: new Date(), mode: 0o40755}'),
        ('contents that are not bytes', '{timestamp: new Date(), mode: 0o100644, contents: 42}'),
        ('a time that is no time', '{timestamp: "yesterday", mode: 0o100644, contents: new Uint8Array([49])}'),
    ]

    def test_a_damaged_stored_file_is_set_aside_and_saving_goes_on(self):
        for name, entry in self.DAMAGED:
            with self.subTest(name):
                self.profile = tempfile.mkdtemp(prefix='zindara-browser-', dir=self.profile)
                driver = browser(self.profile)
                self.drivers.append(driver)
                # The site's storage as IDBFS keeps it, with the damaged entry in it.
                store_before_start(driver, self.server.url,
                                   's.put(' + entry + ', "/zindara/zindara.dat");')
                driver.get(self.server.url)
                self.ready(driver)
                said = 'Your stored progress was damaged. It is kept aside, and Zindara saves afresh from now on.'
                self.assertEqual(driver.execute_script('return window.zindara.notes'), [said])
                kept = driver.execute_async_script(
                    'const done = arguments[arguments.length - 1];'
                    'const open = indexedDB.open("zindara-set-aside");'
                    'open.onsuccess = () => { const r = open.result.transaction(["files"]).objectStore("files").getAllKeys();'
                    '  r.onsuccess = () => { open.result.close(); done(r.result); }; };')
                self.assertEqual(len(kept), 1)
                self.assertTrue(kept[0].startswith('/zindara/zindara.dat '), kept)
                # A board writes the file, and it reaches IndexedDB as a file of the game's.
                self.to_board(driver)
                wait_for('a save', lambda: driver.execute_script('return window.zindara.saves || 0') > 0)
                stored = driver.execute_async_script(
                    'const done = arguments[arguments.length - 1];'
                    'const open = indexedDB.open("/zindara");'
                    'open.onsuccess = () => { const r = open.result.transaction(["FILE_DATA"]).objectStore("FILE_DATA")'
                    '  .get("/zindara/zindara.dat");'
                    '  r.onsuccess = () => { const e = r.result; open.result.close();'
                    '    done([(e.mode & 0o170000) === 0o100000, e.contents.length > 0]); }; };')
                self.assertEqual(stored, [True, True])
                self.assertEqual(driver.execute_script('return window.zindara.notes'), [said])
                # The fresh file is the game's from then on: nothing more is set aside.
                driver.refresh()
                self.ready(driver)
                self.assertEqual(driver.execute_script('return window.zindara.notes'), [])
                driver.quit()

    def test_a_program_the_browser_cannot_compile_is_said_so(self):
        # As a browser without WebAssembly SIMD refuses the program.
        refuse = ('for (const name of ["instantiate", "instantiateStreaming", "compile", "compileStreaming"]) {'
                  '  WebAssembly[name] = () => Promise.reject(new WebAssembly.CompileError("unknown opcode"));'
                  '}')
        driver = self.open(before_load=refuse)
        wait_for('the sentence', lambda: driver.execute_script(
            'return window.zindara && window.zindara.notes.length > 0'))
        self.assertEqual(driver.execute_script('return window.zindara.notes'),
                         ['Zindara could not start in this browser; a newer browser may run it.'])
        self.assertFalse(driver.execute_script('return window.zindara.ready'))

    def test_without_webassembly_it_says_so(self):
        driver = self.open(before_load='delete window.WebAssembly;')
        wait_for('the sentence', lambda: driver.execute_script(
            'return window.zindara && window.zindara.notes.length > 0'))
        self.assertEqual(driver.find_element(By.ID, 'note-text').text,
                         'Zindara needs a browser that runs WebAssembly, and this one does not.')


class LanguageTest(PageTest):
    def help_lines(self, query):
        driver = self.open(query)
        self.ready(driver)
        self.tap(driver, SKIP_OPENING)
        wait_for('the title', lambda: self.state(driver)['frontEnd']['buttons'] == [0])
        self.tap(driver, MENU)
        wait_for('the menu', lambda: 1 in self.state(driver)['frontEnd']['buttons'])
        self.tap(driver, HOW_TO_PLAY)
        lines = wait_for('the help page', lambda: (self.state(driver)['frontEnd']['help'] or {})
                         .get('lines'))
        # One browser on the profile at a time.
        driver.quit()
        self.drivers.remove(driver)
        return lines

    def test_the_address_chooses_the_language(self):
        # English keeps its 173 lines; the German page is laid out from its own sentences.
        self.assertEqual(self.help_lines('?lang=en'), 173)
        self.assertNotEqual(self.help_lines('?lang=de-AT'), 173)

    # The page's own words in German, from the catalogue by way of texts.js.
    GERMAN = {
        'otherTab': 'Zindara ist schon in einem anderen Tab geöffnet. Sobald du den schließt, startet es hier.',
        'noWebAssembly': 'Zindara braucht einen Browser, der WebAssembly ausführt, und dieser kann das leider nicht.',
        'setAside': 'Dein gespeicherter Fortschritt war beschädigt. Er wird beiseitegelegt, und Zindara speichert '
                    'ab jetzt neu.',
    }

    @staticmethod
    def names(driver):
        """What the page says of itself to a screen reader: its language, and its controls' names."""
        return driver.execute_script(
            'const label = (id) => document.getElementById(id).getAttribute("aria-label");'
            'return [document.documentElement.lang, label("full"), document.getElementById("full").title,'
            '  label("note-close"), label("gauge"), label("screen"), document.title];')

    def test_the_pages_words_are_its_language_before_the_program_runs(self):
        # A browser without WebAssembly never loads the program: the page alone speaks.
        driver = self.open('?lang=de', before_load='delete window.WebAssembly;')
        wait_for('the sentence', lambda: driver.execute_script(
            'return window.zindara && window.zindara.notes.length > 0'))
        self.assertEqual(driver.find_element(By.ID, 'note-text').text, self.GERMAN['noWebAssembly'])
        self.assertEqual(self.names(driver),
                         ['de', 'Vollbild', 'Vollbild', 'Schließen', 'Wird geladen', 'Zindara', 'Zindara'])
        # What an installer shows is German too, and the rest of the manifest is the English one's.
        manifest = driver.execute_script('return document.querySelector("link[rel=manifest]").href')
        self.assertEqual(manifest, self.server.url + 'manifest.de.webmanifest')
        with urllib.request.urlopen(manifest) as answer:
            german = json.load(answer)
        with urllib.request.urlopen(self.server.url + 'manifest.webmanifest') as answer:
            english = json.load(answer)
        self.assertEqual(german['description'], 'Ein Drei-gewinnt-Puzzlespiel rund um Piratenschätze.')
        self.assertEqual(dict(german, description=english['description']), english)
        driver.quit()
        self.drivers.remove(driver)
        # A second tab waits without its program; the first plays in German by then.
        first = self.open('?lang=de-CH')
        self.ready(first)
        self.assertEqual(self.names(first)[:2], ['de', 'Vollbild'])
        first.switch_to.new_window('tab')
        first.get(self.server.url + '?lang=de')
        wait_for('the second tab to decide', lambda: first.execute_script(
            'return window.zindara && window.zindara.secondTab'))
        self.assertEqual(first.execute_script('return window.zindara.notes'), [self.GERMAN['otherTab']])
        self.assertEqual(first.execute_script('return typeof window.FS'), 'undefined')
        self.assertFalse(first.execute_script('return window.zindara.ready'))

    def test_the_pages_notes_are_its_language_once_the_program_runs(self):
        for query, said in (('?lang=de', self.GERMAN['setAside']),
                            ('', 'Your stored progress was damaged. It is kept aside, and Zindara saves '
                                 'afresh from now on.')):
            with self.subTest(query or 'no language'):
                self.profile = tempfile.mkdtemp(prefix='zindara-browser-', dir=self.profile)
                driver = browser(self.profile)
                self.drivers.append(driver)
                store_before_start(driver, self.server.url, 's.put({timestamp: new Date(), mode: 0o40755},'
                                   ' "/zindara/zindara.dat");')
                driver.get(self.server.url + query)
                self.ready(driver)
                self.assertEqual(driver.execute_script('return window.zindara.notes'), [said])
                self.assertEqual(self.names(driver)[0], 'de' if query else 'en')
                self.assertEqual(driver.execute_script(
                    'return document.querySelector("link[rel=manifest]").getAttribute("href")'),
                    'manifest.de.webmanifest' if query else 'manifest.webmanifest')
                driver.quit()
                self.drivers.remove(driver)


class SameFramesTest(unittest.TestCase):
    """The page's test mode and the replay tool run the same script; at each shot the browser's
    frame must be byte for byte the native one."""

    SCRIPT = [
        'frames 90',  # the opening
        'shot opening',
        'tap 120 160', 'frames 30', 'tap 70 278', 'frames 50',  # the title, then the menu
        'shot menu',
        'tap 120 30', 'frames 150', 'play 400',  # a timed board; the autoplayer swaps and bursts
        'shot board',
    ]

    def test_frames_match_the_replay_tool(self):
        work = tempfile.mkdtemp(prefix='zindara-frames-')
        server = Server(SITE)
        driver = None
        try:
            lines = [('shot %s/%s.png' % (work, l.split()[1])) if l.startswith('shot') else l
                     for l in self.SCRIPT]
            subprocess.run([REPLAY, '--settings', os.path.join(work, 'z.dat'),
                            '--language', 'en'],  # as the test mode shows it
                           input='\n'.join(lines + ['dump']) + '\n', text=True, check=True,
                           capture_output=True, timeout=120)
            driver = browser(os.path.join(work, 'profile'))
            driver.get(server.url + '?test')
            wait_for('test mode', lambda: driver.execute_script(
                'return window.zindara && window.zindara.ready'))
            for line in self.SCRIPT:
                if not line.startswith('shot'):
                    driver.execute_script('window.zindara.command(arguments[0])', line)
                    continue
                name = line.split()[1]
                width, height, rgb = read_png(os.path.join(work, name + '.png'))
                self.assertEqual((width, height), (240, 320))
                page = bytes(driver.execute_script('return window.zindara.frameBytes()'))
                self.assertEqual(len(page), 240 * 320 * 2)
                native = rgb565_from_rgb(rgb)
                differing = sum(1 for i in range(0, len(page), 2) if page[i:i + 2] != native[i:i + 2])
                self.assertEqual(differing, 0, '%s: %d pixels differ' % (name, differing))
            dump = driver.execute_script('return window.zindara.command("dump")')
            self.assertIn('"mode":1', dump)
            with self.assertRaises(Exception):
                driver.execute_script('window.zindara.command("frames x")')
        finally:
            if driver:
                driver.quit()
            server.stop()
            shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    SITE, REPLAY = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
