#!/usr/bin/env python3
"""scripts/web-serve.py as a browser meets it: what it answers each request of a small page
with, and where it listens."""
import gzip
import http.client
import os
import runpy
import socket
import subprocess
import sys
import tempfile
import time
import unittest

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'web-serve.py')
WASM = b'\0asm\1\0\0\0' + bytes(range(256)) * 64
READ_TIMEOUT = 1     # seconds; the server's own default is longer
MAX_CONNECTIONS = 4


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix='web-serve-')
        files = {'index.html': b'<!doctype html><title>page</title>', 'game.wasm': WASM,
                 'manifest.webmanifest': b'{}', 'icons/icon.png': b'\x89PNG\r\n\x1a\n' + b'x' * 100,
                 'empty/.keep': b''}
        for name, data in files.items():
            path = os.path.join(cls.folder, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'wb') as f:
                f.write(data)
        outside = os.path.join(os.path.dirname(cls.folder), 'outside.txt')
        with open(outside, 'w') as f:
            f.write('not to be served')
        # Links: out of the folder (to the root of the file system, to a file beside the
        # folder) and within it.
        os.symlink('/', os.path.join(cls.folder, 'link-root'))
        os.symlink(outside, os.path.join(cls.folder, 'link-outside.txt'))
        os.symlink('index.html', os.path.join(cls.folder, 'link-inside.html'))
        cls.errors = os.path.join(os.path.dirname(cls.folder), 'server-errors.log')
        cls.errors_file = open(cls.errors, 'w')
        cls.server = subprocess.Popen([sys.executable, SERVER, cls.folder, '--port', '0', '--quiet',
                                       '--read-timeout', str(READ_TIMEOUT),
                                       '--max-connections', str(MAX_CONNECTIONS)],
                                      stdout=subprocess.PIPE, stderr=cls.errors_file, text=True)
        cls.line = cls.server.stdout.readline().strip()
        cls.port = int(cls.line.rsplit(':', 1)[1].rstrip('/'))

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(timeout=10)
        cls.server.stdout.close()
        cls.errors_file.close()
        # Every request above was answered or closed on purpose: nothing escaped the handler.
        with open(cls.errors) as f:
            errors = f.read()
        if 'Traceback' in errors:
            raise AssertionError('the server raised:\n' + errors)

    def get(self, path, **headers):
        connection = http.client.HTTPConnection('127.0.0.1', self.port, timeout=10)
        connection.request('GET', path, headers=headers)
        response = connection.getresponse()
        body = response.read()
        connection.close()
        return response, body

    def test_listens_on_the_address_asked_for_only(self):
        self.assertEqual(self.line, 'serving http://127.0.0.1:%d/' % self.port)

    def test_answers_each_file_with_its_type_and_no_stale_copy(self):
        cases = [
            # path, gzip asked, status, type, compressed, body
            ('/game.wasm', True, 200, 'application/wasm', True, WASM),
            ('/game.wasm', False, 200, 'application/wasm', False, WASM),
            ('/', True, 200, 'text/html; charset=utf-8', True, b'<!doctype html><title>page</title>'),
            ('/manifest.webmanifest', True, 200, 'application/manifest+json', True, b'{}'),
            ('/icons/icon.png', True, 200, 'image/png', False, None),
        ]
        for path, zipped, status, kind, compressed, body in cases:
            with self.subTest(path=path, gzip=zipped):
                headers = {'Accept-Encoding': 'gzip'} if zipped else {}
                response, data = self.get(path, **headers)
                self.assertEqual(response.status, status)
                self.assertEqual(response.getheader('Content-Type'), kind)
                self.assertEqual(response.getheader('Cache-Control'), 'no-cache')
                self.assertEqual(response.getheader('Content-Encoding') == 'gzip', compressed)
                if compressed:
                    self.assertLess(len(data), len(body) + 64)
                    data = gzip.decompress(data)
                if body is not None:
                    self.assertEqual(data, body)

    def test_a_copy_checked_again_is_sent_again_only_when_it_changed(self):
        # Each version of a file has its own ETag, to the nanosecond of its modification.
        # Last-Modified has whole seconds, so it goes out only for a file last changed in an
        # earlier second than the answer's, which no later version can share: a service
        # worker's check for a new build asks by it alone.
        now = time.time_ns()
        for name, zipped in (('sw.js', True), ('sw.js', False), ('icons/icon.png', False)):
            with self.subTest(name=name, gzip=zipped):
                headers = {'Accept-Encoding': 'gzip'} if zipped else {}
                path = os.path.join(self.folder, name)
                with open(path, 'wb') as f:
                    f.write(b'version one')
                os.utime(path, ns=(now - 10**10, now - 10**10))  # ten seconds ago
                first, _ = self.get('/' + name, **headers)
                tag, modified = first.getheader('ETag'), first.getheader('Last-Modified')
                self.assertTrue(tag and modified)
                for asked in ({'If-None-Match': tag}, {'If-Modified-Since': modified}):
                    again, data = self.get('/' + name, **dict(headers, **asked))
                    self.assertEqual((again.status, data), (304, b''), asked)
                with open(path, 'wb') as f:
                    f.write(b'version two')  # the same size
                # Changed in no earlier second than the answer's, however slow the answer is:
                # a few seconds ahead of the clock, as a build copied in from a fast clock is.
                os.utime(path, ns=(now + 5 * 10**9, now + 5 * 10**9))
                changed, data = self.get('/' + name, **dict(headers, **{'If-None-Match': tag}))
                self.assertEqual(changed.status, 200)
                self.assertEqual(gzip.decompress(data) if zipped else data, b'version two')
                self.assertNotEqual(changed.getheader('ETag'), tag)
                self.assertIsNone(changed.getheader('Last-Modified'), 'changed in no earlier second')
                by_date, _ = self.get('/' + name, **dict(headers, **{'If-Modified-Since': modified}))
                self.assertEqual(by_date.status, 200)

    def test_lists_no_folder_and_serves_nothing_outside_it(self):
        for path in ('/empty/', '/icons/', '/../outside.txt', '/%2e%2e/outside.txt',
                     '/link-root/etc/hostname', '/link-root/', '/link-outside.txt'):
            with self.subTest(path=path):
                response, data = self.get(path)
                self.assertEqual(response.status, 404)
                self.assertNotIn(b'not to be served', data)
                self.assertNotIn(b'.keep', data)
        response, data = self.get('/link-inside.html')
        self.assertEqual((response.status, data), (200, b'<!doctype html><title>page</title>'))

    def exchange(self, raw, wait=5):
        """Sends raw bytes on a connection of its own and returns what the server answered
        before it closed the connection (b'' when it closed without an answer), and how
        long it took."""
        start = time.monotonic()
        with socket.create_connection(('127.0.0.1', self.port), timeout=wait) as connection:
            connection.sendall(raw)
            answer = b''
            try:
                while True:
                    chunk = connection.recv(65536)
                    if not chunk:
                        break
                    answer += chunk
            except socket.timeout:
                self.fail('the server kept the connection open past %d s after %r' % (wait, raw))
        return answer, time.monotonic() - start

    def test_answers_malformed_and_stalled_requests_and_closes_them(self):
        cases = [
            # what, the bytes sent, the status line expected ('' for none), within seconds
            ('a NUL byte in the path', b'GET /%00 HTTP/1.1\r\nHost: x\r\n\r\n', b'HTTP/1.0 400', 2),
            ('a NUL byte after a folder', b'GET /icons/%00.png HTTP/1.1\r\nHost: x\r\n\r\n', b'HTTP/1.0 400', 2),
            ('a request line without a version', b'GET /\r\n\r\n', b'HTTP/1.0 400', 2),
            ('a method it does not serve', b'POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n',
             b'HTTP/1.0 501', 2),
            ('a line far too long', b'GET /' + b'a' * 70000 + b' HTTP/1.1\r\n\r\n', b'HTTP/1.0 414', 2),
            # Closed by the read timeout, without an answer.
            ('an idle connection', b'', b'', READ_TIMEOUT + 2),
            ('a request cut off before its headers end', b'GET / HTTP/1.1\r\nHost: x\r\n', b'', READ_TIMEOUT + 2),
        ]
        for what, raw, status, within in cases:
            with self.subTest(what):
                answer, seconds = self.exchange(raw, wait=within + 3)
                self.assertTrue(answer.startswith(status), answer[:80])
                self.assertLess(seconds, within)
        # And it still serves.
        response, _ = self.get('/')
        self.assertEqual(response.status, 200)

    def test_refuses_connections_past_its_limit_and_serves_again_after(self):
        idle = [socket.create_connection(('127.0.0.1', self.port), timeout=5) for _ in range(MAX_CONNECTIONS)]
        try:
            time.sleep(0.2)  # each taken by a thread of its own
            answer, _ = self.exchange(b'GET / HTTP/1.1\r\nHost: x\r\n\r\n')
            self.assertTrue(answer.startswith(b'HTTP/1.1 503'), answer[:80])
        finally:
            for connection in idle:
                connection.close()
        deadline = time.monotonic() + 5
        while True:
            response, _ = self.get('/')
            if response.status == 200 or time.monotonic() > deadline:
                break
            time.sleep(0.1)
        self.assertEqual(response.status, 200)


class ZippedCopiesTest(unittest.TestCase):
    """The server's compressed copies stay within their limit however often the files
    change while it runs."""

    def test_a_changed_file_replaces_its_copy_and_the_whole_stays_bounded(self):
        server = runpy.run_path(SERVER, run_name='web_serve')  # its code, without serving
        folder = tempfile.mkdtemp(prefix='zipped-')
        copies = server['ZippedCopies'](limit=20000)
        path = os.path.join(folder, 'game.wasm')
        for build in range(50):  # fifty rebuilds of one file
            with open(path, 'wb') as f:
                f.write(os.urandom(4000) + bytes(build))
            os.utime(path, ns=(build * 10**9, build * 10**9))
            body = copies.get(path, os.stat(path))
            self.assertEqual(gzip.decompress(body)[4000:], bytes(build))
        self.assertLess(copies.size(), 4200)
        for name in range(20):  # more files than the limit holds
            other = os.path.join(folder, 'file%d.js' % name)
            with open(other, 'wb') as f:
                f.write(os.urandom(3000))
            copies.get(other, os.stat(other))
            self.assertLessEqual(copies.size(), 20000)


if __name__ == '__main__':
    unittest.main()
