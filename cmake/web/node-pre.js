// Runs at the top of every program linked to run under node (the tests, the command-line
// tools), before emscripten's own loader.
if (typeof process === 'object' && process.versions && process.versions.node) {
  // Node's fetch takes no file paths: without it the loader reads the .wasm from disk.
  delete globalThis.fetch;
  // The program sees node's environment (the tests' STRETCHER_SOURCE_DIR, HOME, TMPDIR and
  // XDG_DATA_HOME) instead of emscripten's made-up one; ENV exists only in programs that
  // read their environment.
  Module['preRun'] = [].concat(Module['preRun'] || [], function () {
    if (typeof ENV === 'object') Object.assign(ENV, process.env);
  });
}
