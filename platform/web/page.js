// The game's page script, put in front of the game's JavaScript (emcc --pre-js).
//
// - The save folder (/slotgame-save, handed to the game as --data-dir) is the
//   browser's IndexedDB storage (IDBFS). It is read back before main() runs:
//   main waits on a run dependency until the copy is in, so the game never
//   reads a save that is not there yet and nothing in it blocks.
// - copySave() copies the folder to IndexedDB. The game calls it after every
//   commit of its save; calls during a copy start one more when it ends, so
//   the last commit is always copied. When the browser refuses copies the
//   game tells the player (as a save the disk refused), and again when a
//   copy works after that. The page copies again when it is hidden
//   or closed (after the game saved what it keeps in memory).
// - Persistent storage is asked for, so the browser does not evict the save.
// - One game per save: every tab of this page on the same site shares the one
//   IndexedDB save, and each tab would copy its own folder over the other's
//   (the last copy wins, and coins won in the other tab are gone). Before the
//   save is read back the page takes the Web Lock 'slotgame-save' and holds it
//   while the page lives; when another tab holds it, the game does not start
//   and the page says so. Browsers without Web Locks start as before.
// - The end: when the player leaves the game, the page copies the save a last
//   time, lets go of the Web Lock and offers to play again (a page cannot
//   close its tab); a copy the browser refuses is told, with a retry.
// - Sound: browsers hold the audio until the player acts; it resumes on the
//   first click, tap or key.
// - window.slotgame: a read-only view for the browser test (balance, owed,
//   roundOpen, scene, dailyCollectedDay, frames, saveCopies, saveIdle,
//   saveLock, ended); null values until the game runs.
var slotgamePage = (function () {
  var folder = '/slotgame-save';
  var page = {
    running: false,
    saveLock: 'waiting', // then 'held', 'other-tab' or 'unsupported'
    copying: false,
    copyAgain: false,
    copies: 0,
    failures: 0,
    lastFailure: '', // the browser's own words for the last refused copy
    lastReason: '', // the same in the player's words, for the game's dialog
    toldFailing: false, // the game was last told that copies fail
    whenCopied: [], // callbacks for the end of the copies under way
    gameOver: false, // the player left the game
    releaseSave: null, // lets go of the Web Lock on the save
  };

  function log(text) {
    console.log('SAVE: ' + text);
  }

  // Why the browser refused a copy, as the game's "Saving failed" dialog says it.
  function reasonOf(error) {
    var name = error && error.name ? String(error.name) : '';
    if (name === 'QuotaExceededError') return "the browser's storage for this game is full";
    var said = error && error.message ? String(error.message) : String(error);
    said = said.replace(/[\s.]+$/, ''); // the dialog's sentence goes on after it
    if (name && name !== 'Error' && said.indexOf(name) !== 0) said = name + ': ' + said;
    if (said.length > 70) said = said.slice(0, 69) + '\u2026';
    return said ? 'the browser refused it (' + said + ')' : 'the browser refused it';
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
        page.lastFailure = String(error);
        page.lastReason = reasonOf(error);
        log('copying the save to the browser storage failed (' + error + ')');
      } else {
        page.copies++;
      }
      // The game tells the player once when copies start failing, and when one works again. Only
      // a running game is told, and what it was told last is what counts: a copy refused before
      // it ran is told by the first refused copy after, never as "saved again" out of nowhere.
      var failing = !!error;
      if (page.running && !page.gameOver && failing !== page.toldFailing) {
        page.toldFailing = failing;
        Module['_slotgame_browser_copy'](failing ? 0 : 1);
      }
      if (page.copyAgain) {
        page.copyAgain = false;
        page.copySave();
        return;
      }
      var waiting = page.whenCopied;
      page.whenCopied = [];
      waiting.forEach(function (callback) { callback(!error); });
    });
  };

  // Calls back once no copy is under way or due, with whether the last one
  // succeeded; starts a copy when none is (what the game last wrote is copied).
  function afterCopy(callback) {
    page.whenCopied.push(callback);
    if (!page.copying) page.copySave();
  }

  page.started = function () {
    page.running = true;
  };

  // Hidden or closed: the game saves what it holds in memory, and a commit
  // starts a copy through the listener. Without one, a copy starts here, so
  // the folder is copied whatever the game had to write, and copied once.
  function saveForLeaving() {
    if (!page.running || page.gameOver) return;
    Module['_slotgame_save_now']();
    if (!page.copying) page.copySave();
  }

  // Mounted once this tab holds the save (main waits on the run dependency).
  function mountSave() {
    try {
      FS.mkdir(folder);
    } catch (e) {
      // already there
    }
    FS.mount(IDBFS, {}, folder);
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

  // A message of the page over the game's place, in the game's night purple
  // and gold: a title, a line and one button.
  function showPanel(id, heading, line, buttonText, onPress) {
    if (!document.getElementById('page-panel-style')) {
      var style = document.createElement('style');
      style.id = 'page-panel-style';
      style.textContent = [
        '.page-panel { position: fixed; inset: 0; z-index: 10; display: flex; align-items: center;',
        '  justify-content: center; background: rgba(20, 8, 36, 0.78);',
        '  font-family: Lato, "DejaVu Sans", "Helvetica Neue", Arial, sans-serif; color: #fff; }',
        '.page-panel .panel { box-sizing: border-box; width: min(560px, 88vw); padding: 28px 34px 30px;',
        '  text-align: center; border-radius: 22px; background: linear-gradient(#4a1c80, #2a0f4a 60%, #1b0a30);',
        '  border: 3px solid #e8b84a; box-shadow: 0 0 0 3px #6b3d0c, 0 10px 34px rgba(0, 0, 0, 0.7); }',
        '.page-panel h1 { margin: 0 0 14px; font-size: 30px; font-weight: 900; letter-spacing: 0.5px; color: #ffd86b;',
        '  text-shadow: 0 2px 0 #8a4a0a, 0 0 12px rgba(255, 190, 60, 0.45); }',
        '.page-panel p { margin: 0 0 24px; font-size: 19px; line-height: 1.45; font-weight: bold;',
        '  text-shadow: 0 2px 3px #3a1160; }',
        '.page-panel button { font: inherit; font-size: 20px; font-weight: 900; color: #3a1160; cursor: pointer;',
        '  padding: 10px 42px; border-radius: 999px; border: 2px solid #fff1c2;',
        '  background: linear-gradient(#ffe9a3, #f5b82e 55%, #d9860f); box-shadow: 0 0 0 2px #6b3d0c, 0 4px 10px rgba(0, 0, 0, 0.5); }',
        '.page-panel button:hover { filter: brightness(1.08); }',
      ].join('\n');
      document.head.appendChild(style);
    }
    var old = document.getElementById(id);
    if (old) old.remove();
    var overlay = document.createElement('div');
    overlay.id = id;
    overlay.className = 'page-panel';
    overlay.setAttribute('role', 'alertdialog');
    overlay.setAttribute('aria-labelledby', id + '-title');
    var panel = document.createElement('div');
    panel.className = 'panel';
    var title = document.createElement('h1');
    title.id = id + '-title';
    title.textContent = heading;
    var text = document.createElement('p');
    text.textContent = line;
    var button = document.createElement('button');
    button.type = 'button';
    button.textContent = buttonText;
    button.addEventListener('click', onPress);
    panel.appendChild(title);
    panel.appendChild(text);
    panel.appendChild(button);
    overlay.appendChild(panel);
    document.body.appendChild(overlay);
    button.focus();
  }

  // A tab that does not start says why, over its loading screen.
  function showOtherTab() {
    showPanel('tab-lock', 'Already playing', 'The game is already open in another tab. Close it, then reload this page.',
              'Reload', function () { location.reload(); });
    hideLoadingProgress();
  }

  // The loading screen's bar and "Starting.." (they would not move again).
  function hideLoadingProgress() {
    ['bar', 'status'].forEach(function (id) {
      var element = document.getElementById(id);
      if (element) element.style.visibility = 'hidden';
    });
  }

  // The player left the game (its goodbye screen ran to the end). A page
  // cannot close its own tab: the last copy of the save is made, the save is
  // let go of, so another tab may take it, and the page offers to play again.
  // A copy the browser refuses is told, with a retry: closing the tab then
  // would lose what the last copy held.
  page.gameEnded = function () {
    if (page.gameOver) return;
    page.gameOver = true;
    // The game's last frame goes; its loading art comes back behind the message.
    var canvas = document.getElementById('canvas');
    if (canvas) canvas.classList.remove('shown');
    hideLoadingProgress();
    var loader = document.getElementById('loader');
    if (loader) loader.classList.remove('gone');
    function finish(copied) {
      if (!copied) {
        log('the last copy of the save failed: the page stays, with a retry');
        showPanel('game-ended', 'Not saved yet',
                  'This browser did not store your latest coins (' + page.lastFailure +
                  '). Keep this page open and try again.', 'Try again',
                  function () { afterCopy(finish); });
        return;
      }
      if (page.releaseSave) {
        page.releaseSave();
        page.releaseSave = null;
        page.saveLock = 'released';
      }
      log('the game has ended; the save is copied and let go of');
      showPanel('game-ended', 'See you soon!', 'Your coins are saved in this browser.', 'Play again',
                function () { location.reload(); });
    }
    afterCopy(finish);
  };

  // Takes the save for this tab, then reads it back and lets main run. The
  // lock is held by a promise that settles only when the game has ended and
  // its save is copied; else the browser frees it when the page goes (closed,
  // reloaded, navigated away).
  function takeSave() {
    addRunDependency('slotgame-save');
    if (!navigator.locks || !navigator.locks.request) {
      page.saveLock = 'unsupported';
      log('this browser has no Web Locks: the game starts, but a second tab of it could overwrite this save');
      mountSave();
      return;
    }
    navigator.locks.request('slotgame-save', { ifAvailable: true }, function (lock) {
      if (!lock) {
        page.saveLock = 'other-tab';
        log('the game is already open in another tab; this tab does not start');
        showOtherTab();
        return null;
      }
      page.saveLock = 'held';
      mountSave();
      // Held until the page goes, or until the game has ended and its save is copied.
      return new Promise(function (release) { page.releaseSave = release; });
    }).catch(function (error) {
      if (page.saveLock !== 'waiting') {
        log('holding the save for this tab failed (' + error + ')');
        return;
      }
      page.saveLock = 'unsupported';
      log('the Web Lock for the save was refused (' + error + '): the game starts without it');
      mountSave();
    });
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
    get saveLock() { return page.saveLock; },
    get ended() { return page.gameOver; },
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
  Module['preRun'].push(takeSave);
  Module['arguments'] = (Module['arguments'] || []).concat(['--data-dir', folder]);
  return page;
})();
Module['slotgamePage'] = slotgamePage;
