// What the web build's browser scripts share: their command-line options, the
// pass/fail tally with its log lines, the pages' console kept for a failure
// report, and the ending (a picture of the failure, the browser closed, the
// profile removed, the tally printed, the exit status).
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));

// --dir (the web build), --shots (where pictures go; default <dir>/<shotsName>),
// --chromium (the browser; SLOTGAME_CHROMIUM or Debian's chromium), and any
// other option by name.
export function webOptions(shotsName) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const i = args.indexOf(name);
    return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
  };
  const dir = path.resolve(option("--dir", path.join(here, "..", "build-web")));
  return {
    option,
    dir,
    shotsDir: shotsName ? path.resolve(option("--shots", path.join(dir, shotsName))) : null,
    chromiumPath: option("--chromium", process.env.SLOTGAME_CHROMIUM || "/usr/bin/chromium"),
  };
}

// The player's coins: the balance and what the save owes (a spin's win is owed
// until the screen has shown it; a restart pays it). A hook without `owed`
// answers NaN, which equals nothing, so a check on it fails.
export const coins = (h) => (typeof h.owed === "number" ? h.balance + h.owed : NaN);

// Thrown by must(): the steps after a failed one cannot run.
export class Stop extends Error {}

export class Checks {
  constructor(tag) {
    this.tag = tag;
    this.passed = 0;
    this.failed = 0;
    this.consoleLines = [];
  }

  log(line) {
    console.log(`${this.tag}: ${line}`);
  }

  check(ok, what) {
    if (ok) {
      this.passed++;
      this.log(`ok   ${what}`);
    } else {
      this.failed++;
      this.log(`FAIL ${what}`);
    }
    return ok;
  }

  must(ok, what) {
    if (!this.check(ok, what)) throw new Stop(what);
  }

  // Keeps a page's console; `name` marks its lines when several pages run.
  watch(page, name) {
    const mark = name ? `${name} ` : "";
    page.on("console", (m) => this.consoleLines.push(`${mark}[${m.type()}] ${m.text()}`));
    page.on("pageerror", (e) => this.consoleLines.push(`${mark}[pageerror] ${e.message}`));
  }

  // Reads the page with `read` every 0.1 s until `predicate` holds; a must()
  // failure naming what the page last said when it does not within the time.
  async waitFor(page, read, what, predicate, timeoutMs) {
    const start = Date.now();
    let last = null;
    while (Date.now() - start < timeoutMs) {
      last = await read(page).catch(() => null);
      if (last && predicate(last)) return last;
      await page.waitForTimeout(100);
    }
    this.must(false, `${what} (within ${timeoutMs / 1000} s; the page last said ${JSON.stringify(last)})`);
    return last;
  }

  logged(name, pattern) {
    return this.consoleLines.some((l) => l.startsWith(`${name} `) && pattern.test(l));
  }

  // An error out of the steps: counted unless must() already did, with a
  // picture of the page it happened on.
  async caught(error, page, shotsDir) {
    if (!(error instanceof Stop)) this.check(false, `the test ran to its end (${error.stack || error})`);
    try {
      if (page) await page.screenshot({ path: path.join(shotsDir, "failure.png") });
    } catch {}
  }

  async cleanUp(context, server, profile) {
    if (context) await context.close().catch(() => {});
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }

  // Prints the tally (and the console on a failure) and ends the process.
  finish(shotsDir, consoleName = "the page's console") {
    if (this.failed) {
      this.log(`${consoleName}:`);
      for (const line of this.consoleLines.slice(-60)) console.log(`  ${line}`);
    }
    this.log(`screenshots in ${shotsDir}`);
    console.log(`${this.tag}: ${this.passed} passed, ${this.failed} failed`);
    process.exit(this.failed ? 1 : 0);
  }
}
