#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A first visit to the page over a throttled link, in a fresh headless Chromium each time:
milliseconds from navigation to the first paint of something of the game's own (the loading
picture, or the game's first frame where the page has none) and to the game's first frame.

    bench/web/start.py [--starts N] [--site DIR] [--gzip] [--query ?lang=de]

The links are 10 Mbit/s with 40 ms latency, and 1.6 Mbit/s with 150 ms (a slow mobile
network), paced by the server here rather than by DevTools' network conditions: those hold back
the page's own requests but not the offline worker's, whose copy of zindara.wasm then arrives
unthrottled and serves the page's request from the HTTP cache. Every response waits the latency,
then all of them share the link's bandwidth. The site is build-web/site by default. With --gzip
the server compresses what compresses (as most hosts do for .wasm, .js, .css and .html) for a
browser that accepts it; the byte counts are then what crossed the link.
"""
import argparse
import functools
import gzip
import http.server
import os
import shutil
import statistics
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'web'))
from chromium import browser  # noqa: E402
from run import ROOT, wait_for  # noqa: E402

LINKS = (('10 Mbit/s, 40 ms', 10e6, 40), ('1.6 Mbit/s, 150 ms', 1.6e6, 150))

# The first frame; the first contentful paint (the loading picture counts as one, the black
# canvas does not); when loading.png arrived, if the page has one; the bytes before the frame.
READ = '''
const z = window.zindara;
if (!z || z.firstFrameAt === undefined) return null;
const paint = performance.getEntriesByName('first-contentful-paint')[0];
const picture = performance.getEntriesByType('resource').find((r) => r.name.endsWith('/loading.png'));
const bytes = performance.getEntriesByType('resource').concat(performance.getEntriesByType('navigation'))
  .reduce((sum, r) => sum + (r.responseEnd <= z.firstFrameAt ? r.encodedBodySize : 0), 0);
return [z.firstFrameAt, paint ? paint.startTime : null, picture ? picture.responseEnd : null, bytes];
'''


class Link:
    """One link's bandwidth, shared by every response in flight, in slices of CHUNK bytes."""
    CHUNK = 4096

    def __init__(self, bandwidth, latency):
        self.seconds_per_byte = 8 / bandwidth
        self.latency = latency / 1000
        self.free_at = 0.0
        self.lock = threading.Lock()

    def send(self, out, data):
        for at in range(0, len(data), self.CHUNK):
            piece = data[at:at + self.CHUNK]
            with self.lock:
                start = max(time.monotonic(), self.free_at)
                self.free_at = start + len(piece) * self.seconds_per_byte
                wait = self.free_at - time.monotonic()
            if wait > 0:
                time.sleep(wait)
            out.write(piece)


class PacedHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{'.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json'})

    def __init__(self, *args, link, packed, **kw):
        self.link = link
        self.packed = packed
        super().__init__(*args, **kw)

    def send_head(self):
        time.sleep(self.link.latency)
        return super().send_head()

    def copyfile(self, source, out):
        self.link.send(out, source.read())

    def do_GET(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        if self.packed is None or 'gzip' not in self.headers.get('Accept-Encoding', '') \
                or not os.path.isfile(path):
            return super().do_GET()
        if path not in self.packed:
            with open(path, 'rb') as f:
                raw = f.read()
            small = gzip.compress(raw, 9)
            self.packed[path] = small if len(small) < 0.9 * len(raw) else None
        if self.packed[path] is None:
            return super().do_GET()
        time.sleep(self.link.latency)
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        self.send_header('Content-Encoding', 'gzip')
        self.send_header('Content-Length', str(len(self.packed[path])))
        self.end_headers()
        self.link.send(self.wfile, self.packed[path])
        return None

    def handle(self):
        try:
            super().handle()
        except (BrokenPipeError, ConnectionResetError):
            pass  # the browser went away at the end of a run

    def log_message(self, *args):
        pass


class Server:
    def __init__(self, root, link, packed=None):
        handler = functools.partial(PacedHandler, directory=root, link=link, packed=packed)
        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.httpd.daemon_threads = True
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.url = 'http://127.0.0.1:%d/' % self.httpd.server_address[1]

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def first_visit(site, bandwidth, latency, packed, query):
    server = Server(site, Link(bandwidth, latency), packed)
    profile = tempfile.mkdtemp(prefix='zindara-bench-')
    driver = browser(profile)
    try:
        driver.get(server.url + query)
        frame, paint, picture, sent = wait_for('the first frame', lambda: driver.execute_script(READ))
        own = paint if picture is not None and paint is not None and paint < frame else frame
        return own, frame, sent
    finally:
        driver.quit()
        server.stop()
        shutil.rmtree(profile, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--starts', type=int, default=5, help='first visits per link')
    parser.add_argument('--site', default=os.path.join(ROOT, 'build-web', 'site'))
    parser.add_argument('--gzip', action='store_true', help='compress what compresses')
    parser.add_argument('--query', default='', help="the page's address after its folder")
    args = parser.parse_args()
    packed = {} if args.gzip else None
    print('First visit (%s%s), medians of %d, ms from navigation:' % (
        args.site + args.query, ', gzip' if args.gzip else '', args.starts))
    for name, bandwidth, latency in LINKS:
        runs = [first_visit(args.site, bandwidth, latency, packed, args.query)
                for _ in range(args.starts)]
        print('  %-20s own picture %6.0f   first frame %6.0f   (%.2f MiB before it)  each: %s' % (
            name, statistics.median(r[0] for r in runs), statistics.median(r[1] for r in runs),
            statistics.median(r[2] for r in runs) / 2**20,
            ', '.join('%.0f/%.0f' % (r[0], r[1]) for r in runs)))


if __name__ == '__main__':
    main()
