#!/usr/bin/env python3
"""A new build reaches a player who keeps the page's offline copy: on their next visit or
the one after, the page plays the new build, and the old copy is gone.

Two builds, the second made from the first without compiling: a copy of the page folder
with one byte of the packed content changed (the first level's name, "Warm-up" to
"Warm-uP") and its service worker written again (cmake/web/WritePage.cmake), as the build
writes it. The player visits the first build, which the service worker keeps; the server
then serves the second; each later visit opens a new tab, waits for the game's ready line
(which names the level) and for the page's check for a new version, and stays until the
service worker has nothing left to install. The first build's files are dated as just
built, as on a machine that builds and visits at once.

    PageUpdate.py PAGE_FOLDER WORK_FOLDER CMAKE WEB_SOURCE WRITE_PAGE_SCRIPT

Exits 0 when the second build arrives within two visits, 1 with the reason when it does
not, 77 (skipped) when there is no Chromium or no python3-websocket.
"""
import os
import shutil
import sys
import subprocess

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

try:
    import devtools
except ImportError as e:
    print('skipped: %s (apt-get install python3-websocket, and run it with /usr/bin/python3)' % e)
    sys.exit(77)

TIMEOUT = 60
OLD_NAME, NEW_NAME = b'"Warm-up"', b'"Warm-uP"'  # the same length: the packed offsets hold
CACHES = "caches.keys().then(names => names.filter(n => n.startsWith('stretcher-run-')))"
# True once the page's registration has no worker installing or waiting: an update the
# visit found is in charge, or there was none.
SETTLED = ("navigator.serviceWorker.getRegistration().then(r => !!r && !!r.active && "
           "!r.installing && !r.waiting)")


def visit(browser, url, number):
    """One visit: a new tab on the page until the game is ready and the service worker has
    settled. Returns the level's name in the ready line and the caches the page keeps."""
    tab = browser.open_tab()
    try:
        tab.navigate(url)
        tab.wait_for_line('first frame drawn', TIMEOUT)
        ready = tab.lines[tab.wait_for_line('" is ready', TIMEOUT)]
        tab.wait_for_line('checked for a new version', TIMEOUT)
        devtools.wait_until('the service worker to settle on visit %d' % number,
                            lambda: tab.evaluate(SETTLED), TIMEOUT)
        caches = tab.evaluate(CACHES)
        print('visit %d: %s; caches %s' % (number, ready, caches))
        return ready, caches
    finally:
        tab.close()


def as_just_built(site):
    """The copy's files dated now, as a build the player visits at once has them."""
    for name in os.listdir(site):
        path = os.path.join(site, name)
        if os.path.isfile(path):
            os.utime(path)


def second_build(site, cmake, web_source, write_page):
    """The site's build with one content byte changed and its service worker written again."""
    data_path = os.path.join(site, 'stretcher-run.data')
    with open(data_path, 'rb') as f:
        data = f.read()
    if data.count(OLD_NAME) < 1:
        raise devtools.Failure('the packed content has no %s to change' % OLD_NAME.decode())
    with open(data_path, 'wb') as f:
        f.write(data.replace(OLD_NAME, NEW_NAME))
    with open(os.path.join(site, 'sw.js')) as f:
        before = f.read()
    subprocess.run([cmake, '-DSOURCE=' + web_source, '-DOUT=' + site, '-P', write_page], check=True)
    with open(os.path.join(site, 'sw.js')) as f:
        if f.read() == before:
            raise devtools.Failure('the service worker was written again unchanged')


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    page, work, cmake, web_source, write_page = sys.argv[1:]
    devtools.prepare(page, work)
    site = os.path.join(work, 'site')
    shutil.copytree(page, site)
    as_just_built(site)
    server = devtools.Server(site, os.path.join(work, 'server.log'))
    browser = None
    try:
        browser = devtools.Browser(work)
        ready, first_caches = visit(browser, server.url, 1)
        if NEW_NAME.decode() in ready or len(first_caches) != 1:
            raise devtools.Failure('the first visit did not keep the first build: %s, caches %s'
                                   % (ready, first_caches))
        second_build(site, cmake, web_source, write_page)
        for number in (2, 3):
            ready, caches = visit(browser, server.url, number)
            if NEW_NAME.decode() in ready:
                if caches == first_caches or len(caches) != 1:
                    raise devtools.Failure('the second build plays, but the caches are %s' % caches)
                print('the second build reached the player on visit %d' % number)
                return 0
        raise devtools.Failure('two visits after the second build, the page still plays the first')
    except (devtools.Failure, subprocess.CalledProcessError) as failure:
        print('PageUpdate: %s' % failure, file=sys.stderr)
        return 1
    finally:
        if browser:
            browser.stop()
        server.stop()


if __name__ == '__main__':
    sys.exit(main())
