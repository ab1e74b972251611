#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the browser edition costs the machine, beside the native game in the same run.

For each scene (the menu, an idle board, a played board) every round measures, for the given
seconds, the CPU and the wake-ups (voluntary context switches over all threads) of all Chromium
processes together while a fresh headless Chromium shows the page, and of the native game under
an Xvfb of its own in the same scene (the method and code of bench/whole-program.py; the played
board is the browser's only). Then the same page at 6x CPU throttling (DevTools'
Emulation.setCPUThrottlingRate) on a board played a move whenever it rests: the game frames it
runs per second (the game's rate is 30). Several --site folders (a build before and after a
change) are measured in the same rounds; rounds alternate the order. With --floor, the same
rounds also measure the idle board's page in parts, each on its own page (bench/web/floor/): an
empty page, the game's 30 Hz timer, that timer changing a small part of the canvas 15 times a
second as the speaker button does, an AudioContext playing silence through the page's worklet,
and all of these with the samples posted as the page posts them.

    taskset -c 12-14 bench/web/cpu.py [--site build-web/site ...] [--game build/zindara] [--floor]

Run from the source tree after ./build.sh web and a native build.
"""
import argparse
import contextlib
import importlib.util
import os
import shutil
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, '..', '..'))
sys.path.insert(0, os.path.join(ROOT, 'tools', 'web'))
from board import at_rest, cell_point, exchanges  # noqa: E402
from chromium import browser, click, wait_for  # noqa: E402

sys.path.insert(0, HERE)
from run import Server  # noqa: E402

_spec = importlib.util.spec_from_file_location('whole_program',
                                               os.path.join(ROOT, 'bench', 'whole-program.py'))
wp = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(wp)

# Stylus points in the game's 240 x 320 screen, as the browser tests tap them.
SKIP_OPENING = (120, 160)
MENU = (70, 278)
NORMAL_MODE = (120, 30)

# The native game's keys to each scene: any key skips the opening, Return presses MENU on the
# title, then NORMAL MODE.
NATIVE_KEYS = {'menu': ['Return', 'Return'], 'idle board': ['Return', 'Return', 'Return']}
SETTLE = 3


# ---- all of Chromium's processes ----------------------------------------------------------------

def children_of():
    tree = {}
    for name in os.listdir('/proc'):
        if not name.isdigit():
            continue
        try:
            with open('/proc/%s/stat' % name) as f:
                ppid = int(f.read().rsplit(')', 1)[1].split()[1])
        except OSError:
            continue
        tree.setdefault(ppid, []).append(int(name))
    return tree


def descendants(pid):
    tree = children_of()
    out, todo = [], list(tree.get(pid, []))
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(tree.get(p, []))
    return out


def kind(pid):
    """renderer, gpu-process, audio, utility or browser, from the process's command line."""
    try:
        with open('/proc/%d/cmdline' % pid, 'rb') as f:
            # Chromium rewrites its children's command lines into one string.
            args = f.read().replace(b'\0', b' ').split()
    except OSError:
        return '?'
    for a in args:
        if a.startswith(b'--utility-sub-type=audio'):
            return 'audio'
    for a in args:
        if a.startswith(b'--type='):
            return a[7:].decode()
    return 'browser'


def sample(pids):
    figures, threads = {}, {}
    for pid in pids:
        try:
            wake = wp.wakeups(pid)
            figures[pid] = (wp.cpu_seconds(pid), sum(wake.values()), kind(pid))
            names = wp.thread_names(pid)
            for tid, cpu in wp.thread_cpu(pid).items():
                threads[tid] = (cpu, wake.get(tid, 0), '%s/%s' % (figures[pid][2], names.get(tid, '?')))
        except OSError:
            pass
    return figures, threads


def measure_chromium(driver, seconds, during=None):
    root = driver.service.process.pid
    before, threads0 = sample(descendants(root))
    t0 = time.monotonic()
    if during:
        during(t0 + seconds)
    else:
        time.sleep(seconds)
    after, threads1 = sample(descendants(root))
    elapsed = time.monotonic() - t0
    cpu, wake, by_kind = 0.0, 0.0, {}
    for pid, (c, w, k) in after.items():
        c0, w0, _ = before.get(pid, (0.0, 0, k))
        cpu += c - c0
        wake += w - w0
        by_kind[k] = by_kind.get(k, 0.0) + 100 * (c - c0) / elapsed
    by_thread = {}
    for tid, (c, w, name) in threads1.items():
        c0, w0, _ = threads0.get(tid, (0.0, 0, name))
        was = by_thread.get(name, (0.0, 0.0))
        by_thread[name] = (was[0] + 100 * (c - c0) / elapsed, was[1] + (w - w0) / elapsed)
    busiest = sorted(by_thread.items(), key=lambda t: -t[1][0] - t[1][1] / 1000)[:8]
    return {'cpu': 100 * cpu / elapsed, 'wakeups': wake / elapsed,
            'by_kind': {k: round(v, 2) for k, v in sorted(by_kind.items())},
            'threads': ', '.join('%s %.2f %% %.0f/s' % (n, c, w) for n, (c, w) in busiest)}


# ---- the page, played as the browser tests play it ----------------------------------------------

def state(driver):
    return driver.execute_script('return window.zindara.state()')


def open_page(site_url, profile):
    driver = browser(profile)
    driver.get(site_url)
    wait_for('the game to start', lambda: driver.execute_script(
        'return window.zindara && window.zindara.ready && window.zindara.frames > 1'))
    return driver


def to_menu(driver):
    click(driver, SKIP_OPENING)
    wait_for('the title', lambda: state(driver)['frontEnd']['buttons'] == [0])
    click(driver, MENU)
    wait_for('the menu', lambda: 1 in state(driver)['frontEnd']['buttons'])


def to_board(driver):
    to_menu(driver)
    click(driver, NORMAL_MODE)
    wait_for('a board', lambda: (state(driver)['board'] or {}).get('inputEnabled') == 1)


# How often the player reads the board: each reading is a DevTools call and a state dump on the
# page's main thread, which the figures include (at 6x throttling, six times over).
POLL_SECONDS = 0.25


def player(driver, pause):
    """Plays until the deadline: a move whenever the board rests, then `pause` seconds."""
    def play(deadline):
        moves = 0
        while time.monotonic() < deadline:
            board = state(driver)['board']
            move = next(iter(exchanges(board)), None) if at_rest(board) else None
            if move:
                click(driver, cell_point(move[0]))
                click(driver, cell_point(move[1]))
                moves += 1
                time.sleep(pause)
            else:
                time.sleep(POLL_SECONDS)
        return moves
    return play


def game_frames(driver):
    return driver.execute_script(
        'return window.zindara.gameFrames ? window.zindara.gameFrames() : window.zindara.frames')


@contextlib.contextmanager
def fresh_chromium(opener):
    """A Chromium of its own on a fresh profile (`opener(profile)` starts it), removed after."""
    profile = tempfile.mkdtemp(prefix='zindara-cpu-')
    driver = None
    try:
        driver = opener(profile)
        yield driver
    finally:
        if driver:
            driver.quit()
        shutil.rmtree(profile, ignore_errors=True)


def browser_scene(site_url, scene, seconds):
    with fresh_chromium(lambda profile: open_page(site_url, profile)) as driver:
        if scene == 'menu':
            to_menu(driver)
        else:
            to_board(driver)
        time.sleep(SETTLE)
        presents0 = driver.execute_script('return window.zindara.frames')
        during = player(driver, 1.0) if scene == 'played board' else None
        figures = measure_chromium(driver, seconds, during)
        figures['presents'] = (driver.execute_script('return window.zindara.frames') - presents0) / seconds
        return figures


def throttled(site_url, seconds, rate):
    """Game frames per second on a board played without pause at `rate` times CPU throttling."""
    with fresh_chromium(lambda profile: open_page(site_url, profile)) as driver:
        to_board(driver)
        driver.execute_cdp_cmd('Emulation.setCPUThrottlingRate', {'rate': rate})
        time.sleep(1)
        f0, t0 = game_frames(driver), time.monotonic()
        moves = player(driver, 0.5)(t0 + seconds)
        return (game_frames(driver) - f0) / (time.monotonic() - t0), moves


# The floor pages: what each part of the idle board's page costs on its own.
FLOOR = [('empty page', ''), ('30 Hz timer', 'timer'), ('timer, canvas part 15/s', 'timer&canvas'),
         ('silent audio', 'audio'), ('all of them, posting', 'timer&canvas&audio&post')]


def floor_site():
    """bench/web/floor/ with the page's own worklet beside it, in a folder to serve."""
    folder = tempfile.mkdtemp(prefix='zindara-floor-')
    for name in ('index.html', 'floor.js'):
        shutil.copy(os.path.join(HERE, 'floor', name), folder)
    shutil.copy(os.path.join(ROOT, 'web', 'sound.js'), folder)
    return folder


def floor_scene(floor_url, query, seconds):
    # No tap starts its sound: the browser lets it start by itself.
    flags = ['--autoplay-policy=no-user-gesture-required']
    with fresh_chromium(lambda profile: browser(profile, flags=flags)) as driver:
        driver.get(floor_url + 'index.html?' + query)
        wait_for('the floor page', lambda: driver.execute_script('return window.floorReady'))
        time.sleep(SETTLE)
        figures = measure_chromium(driver, seconds)
        figures['presents'] = 0
        return figures


def native_scene(game, scene, seconds):
    program = wp.Program('Zindara', wp.our_command(game), NATIVE_KEYS[scene], SETTLE)
    return wp.run_once(program, seconds, None)


def cell(values, form='{:.2f}'):
    med = statistics.median(values)
    return '%s (%s–%s)' % (form.format(med), form.format(min(values)), form.format(max(values)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--site', action='append',
                        help='a site to measure (repeatable: several alternate in each round; '
                        'default build-web/site)')
    parser.add_argument('--game', default=os.path.join(ROOT, 'build', 'zindara'))
    parser.add_argument('--rounds', type=int, default=3)
    parser.add_argument('--seconds', type=float, default=15, help='measured per scene')
    parser.add_argument('--throttle', type=float, default=6)
    parser.add_argument('--verbose', action='store_true', help="every run's figures")
    parser.add_argument('--throttled-only', action='store_true',
                        help='only the frame rate at CPU throttling')
    parser.add_argument('--floor', action='store_true',
                        help="also the idle board's page in parts, each on its own")
    args = parser.parse_args()
    sites = args.site or [os.path.join(ROOT, 'build-web', 'site')]
    wp.install_missing(['Zindara'])
    servers = {site: Server(site) for site in sites}
    floor = floor_site() if args.floor else None
    if floor:
        servers[floor] = Server(floor)
    floor_results = {name: [] for name, _ in FLOOR}
    scenes = ['menu', 'idle board', 'played board']
    browser_results = {(site, s): [] for site in sites for s in scenes}
    native_results = {s: [] for s in NATIVE_KEYS}
    fps = {site: [] for site in sites}
    load_before = os.getloadavg()
    try:
        for r in range(args.rounds):
            runs = [] if args.throttled_only else (
                [(site, s) for site in sites for s in scenes] + [(None, s) for s in NATIVE_KEYS])
            runs += [(site, 'throttled') for site in sites]
            if floor and not args.throttled_only:
                runs += [(floor, name) for name, _ in FLOOR]
            shift = r % len(runs)
            for site, scene in runs[shift:] + runs[:shift]:
                if site == floor:
                    figures = floor_scene(servers[floor].url, dict(FLOOR)[scene], args.seconds)
                    floor_results[scene].append(figures)
                elif scene == 'throttled':
                    fps[site].append(throttled(servers[site].url, args.seconds, args.throttle))
                    figures = {'cpu': 0, 'wakeups': 0, 'fps': fps[site][-1]}
                elif site:
                    figures = browser_scene(servers[site].url, scene, args.seconds)
                    browser_results[(site, scene)].append(figures)
                else:
                    figures = native_scene(os.path.abspath(args.game), scene, args.seconds)
                    native_results[scene].append(figures)
                if args.verbose:
                    print('round %d %s %s: CPU %.2f %%, %.0f wake-ups/s %s %s %s' % (
                        r + 1, site or 'native', scene, figures['cpu'], figures['wakeups'],
                        figures.get('by_kind', ''), figures.get('threads', ''),
                        figures.get('fps', '')), file=sys.stderr, flush=True)
    finally:
        for server in servers.values():
            server.stop()
        wp.stop_all()
        if floor:
            shutil.rmtree(floor, ignore_errors=True)
    for site in sites:
        print('%s at %gx CPU throttling, a board played a move whenever it rests: %s game frames '
              'a second (%s moves in each %g s)' % (
                  site, args.throttle, cell([f for f, _ in fps[site]], '{:.1f}'),
                  ', '.join(str(m) for _, m in fps[site]), args.seconds))
    if not args.throttled_only:
        print('| site | scene | Chromium CPU % | Chromium wake-ups/s | canvas updates/s | '
              'native CPU % | native wake-ups/s | Chromium / native CPU |')
        print('|---|---|---|---|---|---|---|---|')
        for site in sites:
            for scene in scenes:
                b = browser_results[(site, scene)]
                n = native_results.get(scene)
                ratio = '%.1f' % (statistics.median(x['cpu'] for x in b) /
                                  statistics.median(x['cpu'] for x in n)) if n else '–'
                print('| %s | %s | %s | %s | %s | %s | %s | %s |' % (
                    os.path.basename(site.rstrip('/')), scene, cell([x['cpu'] for x in b]),
                    cell([x['wakeups'] for x in b], '{:.0f}'),
                    cell([x['presents'] for x in b], '{:.1f}'),
                    cell([x['cpu'] for x in n]) if n else '–',
                    cell([x['wakeups'] for x in n], '{:.0f}') if n else '–', ratio))
        for site in sites:
            for scene in scenes:
                kinds = {}
                for x in browser_results[(site, scene)]:
                    for k, v in x['by_kind'].items():
                        kinds.setdefault(k, []).append(v)
                print('%s, %s, Chromium CPU %% by process: %s' % (
                    os.path.basename(site.rstrip('/')), scene, ', '.join(
                        '%s %.2f' % (k, statistics.median(v)) for k, v in sorted(kinds.items()))))
    if floor and not args.throttled_only:
        print('| floor page | Chromium CPU % | Chromium wake-ups/s |')
        print('|---|---|---|')
        for name, _ in FLOOR:
            f = floor_results[name]
            print('| %s | %s | %s |' % (name, cell([x['cpu'] for x in f]),
                                      cell([x['wakeups'] for x in f], '{:.0f}')))
    model, count, cores = wp.machine()
    load_after = os.getloadavg()
    print('%d rounds of %g s, medians (lowest–highest); %s, %d cores, measured on cores %s; '
          'load average %.2f before, %.2f after' % (
              args.rounds, args.seconds, model, count, ','.join(map(str, cores)),
              load_before[0], load_after[0]))


if __name__ == '__main__':
    try:
        main()
    finally:
        wp.stop_all()
