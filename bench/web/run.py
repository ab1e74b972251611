#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The browser edition's figures in one run, side by side:

  - the busy board frame (and the busy second of sound) timed by bench/web/BusyTimer.cpp,
    natively and in headless Chromium as WebAssembly, without and with wasm SIMD (-msimd128),
    in alternating rounds;
  - the page's start, from navigation to the first frame the game presents, in a fresh
    headless Chromium (nothing cached) and again in the same profile (the offline cache warm);
  - the bundle's size, raw and gzip -9.

    bench/web/run.py [--rounds N] [--repeat N] [--starts N] [--site DIR]

Run from the source tree after ./build.sh web (which builds build-web/libs and the site). The
timers are built in build-bench-web/ (native, wasm, wasm-simd); the site measured is --site
(default build-web/site), served by `python3 -m http.server` as the README says.
"""
import argparse
import json
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'web'))
from chromium import browser  # noqa: E402
import chromium  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
JOBS = '8'


def run(cmd, **kw):
    subprocess.run(cmd, check=True, cwd=ROOT, **kw)


def build_timers(out):
    env = dict(os.environ, NODE_PATH=os.environ.get('NODE_PATH', '/usr/share/nodejs'))
    libs = os.path.join(ROOT, 'build-web', 'libs')
    if not os.path.exists(os.path.join(libs, 'lib', 'libxmp.a')):
        sys.exit('build-web/libs is missing: run ./build.sh web first')
    quiet = dict(stdout=subprocess.DEVNULL)
    native = os.path.join(out, 'native')
    run(['cmake', '-S', '.', '-B', native, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=RelWithDebInfo',
         '-DBUILD_TESTING=OFF', '-DZINDARA_BENCH=ON'], **quiet)
    run(['ninja', '-C', native, '-j', JOBS, 'zindara-busy-timer'], **quiet)
    dirs = {'native': os.path.join(native, 'bench', 'web', 'zindara-busy-timer')}
    for name, simd in (('wasm', 'OFF'), ('wasm-simd', 'ON')):
        d = os.path.join(out, name)
        run(['emcmake', 'cmake', '-S', '.', '-B', d, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=Release',
             '-DBUILD_TESTING=OFF', '-DZINDARA_WEB_LIBS=' + libs, '-DZINDARA_WASM_SIMD=' + simd],
            env=env, **quiet)
        run(['ninja', '-C', d, '-j', JOBS, 'zindara-busy-timer'], env=env, **quiet)
        dirs[name] = os.path.join(d, 'bench-web')
    return dirs


class Server:
    """python3 -m http.server on 127.0.0.1, as a player would serve the folder."""

    def __init__(self, root):
        with socket.socket() as s:
            s.bind(('127.0.0.1', 0))
            port = s.getsockname()[1]
        self.proc = subprocess.Popen([sys.executable, '-m', 'http.server', str(port), '--bind',
                                      '127.0.0.1', '--directory', root],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.url = 'http://127.0.0.1:%d/' % port
        deadline = time.time() + 10
        while True:
            try:
                socket.create_connection(('127.0.0.1', port), timeout=1).close()
                break
            except OSError:
                if time.time() > deadline:
                    raise
                time.sleep(0.05)

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


def wait_for(what, condition):
    # The rounds take a while on a slow machine; the page times itself, the step only waits.
    return chromium.wait_for(what, condition, timeout=120, interval=0.02)


def time_in_browser(folder, rounds):
    server = Server(folder)
    profile = tempfile.mkdtemp(prefix='zindara-bench-')
    driver = browser(profile)
    try:
        driver.set_script_timeout(300)
        driver.get(server.url + '?rounds=%d' % rounds)
        line = wait_for('the timer', lambda: driver.execute_script(
            'return window.timerLines && window.timerLines[0]'))
        return json.loads(line)
    finally:
        driver.quit()
        server.stop()
        shutil.rmtree(profile, ignore_errors=True)


def time_natively(program, rounds):
    out = subprocess.run([program, str(rounds)], check=True, capture_output=True, text=True)
    return json.loads(out.stdout)


def page_starts(site, count):
    """Milliseconds from navigation to the game's first presented frame: a fresh profile, then a
    reload in the same profile (the offline worker's cache and the compiled code warm)."""
    cold, warm, phases = [], [], []
    read = ('const n = performance.getEntriesByType("navigation")[0];'
            'return window.zindara && window.zindara.firstFrameAt !== undefined ? '
            '[window.zindara.firstFrameAt, window.zindara.startedAt, n.responseEnd] : null;')
    for _ in range(count):
        server = Server(site)
        profile = tempfile.mkdtemp(prefix='zindara-bench-')
        driver = browser(profile)
        try:
            # ?nocache would skip the worker; the first visit is measured as a player has it.
            driver.get(server.url)
            first, started, response = wait_for('the first frame', lambda: driver.execute_script(read))
            cold.append(first)
            phases.append((response, started))
            # Let the worker finish caching before the second visit.
            wait_for('the offline cache', lambda: driver.execute_async_script(
                'const done = arguments[arguments.length - 1];'
                'caches.keys().then(k => done(k.length > 0), () => done(false));'))
            driver.get(server.url)
            warm.append(wait_for('the first frame', lambda: driver.execute_script(read))[0])
        finally:
            driver.quit()
            server.stop()
            shutil.rmtree(profile, ignore_errors=True)
    return cold, warm, phases


def bundle(site):
    rows = []
    for dirpath, _, files in os.walk(site):
        for name in sorted(files):
            path = os.path.join(dirpath, name)
            with open(path, 'rb') as f:
                data = f.read()
            packed = subprocess.run(['gzip', '-9', '-c', path], check=True, capture_output=True).stdout
            rows.append((os.path.relpath(path, site), len(data), len(packed)))
    return sorted(rows, key=lambda r: -r[1])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--rounds', type=int, default=15, help='timer rounds per run')
    parser.add_argument('--repeat', type=int, default=3, help='runs of each timer, taken in turn')
    parser.add_argument('--starts', type=int, default=5, help='page starts measured')
    parser.add_argument('--site', default=os.path.join(ROOT, 'build-web', 'site'))
    args = parser.parse_args()

    timers = build_timers(os.path.join(ROOT, 'build-bench-web'))
    results = {name: [] for name in timers}
    for _ in range(args.repeat):
        for name, where in timers.items():
            if name == 'native':
                results[name].append(time_natively(where, args.rounds))
            else:
                results[name].append(time_in_browser(where, args.rounds))

    def med(name, key):
        return statistics.median(r[key] for r in results[name])

    print('Busy board frame and busy second of sound (medians of %d runs of %d rounds, us):'
          % (args.repeat, args.rounds))
    print('%-10s %9s %9s %8s %10s %10s' % ('build', 'frame', 'blit', 'in blits', 'mix 1 s',
                                            'libxmp 1 s'))
    for name in timers:
        print('%-10s %9.2f %9.2f %8.2f %10.1f %10.1f' % (
            name, med(name, 'frame_us'), med(name, 'blit_us'), med(name, 'frame_in_blits'),
            med(name, 'mix_second_us'), med(name, 'libxmp_second_us')))
    for name in timers:
        print('  %s, each run: frame %s; mix second %s' % (
            name, ', '.join('%.2f' % r['frame_us'] for r in results[name]),
            ', '.join('%.0f' % r['mix_second_us'] for r in results[name])))

    # Ratios within each turn (the builds ran one after another), then their median: steadier
    # than a ratio of medians when the machine's load changes between turns.
    def ratio(over, under, key):
        return statistics.median(a[key] / b[key] for a, b in zip(results[over], results[under]))

    for name in ('wasm', 'wasm-simd'):
        print('%s / native: frame %.2f (target <= 2.5), mix second %.2f' % (
            name, ratio(name, 'native', 'frame_us'), ratio(name, 'native', 'mix_second_us')))
    print('wasm-simd / wasm: frame %.2f, mix second %.2f, libxmp second %.2f' % (
        ratio('wasm-simd', 'wasm', 'frame_us'), ratio('wasm-simd', 'wasm', 'mix_second_us'),
        ratio('wasm-simd', 'wasm', 'libxmp_second_us')))
    sums = {name: {tuple(r['sums']) for r in results[name]} for name in timers}
    print('the same pixels drawn by every build: %s; the same sound mixed by every build: %s' % (
        len({s[0] for v in sums.values() for s in v}) == 1,
        len({s[2:] for v in sums.values() for s in v}) == 1))

    cold, warm, phases = page_starts(args.site, args.starts)
    print('\nPage start, navigation to the first presented frame (ms), %s:' % args.site)
    print('  first visit: median %.0f (%s)' % (statistics.median(cold),
                                              ', '.join('%.0f' % t for t in cold)))
    print('    of which the response %.0f, the program started at %.0f (medians)' % (
        statistics.median(p[0] for p in phases), statistics.median(p[1] for p in phases)))
    print('  again, same profile: median %.0f (%s)' % (statistics.median(warm),
                                                      ', '.join('%.0f' % t for t in warm)))

    rows = bundle(args.site)
    print('\nBundle (%s): bytes, gzip -9 bytes' % args.site)
    for name, raw, packed in rows:
        print('  %-24s %9d %9d' % (name, raw, packed))
    raw = sum(r[1] for r in rows)
    packed = sum(r[2] for r in rows)
    print('  %-24s %9d %9d  (%.2f MiB, %.2f MiB gzipped; target <= 5 MiB gzipped)' % (
        'total', raw, packed, raw / 2**20, packed / 2**20))


if __name__ == '__main__':
    main()
