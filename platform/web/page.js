// The game's page script, put in front of the game's JavaScript (emcc --pre-js).
//
// - The save folder (/slotgame-save, handed to the game as --data-dir) is the
//   browser's IndexedDB storage (IDBFS). It is read back before main() runs:
//   main waits on a run dependency until the copy is in, so the game never
//   reads a save that is not there yet and nothing in it blocks.
// - copySave() copies the folder to IndexedDB. The game calls it after every
//   commit of its save; calls during a copy start one more when it ends, so
//   the last commit is always copied. The page copies again when it is hidden
//   or closed (after the game saved what it keeps in memory).
// - Persistent storage is asked for, so the browser does not evict the save.
// - Sound: browsers hold the audio until the player acts; it resumes on the
//   first click, tap or key.
// - window.slotgame: a read-only view for the browser test (balance, owed,
//   roundOpen, scene, dailyCollectedDay, frames, saveCopies, saveIdle); null
//   values until the game runs.
var slotgamePage = (function () {
  var folder = '/slotgame-save';
  var page = {
    running: false,
    copying: false,
    copyAgain: false,
    copies: 0,
    failures: 0,
  };

  function log(text) {
    console.log('SAVE: ' + text);
  }

  page.copySave = function () {
    if (page.copying) {
      page.copyAgain = true;
      return;
    }
    page.copying = true;
    FS.syncfs(false, function (error) {
      page.copying = false;
      if (error) {
        page.failures++;
        log('copying the save to the browser storage failed (' + error + ')');
      } else {
        page.copies++;
      }
      if (page.copyAgain) {
        page.copyAgain = false;
        page.copySave();
      }
    });
  };

  page.started = function () {
    page.running = true;
  };

  // Hidden or closed: the game saves what it holds in memory (the commit
  // listener then copies), and one more copy starts in any case.
  function saveForLeaving() {
    if (!page.running) return;
    Module['_slotgame_save_now']();
    page.copySave();
  }

  function mountSave() {
    try {
      FS.mkdir(folder);
    } catch (e) {
      // already there
    }
    FS.mount(IDBFS, {}, folder);
    addRunDependency('slotgame-save');
    FS.syncfs(true, function (error) {
      if (error) log('the save could not be read from the browser storage (' + error + '); a new game begins');
      removeRunDependency('slotgame-save');
    });
    if (navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().then(function (granted) {
        log(granted ? 'the browser keeps the save' : 'the browser may clear the save when space runs low');
      });
    }
  }

  function resumeSound() {
    var sdl = Module['SDL2'];
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }

  function number(f) {
    return page.running ? Number(Module[f]()) : null;
  }

  window.slotgame = Object.freeze({
    get balance() { return number('_slotgame_balance'); },
    get owed() { return number('_slotgame_owed'); },
    get roundOpen() { return page.running ? Module['_slotgame_round_open']() !== 0 : null; },
    get scene() { return page.running ? UTF8ToString(Module['_slotgame_scene']()) : null; },
    get dailyCollectedDay() { return number('_slotgame_daily_collected_day'); },
    get frames() { return number('_slotgame_frames'); },
    get saveCopies() { return page.copies; },
    get saveIdle() { return !page.copying && !page.copyAgain; },
  });

  window.addEventListener('pagehide', saveForLeaving);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') saveForLeaving();
  });
  ['pointerdown', 'touchend', 'keydown'].forEach(function (type) {
    document.addEventListener(type, resumeSound, true);
  });

  if (!Module['preRun']) Module['preRun'] = [];
  else if (typeof Module['preRun'] === 'function') Module['preRun'] = [Module['preRun']];
  Module['preRun'].push(mountSave);
  Module['arguments'] = (Module['arguments'] || []).concat(['--data-dir', folder]);
  return page;
})();
Module['slotgamePage'] = slotgamePage;
