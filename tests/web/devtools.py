"""A small client of Chromium's DevTools protocol for the web build's browser test and its
benchmarks: it starts headless Chromium with a profile of its own, serves the page, opens
tabs, and drives them as a player would (touch events through the protocol), collecting
what the game prints on the console.

Needs Debian's python3-websocket (run it with /usr/bin/python3) and a Chromium: the first
of $STRETCHER_CHROMIUM, chromium-headless-shell and chromium on the PATH.
"""
import base64
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

import websocket

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(HERE, '..', '..', 'scripts', 'web-serve.py')


class Failure(Exception):
    """What went wrong, in words for the log."""


def find_chromium():
    named = os.environ.get('STRETCHER_CHROMIUM')
    if named:
        found = shutil.which(named)
        if not found:
            raise Failure('STRETCHER_CHROMIUM names %s, which is not a program' % named)
        return found
    for name in ('chromium-headless-shell', 'chromium', 'chromium-browser'):
        found = shutil.which(name)
        if found:
            return found
    return None


def prepare(page, work):
    """What a browser test does first: a page to play (else it exits with the reason), an
    empty work folder, and a Chromium (else it exits 77, skipped)."""
    if not os.path.isfile(os.path.join(page, 'index.html')):
        sys.exit('no page in %s: build the web version first' % page)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    if not find_chromium():
        print('skipped: no Chromium (apt-get install chromium-headless-shell)')
        sys.exit(77)


def first_error_line(log_path):
    """The first line of Chromium's log that says what went wrong ("[...:FATAL:...] No
    usable sandbox! ..."), else its first line, else a word saying it is empty."""
    try:
        with open(log_path, errors='replace') as f:
            lines = [line.strip() for line in f if line.strip()]
    except OSError:
        return 'no log'
    for line in lines:
        if 'ERROR' in line or 'FATAL' in line:
            return line[:300]
    return lines[0][:300] if lines else 'an empty log'


def wait_until(what, test, timeout, interval=0.05):
    """Calls test until it returns something true, and returns that; fails after timeout s."""
    deadline = time.monotonic() + timeout
    while True:
        result = test()
        if result:
            return result
        if time.monotonic() >= deadline:
            raise Failure('gave up waiting for %s after %.0f s' % (what, timeout))
        time.sleep(interval)


class Server:
    """The page's folder served on 127.0.0.1 at a free port by scripts/web-serve.py."""

    def __init__(self, folder, log_path):
        self._log = open(log_path, 'w')
        self.process = subprocess.Popen(
            [sys.executable, SERVER, folder, '--host', '127.0.0.1', '--port', '0'],
            stdout=subprocess.PIPE, stderr=self._log, text=True)
        line = self.process.stdout.readline().strip()
        if not line.startswith('serving '):
            self.stop()
            raise Failure('the server did not start: %r (see %s)' % (line, log_path))
        self.url = line.split(' ', 1)[1]

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=10)
        self._log.close()


class Browser:
    """Headless Chromium with an empty profile of its own, driven over one DevTools socket.

    The profile (and with it the page's storage and its offline copy) lasts until stop(),
    across tabs and reloads. WebGL 2 comes from SwiftShader, Chromium's CPU renderer."""

    def __init__(self, work, width=540, height=960, extra_flags=()):
        chromium = find_chromium()
        if not chromium:
            raise Failure('no Chromium (apt-get install chromium-headless-shell, or set STRETCHER_CHROMIUM)')
        self.profile = tempfile.mkdtemp(prefix='profile-', dir=work)
        flags = [
            '--headless', '--remote-debugging-port=0', '--user-data-dir=' + self.profile,
            '--window-size=%d,%d' % (width, height),
            '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
            # Chromium's own calls home, which a closed network refuses many at a time.
            '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
            '--disable-component-update', '--disable-sync', '--disable-default-apps',
            '--disable-extensions', '--disable-quic', '--mute-audio',
            '--disable-dev-shm-usage',
        ]
        # Chromium refuses to start as root inside its sandbox; a player is never root.
        if hasattr(os, 'geteuid') and os.geteuid() == 0:
            flags.append('--no-sandbox')
        flags += list(extra_flags)
        self._log_path = os.path.join(work, 'chromium.log')
        try:
            port, path = self._start(chromium, flags)
        except Failure as failure:
            # A user's Chromium needs user namespaces, or chromium-sandbox's setuid helper,
            # for its sandbox; containers and chroots often have neither. The page it
            # plays is our own build on 127.0.0.1, so it then runs as root's does.
            if '--no-sandbox' in flags or 'sandbox' not in str(failure).lower():
                raise
            print('Chromium has no usable sandbox here (%s); running it without one, as for root' % failure,
                  file=sys.stderr)
            port, path = self._start(chromium, flags + ['--no-sandbox'])
        self.socket = websocket.create_connection('ws://127.0.0.1:%s%s' % (port, path),
                                                  suppress_origin=True, timeout=None)
        self._next_id = 0
        self._replies = {}
        self._events = []  # (session, method, params), for the tabs to read
        self._lock = threading.Condition()
        self._closed = False
        threading.Thread(target=self._read, daemon=True).start()

    def _start(self, chromium, flags):
        """Starts Chromium and returns the DevTools port and path it listens on; a Failure
        that quotes the first error line of its log when it exits first."""
        self._log = open(self._log_path, 'w')
        self.process = subprocess.Popen([chromium] + flags + ['about:blank'], stdout=self._log,
                                        stderr=subprocess.STDOUT, start_new_session=True)
        port_file = os.path.join(self.profile, 'DevToolsActivePort')

        def ready():
            if self.process.poll() is not None:
                self._log.close()
                raise Failure('Chromium exited with status %d: %s (see %s)' %
                              (self.process.returncode, first_error_line(self._log_path), self._log_path))
            try:
                with open(port_file) as f:
                    lines = f.read().split()
                return lines if len(lines) == 2 else None
            except OSError:
                return None

        return wait_until('Chromium to listen', ready, 60)

    def _read(self):
        while True:
            try:
                message = json.loads(self.socket.recv())
            except Exception:  # the socket closed: wake every waiter
                with self._lock:
                    self._closed = True
                    self._lock.notify_all()
                return
            with self._lock:
                if 'id' in message:
                    self._replies[message['id']] = message
                else:
                    self._events.append((message.get('sessionId'), message['method'], message.get('params', {})))
                self._lock.notify_all()

    def call(self, method, params=None, session=None, timeout=60):
        with self._lock:
            self._next_id += 1
            ident = self._next_id
        message = {'id': ident, 'method': method, 'params': params or {}}
        if session:
            message['sessionId'] = session
        self.socket.send(json.dumps(message))
        deadline = time.monotonic() + timeout
        with self._lock:
            while ident not in self._replies:
                left = deadline - time.monotonic()
                if self._closed or left <= 0:
                    raise Failure('no answer to %s from Chromium' % method)
                self._lock.wait(left)
            reply = self._replies.pop(ident)
        if 'error' in reply:
            raise Failure('%s: %s' % (method, reply['error'].get('message')))
        return reply.get('result', {})

    def events(self, session, start=0):
        """The events of a session from index `start` of the browser's list, and the next index."""
        with self._lock:
            found = [(m, p) for s, m, p in self._events[start:] if s == session]
            return found, len(self._events)

    def open_tab(self, width=540, height=960, scale=1.0):
        target = self.call('Target.createTarget', {'url': 'about:blank'})['targetId']
        session = self.call('Target.attachToTarget', {'targetId': target, 'flatten': True})['sessionId']
        return Tab(self, target, session, width, height, scale)

    def stop(self):
        try:
            self.socket.close()
        except Exception:
            pass
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        self._log.close()
        shutil.rmtree(self.profile, ignore_errors=True)


class Tab:
    """One tab: a phone-sized screen with touch, its console lines, its screenshots."""

    def __init__(self, browser, target, session, width, height, scale):
        self.browser = browser
        self.target = target
        self.session = session
        self.width = width
        self.height = height
        self.lines = []   # everything printed on the console, in order
        self.stamps = []  # when each line was printed: ms since the epoch, the browser's clock
        self.errors = []  # uncaught exceptions
        self.responses = {}  # request id -> [url, bytes over the wire], once Network is enabled
        self._seen = 0
        self.call('Runtime.enable')
        self.call('Page.enable')
        self.set_screen(width, height, scale)
        self.call('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})

    def set_screen(self, width, height, scale=1.0):
        """A phone's screen of width x height CSS pixels at `scale` device pixels each, turned
        portrait or landscape by its shape, as the browser reports it to the page."""
        self.width, self.height = width, height
        portrait = height >= width
        self.call('Emulation.setDeviceMetricsOverride', {
            'width': width, 'height': height, 'deviceScaleFactor': scale, 'mobile': True,
            'screenOrientation': {'type': 'portraitPrimary' if portrait else 'landscapePrimary',
                                  'angle': 0 if portrait else 90}})

    def set_safe_area(self, top=0, right=0, bottom=0, left=0):
        """The screen's safe-area insets in CSS pixels (a notch, rounded corners, a home bar)."""
        self.call('Emulation.setSafeAreaInsetsOverride',
                  {'insets': {'top': top, 'right': right, 'bottom': bottom, 'left': left}})

    def call(self, method, params=None, timeout=60):
        return self.browser.call(method, params, self.session, timeout)

    def poll(self):
        """Takes in the console lines printed since the last poll."""
        found, self._seen = self.browser.events(self.session, self._seen)
        for method, params in found:
            if method == 'Runtime.consoleAPICalled':
                self.lines.append(' '.join(str(a.get('value', a.get('description', ''))) for a in params['args']))
                self.stamps.append(params['timestamp'])
            elif method == 'Network.responseReceived':
                self.responses.setdefault(params['requestId'], [None, 0])[0] = params['response']['url']
            elif method == 'Network.loadingFinished':
                self.responses.setdefault(params['requestId'], [None, 0])[1] = params['encodedDataLength']
            elif method == 'Runtime.exceptionThrown':
                details = params['exceptionDetails']
                self.errors.append(details.get('exception', {}).get('description') or details.get('text'))
        return self.lines

    def wait_for_line(self, text, timeout=60, after=0):
        """Waits for a console line that holds text (among the lines from index `after`) and
        returns its index."""
        def found():
            self.poll()
            if self.errors:
                raise Failure('the page threw: %s' % self.errors[0])
            for i in range(after, len(self.lines)):
                if text in self.lines[i]:
                    return i + 1
            return None
        return wait_until('"%s" on the console' % text, found, timeout) - 1

    def _forget_lines(self):
        self.poll()
        self.lines.clear()
        self.stamps.clear()

    def navigate(self, url):
        self._forget_lines()
        self.call('Page.navigate', {'url': url})

    def reload(self):
        self._forget_lines()
        self.call('Page.reload', {'ignoreCache': False})

    def evaluate(self, expression):
        result = self.call('Runtime.evaluate', {'expression': expression, 'returnByValue': True,
                                                'awaitPromise': True})
        if 'exceptionDetails' in result:
            raise Failure('%s threw: %s' % (expression, result['exceptionDetails'].get('text')))
        return result['result'].get('value')

    def screenshot(self, path):
        data = self.call('Page.captureScreenshot', {'format': 'png'})['data']
        with open(path, 'wb') as f:
            f.write(base64.b64decode(data))
        return path

    # Touches at CSS pixels from the top-left corner, as a finger gives them.
    def _touch(self, kind, points):
        self.call('Input.dispatchTouchEvent', {
            'type': kind,
            'touchPoints': [{'x': x, 'y': y, 'id': 0, 'radiusX': 4, 'radiusY': 4, 'force': 1} for x, y in points]})

    def tap(self, x, y, hold=0.1):
        self._touch('touchStart', [(x, y)])
        time.sleep(hold)
        self._touch('touchEnd', [])

    def swipe(self, x1, y1, x2, y2, seconds=0.3, steps=10):
        self._touch('touchStart', [(x1, y1)])
        for i in range(1, steps + 1):
            time.sleep(seconds / steps)
            self._touch('touchMove', [(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps)])
        self._touch('touchEnd', [])

    def close(self):
        self.browser.call('Target.closeTarget', {'targetId': self.target})
