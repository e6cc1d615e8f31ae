#pragma once

#include <memory>

class PlaySession;

// Runs the game's frames until it is over. On the desktop a loop that steps and waits, and
// returns the exit status. In a page the browser owns the loop: the session is handed to
// its animation frames, one step each, and this returns at once (the page lives on after
// main returns); a session that ends there is dropped and says so on stdout.
int RunMainLoop(std::unique_ptr<PlaySession> session);

// True in a browser's page (the web build outside node): there the game has no headless
// fallback, since a page that played the autoplay would stand frozen until it was done.
bool RunsInPage();
