// How long the web build takes to show its first frame, from opening the page,
// in headless chromium with a fresh profile, optionally over a slower link:
//
//   node web/load-time.mjs [--dir build-web] [--mbit 50] [--runs 3]
//
// Prints each run and the median. Without --mbit the page comes from
// 127.0.0.1 at full speed.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";
import { serve } from "./serve.mjs";
import { webOptions } from "./test-kit.mjs";

const { option, dir, chromiumPath } = webOptions();
const mbit = Number(option("--mbit", "0"));
const runs = Number(option("--runs", "3"));

const { server, url } = await serve(dir);
const times = [];
for (let run = 1; run <= runs; run++) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "slotgame-load-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    viewport: { width: 1280, height: 800 },
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio"],
  });
  const page = context.pages()[0] || (await context.newPage());
  if (mbit > 0) {
    const cdp = await context.newCDPSession(page);
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", {
      offline: false, latency: 20, downloadThroughput: (mbit * 1e6) / 8, uploadThroughput: (mbit * 1e6) / 8,
    });
  }
  const bytes = { total: 0 };
  page.on("response", async (r) => {
    const length = Number(r.headers()["content-length"] || 0);
    bytes.total += length;
  });
  await page.goto(url, { waitUntil: "commit" });
  await page.waitForFunction(() => window.slotgame && window.slotgame.frames > 0, null, { timeout: 120000, polling: 50 });
  const ms = await page.evaluate(() => performance.now());
  times.push(ms);
  console.log(`run ${run}: first frame after ${Math.round(ms)} ms, ${(bytes.total / 1048576).toFixed(1)} MiB` +
              (mbit > 0 ? ` over ${mbit} Mbit/s` : " from 127.0.0.1"));
  await context.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
server.close();
times.sort((a, b) => a - b);
console.log(`median: ${Math.round(times[Math.floor(times.length / 2)])} ms`);
