#!/usr/bin/env python3
"""The web build's page measured in headless Chromium (SwiftShader's WebGL 2 on the CPU),
against its goals:

- download: every byte a first visit fetches (the page, the program, its packed content,
  the icons, the offline worker's own requests), as served (gzip) - goal under 5 MB; and
  each file's size plain, gzip -9 and brotli -q 11 (when the brotli tool is there);
- first frame: from the start of the navigation to the game's first drawn frame, by the
  browser's own clock, on a first visit (an empty profile) and on a return visit (the
  offline copy) - goal under 3 s;
- frames a second mid-run on a phone's screen, 390 x 844 CSS pixels, at the device pixel
  ratios 1 and 3: the browser's paced frames (at its display's 60 Hz, a frame that is not
  done within one period waits for the next) - goals at least 55 and at least 40 - and, at
  ratio 1 with the pacing off (--disable-frame-rate-limit), how many it can draw one after
  another; with the main thread's milliseconds in a frame, and how the page draws at the
  end (its quality, samples, shadow taps, render scale, the scene's pixels and whether
  it fetches its instances).

    BrowserBench.py PAGE_FOLDER WORK_FOLDER [--runs N]

Prints one line a figure and "goal met" or "GOAL MISSED" beside each; exits 1 when one is
missed. Timings are real time: run it on a quiet machine (the core count is printed).
"""
import argparse
import gzip
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tests', 'web'))
import devtools  # noqa: E402

WIDTH, HEIGHT = 540, 960
DOWNLOAD_GOAL = 5 * 1000 * 1000
FIRST_FRAME_GOAL = 3000.0  # ms
PHONE = (390, 844)        # CSS pixels
FPS_GOALS = {1: 55.0, 3: 40.0}  # paced frames a second at each device pixel ratio
# Counts the frames the page's requestAnimationFrame callbacks run (each is one game frame)
# and the milliseconds they take, from the first script of every document on.
FRAME_COUNTER = '''(() => {
  const ask = window.requestAnimationFrame.bind(window);
  window.__frames = {count: 0, busy: 0};
  window.requestAnimationFrame = (callback) => ask((time) => {
    const start = performance.now();
    callback(time);
    window.__frames.busy += performance.now() - start;
    window.__frames.count++;
  });
})();'''
LOG_LINE = re.compile(r'"(GET|HEAD) (\S+) [^"]*" (\d+) (\d+)$')


def verdict(ok):
    return 'goal met' if ok else 'GOAL MISSED'


def served_bytes(log_path):
    """(path, status, body bytes) of every request the server has answered."""
    found = []
    with open(log_path) as f:
        for line in f:
            match = LOG_LINE.search(line.strip())
            if match:
                found.append((match.group(2), int(match.group(3)), int(match.group(4))))
    return found


def first_frame_ms(tab):
    index = tab.wait_for_line('first frame drawn', 60)
    origin = tab.evaluate('performance.timeOrigin')
    return tab.stamps[index] - origin


def visits(page, work, runs):
    """First and return visits, each run with an empty profile and a server of its own; the
    first run's server log gives the download."""
    first, again, download = [], [], None
    for run in range(runs):
        log = os.path.join(work, 'server-%d.log' % run)
        server = devtools.Server(page, log)
        browser = devtools.Browser(work, WIDTH, HEIGHT)
        try:
            tab = browser.open_tab(WIDTH, HEIGHT)
            tab.navigate(server.url)
            first.append(first_frame_ms(tab))
            tab.evaluate('navigator.serviceWorker.ready.then(() => true)')
            time.sleep(1.0)  # the worker's last answers reach the log
            if download is None:
                download = served_bytes(log)
            tab.reload()
            again.append(first_frame_ms(tab))
        finally:
            browser.stop()
            server.stop()
    return first, again, download


def tap_start(tab):
    """Taps the start screen's button where the game lays it out (its pixels, from the top)."""
    ratio = tab.evaluate('devicePixelRatio')
    for name, x, y, w, h in tab.evaluate('JSON.parse(UTF8ToString(_stretcher_buttons()))'):
        if name.startswith('Start'):
            tab.tap((x + w / 2) / ratio, (y + h / 2) / ratio)
            return
    raise devtools.Failure('no start button is shown')


def frame_rate(page, work, paced, ratio, seconds=3.0):
    """Frames a second and main-thread ms a frame over `seconds` of a run on a phone's screen
    at device pixel ratio `ratio`, from 2 s after the opening drive hands over to the player
    (the time "auto" takes to settle its render scale), and how the page draws then."""
    flags = () if paced else ('--disable-frame-rate-limit',)
    server = devtools.Server(page, os.path.join(work, 'server-fps.log'))
    browser = devtools.Browser(work, PHONE[0], PHONE[1], extra_flags=flags)
    try:
        tab = browser.open_tab(PHONE[0], PHONE[1], ratio)
        tab.call('Page.addScriptToEvaluateOnNewDocument', {'source': FRAME_COUNTER})
        tab.navigate(server.url)
        tab.wait_for_line('first frame drawn', 60)
        tab.wait_for_line('" is ready', 60)
        time.sleep(0.5)
        tap_start(tab)
        tab.wait_for_line('Run next', 60)
        time.sleep(2.0)
        begin = tab.evaluate('[performance.now(), window.__frames.count, window.__frames.busy]')
        time.sleep(seconds)
        end = tab.evaluate('[performance.now(), window.__frames.count, window.__frames.busy]')
        drawing = tab.evaluate("typeof _stretcher_drawing === 'function' ? JSON.parse(UTF8ToString(_stretcher_drawing())) : {}")
        over = len([line for line in tab.poll() if 'Game over' in line])
        frames = end[1] - begin[1]
        fps = 1000.0 * frames / (end[0] - begin[0])
        busy = (end[2] - begin[2]) / max(frames, 1)
        if over:
            print('  (the level ended inside the measured time)')
        return fps, busy, drawing
    finally:
        browser.stop()
        server.stop()


def compressed_sizes(path):
    with open(path, 'rb') as f:
        data = f.read()
    zipped = len(gzip.compress(data, 9))
    brotli = None
    if shutil.which('brotli'):
        out = subprocess.run(['brotli', '-q', '11', '-c', path], capture_output=True, check=True).stdout
        brotli = len(out)
    return len(data), zipped, brotli


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('page')
    parser.add_argument('work')
    parser.add_argument('--runs', type=int, default=3)
    parser.add_argument('--only', choices=('download', 'fps'), help='measure only these figures')
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    print('# web page in headless Chromium (SwiftShader), %d cores, load %.1f' % (
        len(os.sched_getaffinity(0)), os.getloadavg()[0]))
    missed = False

    if args.only != 'fps':
        missed |= measure_visits(args)
    if args.only != 'download':
        missed |= measure_frames(args)
    return 1 if missed else 0


def measure_visits(args):
    missed = False
    first, again, download = visits(args.page, args.work, args.runs)
    print('files of the page:            plain       gzip -9   brotli -q 11')
    totals = [0, 0, 0]
    for root, _, names in os.walk(args.page):
        for name in sorted(names):
            path = os.path.join(root, name)
            plain, zipped, brotli = compressed_sizes(path)
            totals[0] += plain
            totals[1] += zipped
            totals[2] += brotli or 0
            print('  %-26s %10d %12d %12s' % (os.path.relpath(path, args.page), plain, zipped,
                                              brotli if brotli is not None else '-'))
    print('  %-26s %10d %12d %12s' % ('all', totals[0], totals[1], totals[2] or '-'))
    fetched = sum(size for _, _, size in download)
    answers = {}
    for _, status, _ in download:
        answers[status] = answers.get(status, 0) + 1
    ok = fetched < DOWNLOAD_GOAL
    missed |= not ok
    print('download of a first visit: %.2f MB as served (gzip), %d requests (%s)  %s' % (
        fetched / 1e6, len(download), ', '.join('%d x %d' % (n, s) for s, n in sorted(answers.items())),
        verdict(ok)))

    for name, times in (('first visit', first), ('return visit', again)):
        ok = max(times) < FIRST_FRAME_GOAL
        missed |= not ok
        print('first frame, %-12s %6.0f ms median, %6.0f ms slowest of %d  %s' % (
            name + ':', statistics.median(times), max(times), len(times), verdict(ok)))
    return missed


def measure_frames(args):
    missed = False
    for paced, ratio in ((True, 1), (True, 3), (False, 1)):
        fps, busy, drawing = frame_rate(args.page, args.work, paced, ratio)
        label = '%s, ratio %d' % ('paced' if paced else 'pacing off', ratio)
        line = 'frames a second mid-run at %dx%d CSS px, %-16s %6.1f  (main thread %.2f ms a frame)' % (
            PHONE[0], PHONE[1], label + ':', fps, busy)
        if paced:
            ok = fps >= FPS_GOALS[ratio]
            missed |= not ok
            line += '  goal >= %.0f: %s' % (FPS_GOALS[ratio], verdict(ok))
        print(line)
        print('    drawing %s on %s: %d samples, %d shadow taps, render scale %.2f (%dx%d of %dx%d), instances %s' % (
            drawing.get('quality'), drawing.get('renderer'), drawing.get('samples', 0), drawing.get('taps', 0),
            drawing.get('scale', 0), drawing.get('width', 0), drawing.get('height', 0), PHONE[0] * ratio,
            PHONE[1] * ratio, 'fetched' if drawing.get('fetched') else 'instanced'))
    return missed


if __name__ == '__main__':
    try:
        sys.exit(main())
    except devtools.Failure as failure:
        sys.exit('BrowserBench: %s' % failure)
