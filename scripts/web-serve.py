#!/usr/bin/env python3
"""Serves the web build's page folder over HTTP, for a browser on this machine or, with
--lan, for a phone on the same network.

    web-serve.py FOLDER [--host ADDRESS] [--port N] [--quiet] [--read-timeout S]
                 [--max-connections N]

Binds only the address asked for (127.0.0.1 unless told otherwise); --port 0 takes a free
port. Prints "serving http://ADDRESS:PORT/" once it listens (and, on 0.0.0.0, the
addresses a phone on the network reaches it at). Files go out with their
right types (application/wasm for .wasm, which browsers need to compile it while it
downloads), gzip-compressed when the browser takes it (.wasm, .data, .js, .html and the
rest but the PNGs), and with "no-cache" and an ETag of the file's size and modification
time to the nanosecond (Last-Modified has whole seconds, so a file changed within the
current second goes out without one), so that a new build is never hidden behind an old
copy (the page's service worker keeps the offline one). Folders are not listed.

It is open to a network with --lan, so it holds to what it serves and what it spends:
only files whose real path (every link resolved) lies inside the folder; a 400 for a
request it cannot read (no HTTP version, a NUL byte in the path); a read timeout, so that
idle and half-sent connections are closed; at most MAX_CONNECTIONS at once, the rest
refused with a 503; and compressed copies of at most ZIPPED_BYTES in all, the least
recently sent dropped first.
"""
import argparse
import collections
import datetime
import email.utils
import gzip
import http.server
import os
import stat
import subprocess
import sys
import threading
import time
import urllib.parse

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
READ_TIMEOUT = 10         # seconds a connection may wait for the rest of a request
MAX_CONNECTIONS = 64      # served at once; a browser opens six or so
ZIPPED_BYTES = 64 << 20   # compressed copies kept: the page is under 2 MB compressed


class ZippedCopies:
    """Each file's gzip bytes, compressed once per version of the file (its size and
    modification time), at most `limit` bytes in all: an old version goes when its file
    changes, and the least recently sent copies when the limit is reached."""

    def __init__(self, limit):
        self._limit = limit
        self._copies = collections.OrderedDict()  # path -> (size, mtime, bytes)
        self._bytes = 0
        self._lock = threading.Lock()

    def get(self, path, info):
        with self._lock:
            kept = self._copies.get(path)
            if kept and kept[:2] == (info.st_size, info.st_mtime_ns):
                self._copies.move_to_end(path)
                return kept[2]
        with open(path, 'rb') as f:
            body = gzip.compress(f.read(), 9)
        with self._lock:
            old = self._copies.pop(path, None)
            if old:
                self._bytes -= len(old[2])
            if len(body) <= self._limit:
                self._copies[path] = (info.st_size, info.st_mtime_ns, body)
                self._bytes += len(body)
            while self._bytes > self._limit:
                _, dropped = self._copies.popitem(last=False)
                self._bytes -= len(dropped[2])
        return body

    def size(self):
        with self._lock:
            return self._bytes


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES)
    quiet = False
    _etag = None  # the version of the file being answered, for its ETag
    _fresh = False  # it changed within the current second: no Last-Modified
    _code = None
    timeout = READ_TIMEOUT  # on the socket: a read that waits longer ends the connection
    zipped = ZippedCopies(ZIPPED_BYTES)

    def list_directory(self, path):
        self.send_error(404, 'No listing')
        return None

    def parse_request(self):
        # A request line without a version would be HTTP/0.9, whose handler waits for
        # headers that never come; and a path with a NUL byte has no file.
        words = str(self.raw_requestline, 'iso-8859-1').split()
        if len(words) == 2 or '\0' in urllib.parse.unquote(words[1] if len(words) > 1 else ''):
            self.command = words[0] if words else None
            self.request_version = 'HTTP/1.0'
            self.close_connection = True
            self.requestline = str(self.raw_requestline, 'iso-8859-1').rstrip('\r\n')
            self.send_error(400, 'Malformed request')
            return False
        return super().parse_request()

    def inside(self, path):
        """Whether the real path of `path`, with every link resolved, lies inside the
        folder: a link to elsewhere is not followed out of it."""
        root = os.path.realpath(self.directory)
        real = os.path.realpath(path)
        return real == root or real.startswith(root + os.sep)

    def end_headers(self):
        self.send_header('Cache-Control', 'no-cache')
        self.send_header('X-Content-Type-Options', 'nosniff')
        if self._etag and isinstance(self._code, int) and self._code in (200, 304):
            self.send_header('ETag', self._etag)
        super().end_headers()

    def send_header(self, keyword, value):
        # A file changed within the current second could change again within it, and
        # Last-Modified has whole seconds (a service worker's check for a new build asks by
        # it alone): such a file goes out without one, checked by its ETag instead.
        if keyword.lower() != 'last-modified' or not self._fresh:
            super().send_header(keyword, value)

    def send_head(self):
        self._etag = None
        self._fresh = False
        path = self.translate_path(self.path)
        if not self.inside(path):
            self.send_error(404, 'File not found')
            return None
        if os.path.isdir(path):
            index = os.path.join(path, 'index.html')
            if not self.path.split('?', 1)[0].endswith('/') or not os.path.isfile(index):
                return super().send_head()  # the redirect to the folder with its slash, or a 404
            path = index
        try:
            info = os.stat(path)
        except OSError:
            return super().send_head()  # its 404
        extension = os.path.splitext(path)[1]
        zipped = (extension in COMPRESSED and 'gzip' in self.headers.get('Accept-Encoding', '')
                  and stat.S_ISREG(info.st_mode))
        # The file's version: its size and modification time to the nanosecond.
        self._etag = '"%x-%x%s"' % (info.st_size, info.st_mtime_ns, '-gzip' if zipped else '')
        self._fresh = int(info.st_mtime) >= int(time.time())
        asked = self.headers.get('If-None-Match')
        if asked is not None and (asked.strip() == '*' or self._etag in [t.strip() for t in asked.split(',')]):
            self.send_response(304)
            self.end_headers()
            return None
        if not zipped:
            return super().send_head()
        try:
            if self._unchanged_since_asked(info):
                self.send_response(304)
                self.end_headers()
                return None
            body = self.zipped.get(path, info)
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
        """A conditional request (If-Modified-Since, without If-None-Match) for a file not
        changed since: the browser's copy is good."""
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
        self._code, self._sent, self._etag = None, 0, None
        super().do_GET()
        self._log_sent()

    def do_HEAD(self):
        self._code, self._sent, self._etag = None, 0, None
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


class Server(http.server.ThreadingHTTPServer):
    """A thread a connection, at most MAX_CONNECTIONS of them; one more is answered 503
    and closed at once."""
    daemon_threads = True
    max_connections = MAX_CONNECTIONS

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self._slots = threading.BoundedSemaphore(self.max_connections)

    def process_request(self, request, client_address):
        if not self._slots.acquire(blocking=False):
            try:
                request.sendall(b'HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n'
                                b'Connection: close\r\n\r\n')
            except OSError:
                pass
            self.shutdown_request(request)
            return
        try:
            super().process_request(request, client_address)
        except Exception:
            self._slots.release()
            raise

    def process_request_thread(self, request, client_address):
        try:
            super().process_request_thread(request, client_address)
        finally:
            self._slots.release()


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
    parser.add_argument('--read-timeout', type=float, default=READ_TIMEOUT,
                        help='seconds a connection may wait for the rest of a request (default %(default)s)')
    parser.add_argument('--max-connections', type=int, default=MAX_CONNECTIONS,
                        help='connections served at once (default %(default)s)')
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.folder, 'index.html')):
        sys.exit('web-serve: no index.html in %s: build the web version first (scripts/web.sh)' % args.folder)

    Handler.quiet = args.quiet
    Handler.timeout = args.read_timeout
    Server.max_connections = args.max_connections
    handler = lambda *a, **k: Handler(*a, directory=args.folder, **k)
    try:
        server = Server((args.host, args.port), handler)
    except OSError as e:
        sys.exit('web-serve: cannot listen on %s port %d (%s); --port takes another' %
                 (args.host, args.port, e.strerror))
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
