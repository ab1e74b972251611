#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The page before the game: its loading picture from the first response, without any script,
and the gauge that fills as zindara.wasm arrives, in a real headless Chromium.

    loading_test.py SITE_DIR REPLAY_TOOL [unittest arguments]
"""
import base64
import functools
import http.server
import os
import shutil
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'web'))
from chromium import browser, wait_for  # noqa: E402

from browser_test import decode_png  # noqa: E402

SITE = None
GAUGE = (50, 276, 140, 6)  # the gauge in the loading picture, as tools/pictures draws it


class PacedHandler(http.server.SimpleHTTPRequestHandler):
    """Sends zindara.wasm at `rate` bytes a second, in small pieces, as a slow link would."""
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{'.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json'})
    rate = None

    def copyfile(self, source, out):
        if not self.rate or not self.path.startswith('/zindara.wasm'):
            return super().copyfile(source, out)
        try:
            while True:
                piece = source.read(16384)
                if not piece:
                    return None
                out.write(piece)
                time.sleep(len(piece) / self.rate)
        except (BrokenPipeError, ConnectionResetError):
            return None  # the browser went away mid-download

    def log_message(self, *args):
        pass


class Server:
    def __init__(self, root, rate=None):
        handler = functools.partial(type('Handler', (PacedHandler,), {'rate': rate}), directory=root)
        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.httpd.daemon_threads = True
        self.url = 'http://127.0.0.1:%d/' % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def pixels(data):
    """(width, height, rows of (r, g, b)) of an 8-bit RGB or RGBA, non-interlaced PNG."""
    width, height, rgb = decode_png(data)
    return width, height, [[tuple(rgb[(y * width + x) * 3:(y * width + x) * 3 + 3])
                            for x in range(width)] for y in range(height)]


class LoadingTest(unittest.TestCase):
    def setUp(self):
        self.profile = tempfile.mkdtemp(prefix='zindara-browser-')
        self.server = None
        self.driver = None

    def tearDown(self):
        if self.driver:
            self.driver.quit()
        if self.server:
            self.server.stop()
        shutil.rmtree(self.profile, ignore_errors=True)

    @staticmethod
    def wait_for_the_picture(driver, left, top, rows):
        """Until the loading picture's first `rows` rows show at twice their size at (left, top),
        each pixel a crisp 2 x 2 block (give or take a few levels for colour rounding)."""
        with open(os.path.join(SITE, 'loading.png'), 'rb') as f:
            _, _, picture = pixels(f.read())

        def shown():
            # A box centred at half a pixel is painted from the next whole one.
            shot = driver.execute_cdp_cmd('Page.captureScreenshot', {'format': 'png', 'clip': {
                'x': int(left + 0.5), 'y': int(top + 0.5), 'width': 480, 'height': 640, 'scale': 1}})
            _, _, seen = pixels(base64.b64decode(shot['data']))
            wrong = sum(1 for y in range(0, rows, 3) for x in range(0, 240, 3)
                        for dx, dy in ((0, 0), (1, 1))
                        if max(abs(a - b) for a, b in zip(seen[2 * y + dy][2 * x + dx], picture[y][x])) > 2)
            return wrong == 0 or None
        wait_for('the loading picture', shown, timeout=20, interval=0.2)

    def test_the_picture_shows_without_any_script(self):
        self.server = Server(SITE)
        self.driver = driver = browser(self.profile)
        driver.execute_cdp_cmd('Emulation.setScriptExecutionDisabled', {'value': True})
        driver.get(self.server.url)
        document = driver.execute_cdp_cmd('DOM.getDocument', {})['root']['nodeId']
        canvas = driver.execute_cdp_cmd('DOM.querySelector', {'nodeId': document, 'selector': '#screen'})
        quad = driver.execute_cdp_cmd('DOM.getBoxModel', {'nodeId': canvas['nodeId']})['model']['content']
        left, top, right, bottom = quad[0], quad[1], quad[4], quad[5]
        # A window of 600 x 800: the largest whole scale, 2, centred by the style sheet alone.
        view = driver.execute_cdp_cmd('Page.getLayoutMetrics', {})['cssLayoutViewport']
        self.assertEqual((left, top, right - left, bottom - top),
                         ((view['clientWidth'] - 480) / 2, (view['clientHeight'] - 640) / 2, 480, 640))
        self.wait_for_the_picture(driver, left, top, 300)  # above the line saying it needs JavaScript

    def test_the_gauge_fills_as_the_program_arrives_then_the_game_shows(self):
        size = os.path.getsize(os.path.join(SITE, 'zindara.wasm'))
        self.server = Server(SITE, rate=size / 3)  # three seconds of download
        self.driver = driver = browser(self.profile)
        driver.get(self.server.url + '?nocache')
        seen = []
        read = ('const z = window.zindara, g = document.getElementById("gauge");'
                'return z ? [z.progress || 0, g.hidden, document.getElementById("screen").className,'
                '  z.firstFrameAt !== undefined, g.getAttribute("aria-valuenow")] : null;')
        deadline = time.time() + 60
        while time.time() < deadline:
            state = driver.execute_script(read)
            if state:
                seen.append(state)
                if state[3]:
                    break
            time.sleep(0.05)
        self.assertTrue(seen and seen[-1][3], 'no first frame')
        loading = [s for s in seen if not s[3]]
        fractions = [s[0] for s in loading]
        self.assertEqual(fractions, sorted(fractions), 'the gauge went back')
        self.assertGreaterEqual(len({f for f in fractions if 0 < f < 1}), 5, fractions)
        self.assertTrue(all(not s[1] and s[2] == 'loading' for s in loading), loading)
        # The game's frame in place of the picture and the gauge.
        wait_for('the picture to give way', lambda: driver.execute_script(
            'return document.getElementById("gauge").hidden && !document.getElementById("screen").className'))
        self.assertEqual(driver.execute_script('return window.zindara.progress'), 1)
        problems = [e for e in driver.get_log('browser') if e['level'] in ('WARNING', 'SEVERE')]
        self.assertEqual(problems, [])

    def test_the_gauge_sits_on_the_pictures_own_while_it_shows(self):
        size = os.path.getsize(os.path.join(SITE, 'zindara.wasm'))
        self.server = Server(SITE, rate=size / 20)  # time enough to look
        self.driver = driver = browser(self.profile)
        driver.get(self.server.url + '?nocache')
        wait_for('the gauge', lambda: driver.execute_script(
            'return !document.getElementById("gauge").hidden && window.zindara.progress > 0'))
        canvas, gauge = driver.execute_script(
            'const box = (id) => { const r = document.getElementById(id).getBoundingClientRect();'
            '  return [r.left, r.top, r.width, r.height]; };'
            'return [box("screen"), box("gauge")];')
        unit = canvas[2] / 240
        self.assertEqual(gauge, [canvas[0] + GAUGE[0] * unit, canvas[1] + GAUGE[1] * unit,
                                 GAUGE[2] * unit, GAUGE[3] * unit])
        # The script leaves the picture in view until the game's first frame.
        self.wait_for_the_picture(driver, canvas[0], canvas[1], GAUGE[1] - 2)


if __name__ == '__main__':
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    SITE = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
