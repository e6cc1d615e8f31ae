#!/usr/bin/env python3
"""scripts/web-serve.py as a browser meets it: what it answers each request of a small page
with, and where it listens."""
import gzip
import http.client
import os
import subprocess
import sys
import tempfile
import time
import unittest

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'web-serve.py')
WASM = b'\0asm\1\0\0\0' + bytes(range(256)) * 64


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
        with open(os.path.join(os.path.dirname(cls.folder), 'outside.txt'), 'w') as f:
            f.write('not to be served')
        cls.server = subprocess.Popen([sys.executable, SERVER, cls.folder, '--port', '0', '--quiet'],
                                      stdout=subprocess.PIPE, text=True)
        cls.line = cls.server.stdout.readline().strip()
        cls.port = int(cls.line.rsplit(':', 1)[1].rstrip('/'))

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(timeout=10)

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

    def test_a_copy_checked_again_is_not_sent_again(self):
        for path, zipped in (('/game.wasm', True), ('/game.wasm', False), ('/icons/icon.png', False)):
            with self.subTest(path=path, gzip=zipped):
                headers = {'Accept-Encoding': 'gzip'} if zipped else {}
                first, _ = self.get(path, **headers)
                modified = first.getheader('Last-Modified')
                again, data = self.get(path, **dict(headers, **{'If-Modified-Since': modified}))
                self.assertEqual((again.status, data), (304, b''))
                older = 'Thu, 01 Jan 1998 00:00:00 GMT'
                changed, data = self.get(path, **dict(headers, **{'If-Modified-Since': older}))
                self.assertEqual(changed.status, 200)

    def test_lists_no_folder_and_serves_nothing_outside_it(self):
        for path in ('/empty/', '/icons/', '/../outside.txt', '/%2e%2e/outside.txt'):
            with self.subTest(path=path):
                response, data = self.get(path)
                self.assertEqual(response.status, 404)
                self.assertNotIn(b'not to be served', data)
                self.assertNotIn(b'.keep', data)


if __name__ == '__main__':
    unittest.main()
