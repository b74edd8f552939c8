// The web build played in a real browser: Debian's chromium, headless, driven
// by playwright-core, the page served on 127.0.0.1.
//
//   node web/browser-test.mjs [--dir build-web] [--shots DIR] [--chromium PATH]
//
// Loads the page and waits for the first frame, collects the daily bonus, enters
// the game, spins, reads the balance back through the game's read-only test hook
// (window.slotgame), reloads the page and checks that the balance and the
// collected day survived, then does the same after a restart of the browser on
// the same profile. Every step leaves a screenshot in the shots folder
// (default <dir>/browser-test), each checked to hold a picture, not a blank.
// Last, two things only a page does: a link of the game opens in a new tab
// (window.open), and sound a browser holds until the player acts runs after
// the first click.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";
import { serve } from "./serve.mjs";
import { decodePng, pictureStats, pictureDifference } from "./png-stats.mjs";
import { Checks, coins, webOptions } from "./test-kit.mjs";

const { dir, shotsDir, chromiumPath } = webOptions("browser-test");
const viewport = { width: 1280, height: 800 }; // not the game's shape: the page letterboxes it

// The game's work area and where its buttons are in it (the desktop layout at 1136 x 640).
const work = { width: 1136, height: 640 };
const spots = {
  todaysTile: [348, 235],
  rewardCollect: [567, 548],
  play: [437, 318],
  spin: [985, 595],
  developerPage: [963, 596], // the menu bar's "777", shown when the save names a developer page
};

// The developer page's address up to the id, as a save names it (the game adds its id).
const developerPagePrefix = "https://developer.slotgame.test/games?id=";

const checks = new Checks("web");
const log = (line) => checks.log(line);
const check = (ok, what) => checks.check(ok, what);
const must = (ok, what) => checks.must(ok, what);

const watch = (page) => checks.watch(page);

async function hook(page) {
  return page.evaluate(() => {
    const h = window.slotgame;
    return h ? { balance: h.balance, scene: h.scene, day: h.dailyCollectedDay, frames: h.frames,
                 copies: h.saveCopies, saveIdle: h.saveIdle, owed: h.owed } : null;
  });
}

const waitFor = (page, what, predicate, timeoutMs = 20000) => checks.waitFor(page, hook, what, predicate, timeoutMs);

// Waits until the balance has not moved for a while (a win counts up).
async function waitForSteadyBalance(page, quietMs = 2500, timeoutMs = 30000) {
  const start = Date.now();
  let last = await hook(page);
  let since = Date.now();
  while (Date.now() - start < timeoutMs) {
    await page.waitForTimeout(250);
    const now = await hook(page);
    if (now.balance !== last.balance) {
      last = now;
      since = Date.now();
    } else if (Date.now() - since >= quietMs) {
      return now;
    }
  }
  must(false, `the balance settles (it last read ${last.balance})`);
  return last;
}

async function canvasRect(page) {
  return page.evaluate(() => {
    const c = document.getElementById("canvas");
    const r = c.getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height, canvasWidth: c.width, canvasHeight: c.height };
  });
}

// A point of the work area on the page: the page scales the canvas, and the game
// fits its work area in the canvas keeping its shape.
async function tap(page, [x, y]) {
  const r = await canvasRect(page);
  const fit = Math.min(r.canvasWidth / work.width, r.canvasHeight / work.height);
  const cx = (r.canvasWidth - work.width * fit) / 2 + x * fit;
  const cy = (r.canvasHeight - work.height * fit) / 2 + y * fit;
  await page.mouse.click(r.x + (cx * r.width) / r.canvasWidth, r.y + (cy * r.height) / r.canvasHeight);
}

const shots = new Map();
async function shot(page, name) {
  const file = path.join(shotsDir, `${name}.png`);
  const png = await page.screenshot({ path: file });
  const image = decodePng(png);
  const r = await canvasRect(page);
  const stats = pictureStats(image, r);
  shots.set(name, { image, rect: r });
  check(stats.spread > 12 && stats.colours > 200,
        `screenshot ${name}.png holds a picture (spread ${stats.spread.toFixed(1)}, ${stats.colours} colours)`);
  return image;
}

async function openGame(page, url) {
  const started = Date.now();
  await page.goto(url, { waitUntil: "load" });
  await waitFor(page, "the first frame is drawn", (h) => h.frames > 0, 60000);
  const ms = await page.evaluate(() => performance.now());
  log(`first frame ${Math.round(ms)} ms after the page opened (${Date.now() - started} ms here)`);
  return ms;
}

// The page's save folder is kept in IndexedDB, one record per file (the
// database is named after the folder). Reads them, or writes `files` back and
// drops the records named in `gone`, on a page of the site without the game.
function saveRecords(page, files = null, gone = []) {
  return page.evaluate(([files, gone]) => new Promise((resolve, reject) => {
    const open = indexedDB.open("/slotgame-save", 21);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const transaction = db.transaction("FILE_DATA", files ? "readwrite" : "readonly");
      const store = transaction.objectStore("FILE_DATA");
      const out = {};
      if (files) {
        for (const [key, file] of Object.entries(files)) {
          const bytes = Uint8Array.from(atob(file.base64), (c) => c.charCodeAt(0));
          store.put({ timestamp: new Date(), mode: file.mode, contents: bytes }, key);
        }
        for (const key of gone) store.delete(key);
      } else {
        store.openCursor().onsuccess = (event) => {
          const cursor = event.target.result;
          if (!cursor) return;
          const { contents, mode } = cursor.value;
          if (contents) {
            let text = "";
            for (let i = 0; i < contents.length; i += 0x8000) text += String.fromCharCode(...contents.subarray(i, i + 0x8000));
            out[cursor.key] = { mode, base64: btoa(text) };
          }
          cursor.continue();
        };
      }
      transaction.oncomplete = () => {
        db.close();
        resolve(out);
      };
      transaction.onerror = () => reject(transaction.error);
    };
  }), [files, gone]);
}

// Writes a text setting into the saved game (closed) the way the game's store
// keeps it, by the sqlite3 program: the save and its write-ahead log are read
// out of IndexedDB, folded into one file with the setting, and written back.
async function setSavedText(context, url, key, value) {
  const page = await context.newPage();
  await page.goto(`${url}no-game-here`);
  const records = await saveRecords(page);
  const saveKey = "/slotgame-save/settings.sqlite";
  must(records[saveKey] !== undefined, `the save is in IndexedDB (${Object.keys(records).join(", ")})`);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "slotgame-save-"));
  try {
    const file = path.join(folder, "settings.sqlite");
    for (const suffix of ["", "-wal"]) {
      const record = records[saveKey + suffix];
      if (record) fs.writeFileSync(file + suffix, Buffer.from(record.base64, "base64"));
    }
    const quoted = (text) => `'${text.replaceAll("'", "''")}'`;
    execFileSync("sqlite3", [file, `INSERT INTO settings (kind, key, value) VALUES (3, ${quoted(key)}, ${quoted(value)})
                                   ON CONFLICT (kind, key) DO UPDATE SET value = excluded.value;`]);
    must(!fs.existsSync(`${file}-wal`), "sqlite3 folded the save's log into the file");
    await saveRecords(page, { [saveKey]: { mode: records[saveKey].mode, base64: fs.readFileSync(file).toString("base64") } },
                      [`${saveKey}-wal`, `${saveKey}-shm`]);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
  await page.close();
}

// A link the game offers (the menu bar's developer page) opens in a new tab at
// its address, and the sound the browser held starts with the first click.
async function pageEdges(context, url) {
  await setSavedText(context, url, "Platform:storeDevPagePrefix", developerPagePrefix);
  // The opened page is never fetched: any address of the link's site answers blank.
  await context.route(`${new URL(developerPagePrefix).origin}/**`,
                      (route) => route.fulfill({ status: 200, contentType: "text/html", body: "" }));
  // A new tab: no click or script has touched it, so the browser holds its sound.
  // Nothing is asked of the page before the game has started its sound (a
  // script run by the test counts as the player acting).
  const page = await context.newPage();
  watch(page);
  const started = page.waitForEvent("console", { predicate: (m) => m.text().startsWith("START: a web page"), timeout: 60000 });
  await page.goto(url, { waitUntil: "load" });
  await started;
  const sound = () => page.evaluate(() => Module.SDL2?.audioContext?.state ?? "none");
  const held = await sound();
  check(held === "suspended", `the browser holds the game's sound until the player acts (${held})`);
  await page.mouse.click(4, 4); // the first click, on the page's edge
  await page.waitForTimeout(300);
  const afterClick = await sound();
  check(afterClick === "running", `the sound runs after the first click (${afterClick})`);

  await waitFor(page, "the main menu with the developer page's link", (h) => h.scene === "menu", 30000);
  await page.waitForTimeout(1200);
  await shot(page, "11-menu-with-link");
  const popup = page.waitForEvent("popup", { timeout: 5000 }).catch(() => null);
  await tap(page, spots.developerPage);
  const opened = await popup;
  must(opened !== null, "the developer page's link opens a new tab");
  await opened.waitForLoadState("load").catch(() => {});
  const address = opened.url();
  check(address.startsWith(developerPagePrefix) && /^\d+$/.test(address.slice(developerPagePrefix.length)),
        `the new tab shows the developer page (${address})`);
  check(await opened.evaluate(() => window.opener === null), "the new tab cannot reach the game's page");
  check(page.url() === url && (await hook(page)).scene === "menu", `the game stays in its own tab (${page.url()})`);
  await opened.close();
}

async function main() {
  must(fs.existsSync(path.join(dir, "index.html")) && fs.existsSync(path.join(dir, "slotgame.wasm")),
          `the web build is in ${dir}`);
  // The browser's animation frames drive the game: no ASYNCIFY runtime in the program.
  check(!fs.readFileSync(path.join(dir, "slotgame.js"), "utf8").includes("Asyncify"),
        "slotgame.js is built without ASYNCIFY");
  fs.rmSync(shotsDir, { recursive: true, force: true });
  fs.mkdirSync(shotsDir, { recursive: true });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "slotgame-browser-"));
  const { server, url } = await serve(dir);
  const launch = (more = []) => chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    viewport,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio", ...more],
  });
  let context = null;
  try {
    context = await launch();
    let page = context.pages()[0] || (await context.newPage());
    watch(page);

    // A new player: the first frame, then the daily bonus calendar over the menu.
    await openGame(page, url);
    await page.waitForSelector("#loader.gone", { state: "attached", timeout: 10000 });
    await page.waitForTimeout(500); // the loading screen's fade
    const rect = await canvasRect(page);
    check(Math.abs(rect.width / rect.height - rect.canvasWidth / rect.canvasHeight) < 0.01 &&
          (Math.abs(rect.width - viewport.width) < 2 || Math.abs(rect.height - viewport.height) < 2),
          `the canvas (${rect.canvasWidth} x ${rect.canvasHeight}) is scaled to the window keeping its shape ` +
          `(${Math.round(rect.width)} x ${Math.round(rect.height)} in ${viewport.width} x ${viewport.height})`);
    await shot(page, "01-first-frame");
    const fresh = await waitFor(page, "the daily bonus calendar comes", (h) => h.scene === "daily", 30000);
    check(fresh.day === 0, `a new player has collected no daily bonus yet (day ${fresh.day})`);
    await page.waitForTimeout(1200);
    await shot(page, "02-daily-bonus");

    await tap(page, spots.todaysTile);
    await page.waitForTimeout(1800);
    await shot(page, "03-daily-reward");
    await tap(page, spots.rewardCollect);
    const collected = await waitFor(page, "the daily bonus is paid and the day recorded",
                                    (h) => h.balance > fresh.balance && h.day && h.day !== fresh.day);
    const menu = await waitFor(page, "the main menu", (h) => h.scene === "menu");
    const afterBonus = await waitForSteadyBalance(page, 1500);
    log(`daily bonus: ${fresh.balance} -> ${afterBonus.balance} coins, day ${collected.day} (${menu.scene})`);
    await shot(page, "04-main-menu");

    // The game: one spin by the spin button.
    await tap(page, spots.play);
    const game = await waitFor(page, "the game screen", (h) => h.scene === "game");
    await page.waitForTimeout(1500);
    const before = await hook(page);
    await shot(page, "05-game");
    await tap(page, spots.spin);
    await waitFor(page, "the spin takes its bet", (h) => h.balance < before.balance, 10000);
    await page.waitForTimeout(400);
    await shot(page, "06-spinning");
    const after = await waitForSteadyBalance(page, 6000);
    await page.waitForTimeout(1000);
    await shot(page, "07-after-spin");
    // The save is copied to IndexedDB after each commit: let the last copy finish.
    await waitFor(page, "the save is copied to IndexedDB", (h) => h.saveIdle && h.copies > before.copies, 10000);
    const moved = pictureDifference(shots.get("05-game").image, shots.get("06-spinning").image, shots.get("05-game").rect);
    check(moved > 3, `the reels move in the spin (the picture changed by ${moved.toFixed(1)})`);
    log(`spin on ${game.scene}: ${before.balance} -> ${after.balance} coins and ${after.owed} owed`);

    // The save keeps: a reload, then a browser restart on the same profile.
    await page.reload({ waitUntil: "load" });
    await waitFor(page, "the first frame after the reload", (h) => h.frames > 0, 60000);
    await waitFor(page, "the main menu after the reload", (h) => h.scene === "menu", 30000);
    const reloaded = await waitForSteadyBalance(page, 1500);
    check(reloaded.scene !== "daily", `no daily bonus again after the reload (scene ${reloaded.scene})`);
    check(coins(reloaded) === coins(after), `the coins survive the reload (${coins(reloaded)}, were ${coins(after)})`);
    check(reloaded.day === collected.day, `the collected day survives the reload (${reloaded.day})`);
    await shot(page, "08-reloaded");
    // A round the reload cut short is told in a notice over the menu: its Continue
    // is where the reward's Collect was (on the bare menu nothing is there).
    await tap(page, spots.rewardCollect);
    await page.waitForTimeout(1500);
    const menuAgain = await hook(page);
    check(menuAgain.scene === "menu" && menuAgain.balance === reloaded.balance,
          `the menu after the reload shows the same coins (${menuAgain.balance})`);
    await shot(page, "09-reloaded-menu");
    // What the start settled is saved too: let its copy finish before the browser closes.
    await waitFor(page, "the save is copied after the reload", (h) => h.saveIdle, 10000);

    await context.close();
    context = await launch();
    page = context.pages()[0] || (await context.newPage());
    watch(page);
    await openGame(page, url);
    await waitFor(page, "the main menu after the browser restart", (h) => h.scene === "menu", 30000);
    const restarted = await waitForSteadyBalance(page, 1500);
    check(coins(restarted) === coins(reloaded),
          `the coins survive a browser restart (${coins(restarted)}, ${coins(reloaded)} after the reload)`);
    check(restarted.day === collected.day, `the collected day survives a browser restart (${restarted.day})`);
    await page.waitForTimeout(1000);
    await shot(page, "10-restarted");
    await waitFor(page, "the save is copied before the browser closes", (h) => h.saveIdle, 10000);

    // Sound held until the player acts on the page, named rather than left to
    // the browser's default ("user-gesture-required" holds it only in frames
    // of other sites, not in the page itself).
    await context.close();
    context = await launch(["--autoplay-policy=document-user-activation-required"]);
    await pageEdges(context, url);
  } catch (error) {
    await checks.caught(error, context?.pages().at(-1), shotsDir);
  } finally {
    await checks.cleanUp(context, server, profile);
  }
  checks.finish(shotsDir);
}

await main();
