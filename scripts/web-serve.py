#!/usr/bin/env python3
"""Serves the web build's page folder over HTTP, for a browser on this machine or, with
--lan, for a phone on the same network.

    web-serve.py FOLDER [--host ADDRESS] [--port N] [--quiet]

Binds only the address asked for (127.0.0.1 unless told otherwise); --port 0 takes a free
port. Prints "serving http://ADDRESS:PORT/" once it listens (and, on 0.0.0.0, the
addresses a phone on the network reaches it at). Files go out with their
right types (application/wasm for .wasm, which browsers need to compile it while it
downloads), gzip-compressed when the browser takes it (.wasm, .data, .js, .html and the
rest but the PNGs), and with "no-cache", so that a new build is never hidden behind an
old copy (the page's service worker keeps the offline one). Folders are not listed.
"""
import argparse
import datetime
import email.utils
import gzip
import http.server
import os
import subprocess
import sys
import threading

TYPES = {
    '.wasm': 'application/wasm',
    '.js': 'text/javascript',
    '.html': 'text/html; charset=utf-8',
    '.webmanifest': 'application/manifest+json',
    '.json': 'application/json',
    '.data': 'application/octet-stream',
    '.png': 'image/png',
}
COMPRESSED = {'.wasm', '.js', '.html', '.webmanifest', '.json', '.data'}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES)
    quiet = False
    _zipped = {}  # (path, size, mtime) -> gzip bytes: each file is compressed once
    _lock = threading.Lock()

    def list_directory(self, path):
        self.send_error(404, 'No listing')
        return None

    def end_headers(self):
        self.send_header('Cache-Control', 'no-cache')
        self.send_header('X-Content-Type-Options', 'nosniff')
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            index = os.path.join(path, 'index.html')
            if not self.path.split('?', 1)[0].endswith('/') or not os.path.isfile(index):
                return super().send_head()  # the redirect to the folder with its slash, or a 404
            path = index
        extension = os.path.splitext(path)[1]
        accepts = self.headers.get('Accept-Encoding', '')
        if extension not in COMPRESSED or 'gzip' not in accepts or not os.path.isfile(path):
            return super().send_head()
        try:
            info = os.stat(path)
            if self._unchanged_since_asked(info):
                self.send_response(304)
                self.end_headers()
                return None
            key = (path, info.st_size, info.st_mtime_ns)
            with self._lock:
                body = self._zipped.get(key)
            if body is None:
                with open(path, 'rb') as f:
                    body = gzip.compress(f.read(), 9)
                with self._lock:
                    self._zipped[key] = body
        except OSError:
            return super().send_head()
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        self.send_header('Content-Encoding', 'gzip')
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Last-Modified', self.date_time_string(int(info.st_mtime)))
        self.end_headers()
        if self.command == 'HEAD':
            return None
        self.wfile.write(body)
        self._sent += len(body)
        return None

    def _unchanged_since_asked(self, info):
        """A conditional request (If-Modified-Since) for a file not changed since: the
        browser's copy is good (its service worker revalidates every file this way)."""
        asked = self.headers.get('If-Modified-Since')
        if not asked or self.headers.get('If-None-Match'):
            return False
        try:
            since = email.utils.parsedate_to_datetime(asked)
        except (TypeError, ValueError, IndexError, OverflowError):
            return False
        if since.tzinfo is None:
            since = since.replace(tzinfo=datetime.timezone.utc)
        modified = datetime.datetime.fromtimestamp(int(info.st_mtime), datetime.timezone.utc)
        return modified <= since

    # One line a request once its answer is sent, with the bytes of its body (compressed
    # as sent): what a visit downloads can be read off the log.
    def do_GET(self):
        self._code, self._sent = None, 0
        super().do_GET()
        self._log_sent()

    def do_HEAD(self):
        self._code, self._sent = None, 0
        super().do_HEAD()
        self._log_sent()

    def log_request(self, code='-', size='-'):
        self._code = code

    def copyfile(self, source, outputfile):
        while True:
            chunk = source.read(1 << 16)
            if not chunk:
                return
            outputfile.write(chunk)
            self._sent += len(chunk)

    def _log_sent(self):
        if self._code is not None:
            code = self._code.value if hasattr(self._code, 'value') else self._code
            self.log_message('"%s" %s %d', self.requestline, code, self._sent)

    def log_message(self, format, *args):
        if not self.quiet:
            super().log_message(format, *args)


def lan_addresses():
    """This machine's IPv4 addresses, as `hostname -I` lists them."""
    try:
        listed = subprocess.run(['hostname', '-I'], capture_output=True, text=True, timeout=5).stdout
    except (OSError, subprocess.SubprocessError):
        return []
    return [a for a in listed.split() if ':' not in a]


def main():
    parser = argparse.ArgumentParser(description='Serve the web build on one address.')
    parser.add_argument('folder')
    parser.add_argument('--host', default='127.0.0.1',
                        help='the address to listen on (default 127.0.0.1; 0.0.0.0 for every one)')
    parser.add_argument('--port', type=int, default=8080, help='0 takes a free one')
    parser.add_argument('--quiet', action='store_true', help='no line a request')
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.folder, 'index.html')):
        sys.exit('web-serve: no index.html in %s: build the web version first (scripts/web.sh)' % args.folder)

    Handler.quiet = args.quiet
    handler = lambda *a, **k: Handler(*a, directory=args.folder, **k)
    try:
        server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    except OSError as e:
        sys.exit('web-serve: cannot listen on %s port %d (%s); --port takes another' %
                 (args.host, args.port, e.strerror))
    server.daemon_threads = True
    host, port = server.server_address[:2]
    print('serving http://%s:%d/' % (host, port), flush=True)
    if host == '0.0.0.0':
        addresses = [a for a in lan_addresses() if a != '127.0.0.1']
        print('  from this network: ' + (', '.join('http://%s:%d/' % (a, port) for a in addresses)
                                         or "this machine's address, port %d" % port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == '__main__':
    main()
