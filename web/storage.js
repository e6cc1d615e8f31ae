// The preference folder kept in the browser's storage, linked into the page's program
// (--pre-js). The game writes its preference file under $XDG_DATA_HOME, which here is a
// folder of emscripten's IDBFS: files in memory, copied to IndexedDB on request. It is
// read back from IndexedDB before main runs, copied out after every write of the store
// (engine/prefs asks through Module.persistStorage) and once more when the page is hidden
// or closed, so the level index survives a reload and a closed tab. Where IndexedDB is
// refused (a private window, storage turned off) the game plays on with what it has in
// memory, and says so once.
(function () {
  var folder = '/data';
  var syncing = false;  // IDBFS copies the whole folder; one copy at a time
  var again = false;    // a write came while a copy was running
  var broken = false;

  function complain(what, error) {
    if (broken) return;
    broken = true;
    err('stretcher-run: the browser\'s storage ' + what + ' (' + error +
        '); progress is kept for this visit only');
  }

  Module['preRun'] = [].concat(Module['preRun'] || [], function () {
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
    ENV['XDG_DATA_HOME'] = folder;
    addRunDependency('storage');
    FS.syncfs(true, function (error) {
      if (error) complain('cannot be read', error);
      removeRunDependency('storage');
    });
  });

  Module['persistStorage'] = function () {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) complain('cannot be written', error);
      if (again) {
        again = false;
        Module['persistStorage']();
      }
    });
  };

  addEventListener('pagehide', function () {
    if (runtimeInitialized) Module['persistStorage']();
  });
})();
