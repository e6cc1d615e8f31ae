#!/usr/bin/env python3
"""A whole game in the browser, as a player on a phone plays it: the web build's page
served on 127.0.0.1 and opened in headless Chromium at a phone's 540 x 960, touch only.

It waits for the game's ready line and takes the start screen; turned to landscape, on a
denser screen and inside a notch's insets the canvas follows (its CSS size times the pixel
ratio) and the game draws it. Then it taps START with a finger.
Its sound (Chromium with --autoplay-policy=document-user-activation-required, which holds an
audio context until a gesture) is suspended before that first tap and running after it;
hiding the page suspends it. The game's buttons, on the start screen and on the settings
screen a gear opens, measure at least 48 CSS pixels at a phone's 390 x 844, and the start screen's in landscape. A run under way
asks the page to keep the screen on; the pause and the game-over screen let it dim.
As the run begins the page is hidden and shown again, which pauses the game: the picture
stands still until Escape resumes it. Then it swipes left and right and takes the run;
the start screen and the run must be pictures of the game and differ. At
the finish the next level is stored: a reload, and a new tab after the old one closed,
both start on it, read from the browser's storage. Last, with the server gone, the page
still loads and plays from its offline copy. Nothing the page prints may name an error or
a failure.

    GameInBrowser.py PAGE_FOLDER WORK_FOLDER

Exits 0 when all holds, 1 with the reason when something does not, 77 (skipped) when
there is no Chromium or no python3-websocket. The screenshots stay in WORK_FOLDER.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

try:
    import devtools
except ImportError as e:
    print('skipped: %s (apt-get install python3-websocket, and run it with /usr/bin/python3)' % e)
    sys.exit(77)
import pictures

WIDTH, HEIGHT = 540, 960
# CSS pixels from the top-left (the overlay's 1080 x 1920 at half size): START sits a fifth
# of the way up the screen.
START = (270, 768)
TIMEOUT = 60


def check_picture(path, what, size=(WIDTH, HEIGHT)):
    picture = pictures.read_png(path)
    if (picture.width, picture.height) != size:
        raise devtools.Failure('%s is %dx%d, not the %dx%d screen' % ((path, picture.width, picture.height) + size))
    blank = pictures.describe_blank(picture)
    if blank:
        raise devtools.Failure('the %s is no picture of the game (%s): %s' % (what, blank, path))
    return picture


def hide_and_show(tab):
    """What the browser does when the player switches away and comes back: the page is
    hidden, then shown again. Returns the sound's state while it was hidden."""
    return tab.evaluate('''(() => {
      const as = (hidden) => {
        Object.defineProperty(document, 'hidden', {value: hidden, configurable: true});
        Object.defineProperty(document, 'visibilityState', {value: hidden ? 'hidden' : 'visible', configurable: true});
        document.dispatchEvent(new Event('visibilitychange'));
      };
      as(true);
      return new Promise((done) => setTimeout(() => {
        const state = Module.SDL2.audioContext.state;
        as(false);
        done(state);
      }, 200));
    })()''')


# The state of the game's audio context ("suspended", "running"), or None without one.
AUDIO_STATE = "(Module.SDL2 && Module.SDL2.audioContext) ? Module.SDL2.audioContext.state : null"


def wait_for_sound(tab, state):
    devtools.wait_until('the sound ' + state, lambda: tab.evaluate(AUDIO_STATE) == state, TIMEOUT)


def buttons(tab):
    """The shown buttons of the game, in CSS pixels: (name, left, top, width, height)."""
    ratio = tab.evaluate('devicePixelRatio')
    found = tab.evaluate('JSON.parse(UTF8ToString(_stretcher_buttons()))')
    return [(name, x / ratio, y / ratio, w / ratio, h / ratio) for name, x, y, w, h in found]


def check_buttons(tab, where, smallest=48):
    shown = buttons(tab)
    if not shown:
        raise devtools.Failure('no buttons on the %s' % where)
    small = [b for b in shown if min(b[3], b[4]) < smallest]
    if small:
        raise devtools.Failure('on the %s, %s' % (where, ', '.join(
            '"%s" is %.0f x %.0f CSS px, under %d' % (b[0], b[3], b[4], smallest) for b in small)))
    return shown


def tap_button(tab, name):
    for b in buttons(tab):
        if b[0] == name:
            tab.tap(b[1] + b[3] / 2, b[2] + b[4] / 2)
            return
    raise devtools.Failure('no button "%s" is shown' % name)


def press_escape(tab):
    for kind in ('keyDown', 'keyUp'):
        tab.call('Input.dispatchKeyEvent', {'type': kind, 'key': 'Escape', 'code': 'Escape',
                                            'windowsVirtualKeyCode': 27, 'nativeVirtualKeyCode': 27})


def check_quiet(tab):
    """Nothing the page printed says that something failed (the program's errors, a .wasm
    that the browser could not compile as it downloaded, the storage refused)."""
    tab.poll()
    bad = [line for line in tab.lines if 'error' in line.lower() or 'failed' in line.lower()]
    if bad:
        raise devtools.Failure('the page printed: %s' % bad[0])


def open_tab(browser, tabs):
    tabs.append(browser.open_tab(WIDTH, HEIGHT))
    return tabs[-1]


def wait_for_game(tab, level):
    """Waits for the first frame and the level's ready line ('Level 1 "First Call" is
    ready, holding 9 casualties'), which must name the level expected."""
    tab.wait_for_line('first frame drawn', TIMEOUT)
    ready = tab.lines[tab.wait_for_line('" is ready', TIMEOUT)]
    if not ready.startswith('Level %d "' % level):
        raise devtools.Failure('the game started on the wrong level: "%s", expected level %d' % (ready, level))


def stored_prefs(tab):
    return tab.evaluate("FS.analyzePath('/data/stretcher-run/prefs.json').exists ? "
                        "FS.readFile('/data/stretcher-run/prefs.json', {encoding: 'utf8'}) : ''")


def play(work, server, browser, tabs):
    tab = open_tab(browser, tabs)
    tab.navigate(server.url)
    wait_for_game(tab, 0)
    time.sleep(0.5)  # the start screen's clouds and sea move on a little
    start = check_picture(tab.screenshot(os.path.join(work, 'start.png')), 'start screen')

    # The picture follows the screen: turned to landscape, on a denser screen and back
    # (the pixel ratio alone), and inside a notch's and a home bar's insets (the canvas's box
    # alone), the canvas holds its CSS size times the pixel ratio, and the game draws it.
    screens = [
        # CSS width, height, pixel ratio, insets (top, right, bottom, left), picture
        (HEIGHT, WIDTH, 1, (0, 0, 0, 0), 'landscape'),
        (WIDTH, HEIGHT, 2, (0, 0, 0, 0), 'dense'),
        (WIDTH, HEIGHT, 1, (0, 0, 0, 0), None),
        (WIDTH, HEIGHT, 1, (44, 0, 34, 0), 'insets'),
        (WIDTH, HEIGHT, 1, (0, 0, 0, 0), None),
    ]
    canvas = "(c => [c.width, c.height, c.getBoundingClientRect().top])(document.getElementById('canvas'))"
    for width, height, scale, (top, right, bottom, left), name in screens:
        tab.set_screen(width, height, scale)
        tab.set_safe_area(top, right, bottom, left)
        wanted = [round((width - left - right) * scale), round((height - top - bottom) * scale), top]
        devtools.wait_until('a canvas of %dx%d at %d px from the top' % tuple(wanted),
                            lambda: tab.evaluate(canvas) == wanted, TIMEOUT)
        if name:
            time.sleep(0.3)
            check_picture(tab.screenshot(os.path.join(work, name + '.png')), name + ' start screen',
                          size=(round(width * scale), round(height * scale)))

    # No gesture yet: the browser holds the sound back.
    if tab.evaluate(AUDIO_STATE) != 'suspended':
        raise devtools.Failure('the sound is %s before the first tap, not suspended' % tab.evaluate(AUDIO_STATE))
    # A phone's buttons: at 390 x 844 and turned to landscape every one is a finger's width.
    tab.set_screen(390, 844, 1)
    devtools.wait_until('the canvas at 390 x 844', lambda: tab.evaluate(canvas)[:2] == [390, 844], TIMEOUT)
    time.sleep(0.3)
    check_buttons(tab, 'start screen at 390 x 844')
    tap_button(tab, 'Settings Button')
    devtools.wait_until('the settings screen', lambda: any(b[0] == 'Back Button' for b in buttons(tab)), TIMEOUT)
    time.sleep(0.3)
    check_picture(tab.screenshot(os.path.join(work, 'settings.png')), 'settings screen', size=(390, 844))
    check_buttons(tab, 'settings screen at 390 x 844')
    tap_button(tab, 'Back Button')
    devtools.wait_until('the settings screen closed', lambda: not any(b[0] == 'Back Button' for b in buttons(tab)),
                        TIMEOUT)
    tab.set_screen(844, 390, 1)
    devtools.wait_until('the canvas at 844 x 390', lambda: tab.evaluate(canvas)[:2] == [844, 390], TIMEOUT)
    time.sleep(0.3)
    shown = check_buttons(tab, 'start screen at 844 x 390')
    print('buttons in landscape at 844 x 390 (CSS px): ' + ', '.join('%s %.0f x %.0f' % (b[0], b[3], b[4]) for b in shown))
    tap_button(tab, 'Settings Button')
    devtools.wait_until('the settings screen', lambda: any(b[0] == 'Back Button' for b in buttons(tab)), TIMEOUT)
    time.sleep(0.3)
    tab.screenshot(os.path.join(work, 'settings-landscape.png'))
    print('settings in landscape (CSS px): ' + ', '.join('%s %.0f x %.0f' % (b[0], b[3], b[4]) for b in buttons(tab)))
    tap_button(tab, 'Back Button')
    devtools.wait_until('the settings screen closed', lambda: not any(b[0] == 'Back Button' for b in buttons(tab)),
                        TIMEOUT)
    tab.set_screen(WIDTH, HEIGHT, 1)
    devtools.wait_until('the canvas back at %d x %d' % (WIDTH, HEIGHT),
                        lambda: tab.evaluate(canvas)[:2] == [WIDTH, HEIGHT], TIMEOUT)
    # The taps on the settings were the first gestures: the sound runs now.
    wait_for_sound(tab, 'running')

    # What the game asks of the screen's wake lock, in order.
    tab.evaluate("(() => { const keep = Module.keepScreenOn; window.awakeAsked = [];"
                 " Module.keepScreenOn = (on) => { window.awakeAsked.push(on); keep(on); }; return true; })()")
    tab.tap(*START)
    tab.wait_for_line('Run next', TIMEOUT)  # the opening drive hands the run to the player
    if tab.evaluate('window.awakeAsked') != [True]:
        raise devtools.Failure('a run under way asked the screen to stay on as %s, not [true]' %
                               tab.evaluate('window.awakeAsked'))

    # Switching away pauses the game at once: while it is paused the picture stands still
    # (however long the screenshots take), until Escape resumes it.
    hidden = hide_and_show(tab)
    if hidden != 'suspended':
        raise devtools.Failure('hiding the page left the sound %s, not suspended' % hidden)
    time.sleep(0.5)
    paused = pictures.read_png(tab.screenshot(os.path.join(work, 'paused.png')))
    time.sleep(0.7)
    still = pictures.read_png(tab.screenshot(os.path.join(work, 'paused-later.png')))
    moved = pictures.changed_fraction(paused, still, tolerance=2)
    if moved > 0.001:
        raise devtools.Failure('the game went on while the page was hidden (%.2f%% of the pixels moved)' % (100 * moved))
    press_escape(tab)
    wait_for_sound(tab, 'running')  # shown again, the sound comes back

    time.sleep(0.3)
    tab.swipe(300, 600, 170, 600)
    time.sleep(0.6)
    run = check_picture(tab.screenshot(os.path.join(work, 'run.png')), 'run')
    changed = pictures.changed_fraction(start, run)
    if changed < 0.2:
        raise devtools.Failure('the run looks like the start screen (%.1f%% of the pixels changed)' % (100 * changed))
    # Unpaused, the same wait shows a moving picture.
    later = pictures.read_png(tab.screenshot(os.path.join(work, 'run-later.png')))
    if pictures.changed_fraction(run, later, tolerance=2) < 0.01:
        raise devtools.Failure('the run stands still after Escape resumed it')
    tab.swipe(200, 600, 380, 600)

    tab.wait_for_line('Game over on level 0', 120)
    check_quiet(tab)
    # On, off for the pause, on again, off at the game-over screen.
    devtools.wait_until('the screen let dim at the game-over screen',
                        lambda: tab.evaluate('window.awakeAsked') == [True, False, True, False], TIMEOUT)
    # The store is copied to the browser's storage after its write; give the copy a moment.
    devtools.wait_until('the next level in the stored preferences',
                        lambda: '"levelIndex": 1' in stored_prefs(tab), TIMEOUT)

    tab.reload()
    wait_for_game(tab, 1)
    print('after a reload: %s' % stored_prefs(tab).strip().replace('\n', ' '))
    check_quiet(tab)
    # Offline play needs the worker in charge of the page with the build in its cache.
    tab.evaluate('navigator.serviceWorker.ready.then(() => true)')
    tab.close()

    tab = open_tab(browser, tabs)
    tab.navigate(server.url)
    wait_for_game(tab, 1)
    check_quiet(tab)
    tab.close()


def offline(work, server, browser, tabs):
    server.stop()
    tab = open_tab(browser, tabs)
    tab.navigate(server.url)
    wait_for_game(tab, 1)
    time.sleep(0.3)
    check_picture(tab.screenshot(os.path.join(work, 'offline.png')), 'start screen played offline')
    check_quiet(tab)
    tab.close()


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    page, work = sys.argv[1], sys.argv[2]
    devtools.prepare(page, work)
    server = devtools.Server(page, os.path.join(work, 'server.log'))
    browser = None
    tabs = []
    try:
        browser = devtools.Browser(work, WIDTH, HEIGHT,
                                   extra_flags=['--autoplay-policy=document-user-activation-required'])
        play(work, server, browser, tabs)
        offline(work, server, browser, tabs)
    except devtools.Failure as failure:
        print('GameInBrowser: %s' % failure, file=sys.stderr)
        if tabs:
            print('--- the page printed:\n' + '\n'.join(tabs[-1].lines), file=sys.stderr)
        return 1
    finally:
        if browser:
            browser.stop()
        server.stop()
    print('played a game in the browser with touch (the sound held until the first tap, running '
          'after it and suspended while hidden; every button 48 CSS px or more at 390 x 844 and in landscape), '
          'paused it by hiding the page, restarted into '
          'the next level from the stored index after a reload and in a new tab, and loaded it '
          'offline; screenshots in %s' % work)
    return 0


if __name__ == '__main__':
    sys.exit(main())
