// One game per save in the browser: two tabs of the page on one site share the
// one IndexedDB save, so only the first tab plays; the second says the game is
// open in another tab and does not start until it is reloaded after the first
// has gone. Debian's chromium, headless, driven by playwright-core.
//
//   node web/tabs-test.mjs [--dir build-web] [--shots DIR] [--chromium PATH]
//
// 1. the first tab starts and holds the save;
// 2. the first collects the daily bonus; a second tab on the same site shows the
//    message, never draws a frame and never copies the save; the first keeps
//    playing with its coins;
// 3. the first tab closes, the second reloads and starts with the same coins;
// 4. the browser refuses a copy of the save: the game tells the player, and
//    tells again when a copy works;
// 5. the player leaves the game in the second tab while the browser refuses to
//    store the save: the page says so and keeps it; Try again copies it, then
//    the page says goodbye with a Play again button and lets go of the save, so
//    a new tab starts at once with the same coins;
// 6. a browser without Web Locks starts the game as before and logs it;
// 7. a copy the browser refuses before the game runs hides nothing: once it runs,
//    the first refused copy is told with the browser's reason, and the copy that
//    works after it.
// Screenshots go to <dir>/tabs-test (or --shots), each checked to hold a picture.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";
import { serve } from "./serve.mjs";
import { decodePng, pictureStats } from "./png-stats.mjs";
import { Checks, coins, webOptions } from "./test-kit.mjs";

const { dir, shotsDir, chromiumPath } = webOptions("tabs-test");
const viewport = { width: 1280, height: 800 };

const checks = new Checks("tabs");
const log = (line) => checks.log(line);
const check = (ok, what) => checks.check(ok, what);
const must = (ok, what) => checks.must(ok, what);

const watch = (page, name) => checks.watch(page, name);
const logged = (name, pattern) => checks.logged(name, pattern);

// What the page and the game's read-only hook say.
async function state(page) {
  return page.evaluate(() => {
    const h = window.slotgame;
    const overlay = document.getElementById("tab-lock");
    const canvas = document.getElementById("canvas");
    return {
      hook: !!h,
      lock: h ? h.saveLock : null,
      balance: h ? h.balance : null,
      owed: h ? h.owed : null,
      scene: h ? h.scene : null,
      frames: h ? h.frames : null,
      copies: h ? h.saveCopies : null,
      saveIdle: h ? h.saveIdle : null,
      ended: h ? h.ended : null,
      goodbye: (() => {
        const panel = document.getElementById("game-ended");
        return panel && panel.getBoundingClientRect().width > 0 ? panel.innerText : null;
      })(),
      message: overlay && overlay.getBoundingClientRect().width > 0 ? overlay.innerText : null,
      canvasShown: !!canvas && canvas.classList.contains("shown"),
    };
  });
}
const waitFor = (page, what, predicate, timeoutMs = 30000) => checks.waitFor(page, state, what, predicate, timeoutMs);

// The game running with its coins settled and its save copied.
async function settled(page, what) {
  await waitFor(page, `${what}: the game draws`, (s) => s.frames > 0, 60000);
  let last = await waitFor(page, `${what}: a screen past the loader`,
                           (s) => s.scene && s.scene !== "none" && s.scene !== "loader");
  let since = Date.now();
  while (Date.now() - since < 2000) {
    await page.waitForTimeout(200);
    const now = await state(page);
    if (coins(now) !== coins(last)) since = Date.now();
    last = now;
  }
  return waitFor(page, `${what}: the save is copied`, (s) => s.saveIdle, 10000);
}

// The game's work area (1136 x 640) fitted in the canvas, the canvas scaled by the page.
const work = { width: 1136, height: 640 };
const spots = {
  todaysTile: [348, 235],
  rewardCollect: [567, 548],
  leave: [217, 565],       // the menu bar's power button
  leaveForGood: [458, 420], // the leaving dialog's "No" (to the wheel of fortune)
};
async function tap(page, [x, y]) {
  const r = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    const b = c.getBoundingClientRect();
    return { x: b.left, y: b.top, width: b.width, height: b.height, cw: c.width, ch: c.height };
  });
  const fit = Math.min(r.cw / work.width, r.ch / work.height);
  const cx = (r.cw - work.width * fit) / 2 + x * fit;
  const cy = (r.ch - work.height * fit) / 2 + y * fit;
  await page.mouse.click(r.x + (cx * r.width) / r.cw, r.y + (cy * r.height) / r.ch);
}

async function shot(page, name) {
  const file = path.join(shotsDir, `${name}.png`);
  const image = decodePng(await page.screenshot({ path: file }));
  const stats = pictureStats(image, { x: 0, y: 0, width: viewport.width, height: viewport.height });
  check(stats.spread > 12 && stats.colours > 200,
        `screenshot ${name}.png holds a picture (spread ${stats.spread.toFixed(1)}, ${stats.colours} colours)`);
}

async function main() {
  must(fs.existsSync(path.join(dir, "index.html")) && fs.existsSync(path.join(dir, "slotgame.wasm")),
       `the web build is in ${dir}`);
  fs.rmSync(shotsDir, { recursive: true, force: true });
  fs.mkdirSync(shotsDir, { recursive: true });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "slotgame-tabs-"));
  const { server, url } = await serve(dir);
  let context = null;
  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath: chromiumPath,
      headless: true,
      viewport,
      args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio"],
    });

    // The first tab plays.
    const first = context.pages()[0] || (await context.newPage());
    watch(first, "first");
    await first.goto(url, { waitUntil: "load" });
    const fresh = await settled(first, "first tab");
    // The first tab's coins move (the daily bonus), so the save the second tab
    // reads at the end is the first tab's, not a new game's.
    must(fresh.scene === "daily", `a new player starts at the daily bonus (${fresh.scene})`);
    await first.waitForTimeout(1200);
    await tap(first, spots.todaysTile);
    await first.waitForTimeout(1800);
    await tap(first, spots.rewardCollect);
    await waitFor(first, "the first tab collects the daily bonus", (s) => s.balance > fresh.balance && s.scene === "menu");
    const playing = await settled(first, "first tab after the bonus");
    check(playing.lock === "held", `the first tab holds the save (${playing.lock})`);
    check(playing.message === null, "the first tab shows no message");

    // A second tab on the same site: the message, no game.
    const second = await context.newPage();
    watch(second, "second");
    await second.goto(url, { waitUntil: "load" });
    const refused = await waitFor(second, "the second tab finds the save taken", (s) => s.lock === "other-tab");
    check(/already open in another tab/i.test(refused.message || ""),
          `the second tab says why it does not start (${JSON.stringify(refused.message)})`);
    await second.waitForTimeout(3000); // the game would have drawn by now
    const idle = await state(second);
    check(idle.frames === null && idle.scene === null && idle.balance === null,
          `the second tab never starts the game (frames ${idle.frames}, scene ${idle.scene})`);
    check(idle.copies === 0 && !idle.canvasShown, `the second tab never copies the save nor shows the canvas (copies ${idle.copies})`);
    check(logged("second", /already open in another tab/), "the second tab logs why it waits");
    await shot(second, "01-other-tab");

    await first.bringToFront(); // a tab in the background draws no frames
    await first.waitForTimeout(500);
    const still = await state(first);
    check(still.lock === "held" && still.frames > playing.frames,
          `the first tab keeps playing (frames ${playing.frames} -> ${still.frames})`);
    check(coins(still) === coins(playing), `the first tab keeps its coins (${coins(still)}, were ${coins(playing)})`);

    // The first tab goes: its last copy, then the close. The second reloads and plays.
    await first.close({ runBeforeUnload: false });
    const freed = async () => second.evaluate(async () =>
      !(await navigator.locks.query()).held.some((l) => l.name === "slotgame-save"));
    for (let i = 0; i < 50 && !(await freed()); i++) await second.waitForTimeout(100);
    must(await freed(), "closing the first tab frees the save");
    // The message's own button reloads the page.
    await Promise.all([second.waitForNavigation({ waitUntil: "load" }), second.click("#tab-lock button")]);
    const taken = await settled(second, "second tab after the reload");
    check(taken.lock === "held" && taken.message === null,
          `the reloaded second tab holds the save and shows no message (${taken.lock})`);
    check(coins(taken) === coins(still), `the reloaded second tab plays with the same coins (${coins(taken)})`);
    await shot(second, "02-second-tab-plays");

    // The player leaves the game in the second tab: the goodbye screen, its
    // advertisement (closed by Escape), then the page's own goodbye in place of the game.
    // The browser's storage refuses copies (as when it is full): the game tells
    // the player, and tells again when a copy works.
    const refuseCopies = () => second.evaluate(() => {
      window.realSyncfs = window.realSyncfs || FS.syncfs;
      FS.syncfs = (populate, done) => done(new DOMException("The quota has been exceeded.", "QuotaExceededError"));
    });
    await refuseCopies();
    await second.evaluate(() => Module.slotgamePage.copySave());
    await second.waitForTimeout(1500); // the game's dialog comes
    check(logged("second", /STORE: the browser did not store the save: the browser's storage for this game is full/),
          "a refused copy is told to the game, with the browser's reason");
    await shot(second, "03-saving-failed");
    await second.keyboard.press("Enter");
    await second.evaluate(() => { FS.syncfs = window.realSyncfs; Module.slotgamePage.copySave(); });
    await second.waitForTimeout(800);
    check(logged("second", /STORE: the browser stores the save again/), "a copy that works again is told to the game");
    await shot(second, "04-saved-again");
    await refuseCopies();
    const copiesBefore = (await state(second)).copies;
    await tap(second, spots.leave);
    await second.waitForTimeout(1500);
    await tap(second, spots.leaveForGood);
    let gone = await state(second);
    for (let i = 0; i < 40 && !gone.goodbye; i++) {
      await second.waitForTimeout(500);
      if (i % 4 === 3) await second.keyboard.press("Escape"); // closes the advertisement once it may
      gone = await state(second);
    }
    must(gone.ended === true && /not saved yet/i.test(gone.goodbye || ""),
         `a last copy the browser refuses is told (${JSON.stringify(gone.goodbye)})`);
    check(/quota/i.test(gone.goodbye) && gone.lock === "held",
          `the page gives the browser's reason and keeps the save (${gone.lock})`);
    await shot(second, "05-not-saved");
    // The browser takes copies again: Try again copies and says goodbye.
    await second.evaluate(() => { FS.syncfs = window.realSyncfs; });
    await second.click("#game-ended button");
    gone = await waitFor(second, "the retried copy", (s) => /saved in this browser/i.test(s.goodbye || ""), 10000);
    check(gone.lock === "released" && gone.saveIdle && !gone.canvasShown && gone.copies === copiesBefore + 1,
          `after the retried copy the page let go of the save (${gone.lock}, copies ${copiesBefore} -> ${gone.copies})`);
    check(logged("second", /the game has ended/), "the ended game's page logs its end");
    await shot(second, "06-goodbye");
    const third = await context.newPage();
    watch(third, "third");
    await third.goto(url, { waitUntil: "load" });
    const next = await settled(third, "a new tab after the game ended");
    check(next.lock === "held" && next.message === null,
          `a new tab starts at once after the game ended in another (${next.lock})`);
    check(coins(next) === coins(taken), `the new tab plays with the coins the ended game saved (${coins(next)})`);
    await third.close({ runBeforeUnload: false });
    await second.close({ runBeforeUnload: false });

    // A browser without Web Locks: the game starts as before, and says so.
    const old = await context.newPage();
    watch(old, "old");
    await old.addInitScript(() => {
      Object.defineProperty(Navigator.prototype, "locks", { get: () => undefined, configurable: true });
    });
    await old.goto(url, { waitUntil: "load" });
    const plain = await settled(old, "a tab without Web Locks");
    check(plain.lock === "unsupported" && plain.message === null,
          `without Web Locks the game starts (${plain.lock}, scene ${plain.scene})`);
    check(logged("old", /no Web Locks/), "without Web Locks the page logs it");
    check(coins(plain) === coins(taken), `without Web Locks the same save is read (${coins(plain)})`);
    await old.close({ runBeforeUnload: false });

    // A copy the browser refuses before the game runs: the start waits on the save's Web Lock
    // until the refused copy is made, then every copy is refused until the test lets them through.
    const early = await context.newPage();
    watch(early, "early");
    await early.addInitScript(() => {
      window.startHeld = new Promise((release) => { window.releaseStart = release; });
      const request = navigator.locks.request.bind(navigator.locks);
      navigator.locks.request = (name, options, callback) =>
        request(name, options, (lock) => window.startHeld.then(() => callback(lock)));
    });
    await early.goto(url, { waitUntil: "load" });
    await early.waitForFunction(() => window.Module && window.Module.slotgamePage && typeof FS !== "undefined",
                                null, { timeout: 60000 });
    const before = await early.evaluate(() => {
      window.realSyncfs = FS.syncfs;
      FS.syncfs = (populate, done) => populate ? window.realSyncfs(populate, done)
        : done(new DOMException("Internal error opening backing store.", "UnknownError"));
      Module.slotgamePage.copySave();
      return { frames: window.slotgame.frames, failures: Module.slotgamePage.failures };
    });
    must(before.frames === null && before.failures === 1,
         `a copy is refused before the game runs (${JSON.stringify(before)})`);
    await early.evaluate(() => window.releaseStart());
    await settled(early, "a tab whose copy was refused before the game ran");
    await early.waitForTimeout(1500); // the game's dialog comes
    check(logged("early", /STORE: the browser did not store the save: the browser refused it \(UnknownError: Internal/),
          "the first copy refused once the game runs is told, with the browser's own words");
    await shot(early, "07-refused-reason");
    await early.keyboard.press("Enter");
    await early.evaluate(() => { FS.syncfs = window.realSyncfs; Module.slotgamePage.copySave(); });
    await early.waitForTimeout(800);
    check(logged("early", /STORE: the browser stores the save again/), "and the copy that works after it");
    await early.close({ runBeforeUnload: false });
  } catch (error) {
    await checks.caught(error, context?.pages().at(-1), shotsDir);
  } finally {
    await checks.cleanUp(context, server, profile);
  }
  checks.finish(shotsDir, "the pages' console");
}

await main();
