// Plays the web build in Debian's Chromium as a phone would (make web-test):
// touch, 390 x 844 points at 3 pixels per point. The page must load and show its
// first scene; touches go through the menus to level 1, a swipe cuts its rope and
// the level is won with three stars (read from the game's event lines on the
// console); after a reload the saved data shows level 2 unlocked; a second tab on
// the same saved data is refused. Online, in a fresh page given a leaderboard server
// on this machine (Redis and SERVER_EXE started here): the game registers, reports,
// and its leaderboard dialog reads the report back; the missing configuration
// documents, an unreachable server and one that misbehaves (an endless document, an
// error reply) log the desktop's error texts. Writes the
// screenshots and figures to OUT.
//   node play.mjs BUILD_DIR OUT_DIR SERVER_EXE
import { chromium } from "playwright-core";
import { spawn, execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import http from "node:http";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const [buildDir, outDir, serverExe] = process.argv.slice(2);
if (!buildDir || !outDir || !serverExe) {
  console.error("usage: node play.mjs BUILD_DIR OUT_DIR SERVER_EXE");
  process.exit(64);
}
mkdirSync(outDir, { recursive: true });

const PHONE = { width: 390, height: 844, scale: 3 };
const DESIGN = { width: 1080, height: 1920 };
const ORTHO = 5;  // the level camera's half height, world units

// The browser on PATH (Debian's chromium); never a downloaded one.
function findChromium() {
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error("no chromium on PATH: apt-get install chromium");
}

function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn(path.join(here, "../../scripts/web-serve"), ["--port", "0", buildDir],
                         { stdio: ["ignore", "pipe", "inherit"] });
    server.stdout.once("data", (d) => resolve({ server, url: d.toString().trim() }));
    server.once("exit", (code) => reject(new Error("web-serve exited with " + code)));
  });
}

// A loopback port nothing listens on (bound for a moment, then freed).
function unusedPort() {
  return new Promise((resolve) => {
    const probe = net.createServer().listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

async function waitForPort(port, what) {
  const end = Date.now() + 10000;
  for (;;) {
    const up = await new Promise((resolve) => {
      const s = net.connect(port, "127.0.0.1", () => { s.destroy(); resolve(true); });
      s.on("error", () => resolve(false));
    });
    if (up) return;
    if (Date.now() > end) throw new Error(what + " did not come up on port " + port);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// Redis in a temporary folder and the leaderboard server on loopback ports; the
// server lets the page's origin call it (CORS) and serves no documents.
async function startLeaderboard(pageOrigin) {
  const dir = mkdtempSync(path.join(os.tmpdir(), "snipsnack-web-redis-"));
  const redisPort = await unusedPort(), port = await unusedPort();
  const redis = spawn("redis-server", ["--port", String(redisPort), "--bind", "127.0.0.1", "--dir", dir,
                                       "--save", "", "--appendonly", "no"], { stdio: "ignore" });
  const children = [redis];
  const stop = () => { for (const c of children) c.kill(); rmSync(dir, { recursive: true, force: true }); };
  try {
    await waitForPort(redisPort, "redis-server");
    children.push(spawn(serverExe, ["--port", String(port), "--redis-port", String(redisPort), "--threads", "4",
                                    "--allow-origin", pageOrigin], { stdio: ["ignore", "ignore", "inherit"] }));
    await waitForPort(port, "the leaderboard server");
  } catch (e) {
    stop();
    throw e;
  }
  return { url: `http://127.0.0.1:${port}/`, stop };
}

// The page's game area: the portrait letterbox of the canvas, in CSS points.
function gameArea() {
  const dw = PHONE.width * PHONE.scale, dh = PHONE.height * PHONE.scale;
  let w = dw, h = Math.floor(dw * 16 / 9);
  if (h > dh) { h = dh; w = Math.floor(dh * 9 / 16); }
  return { x: (dw - w) / 2 / PHONE.scale, y: (dh - h) / 2 / PHONE.scale,
           w: w / PHONE.scale, h: h / PHONE.scale };
}
const area = gameArea();
const fromDesign = (x, y) => ({ x: area.x + x * area.w / DESIGN.width, y: area.y + y * area.h / DESIGN.height });
const fromWorld = (x, y) => fromDesign(DESIGN.width / 2 + x * DESIGN.height / (2 * ORTHO),
                                       DESIGN.height / 2 - y * DESIGN.height / (2 * ORTHO));

class Tab {
  constructor(page, cdp, name) {
    this.page = page;
    this.cdp = cdp;
    this.name = name;
    this.events = [];
    this.lines = [];
    page.on("console", (m) => {
      const text = m.text();
      this.lines.push(text);
      const at = text.indexOf("snipsnack event ");
      if (at >= 0) this.events.push(JSON.parse(text.slice(at + "snipsnack event ".length)));
    });
    page.on("pageerror", (e) => this.lines.push("page error: " + e.message));
  }
  static async open(context, name) {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    return new Tab(page, cdp, name);
  }
  async waitFor(test, what, timeoutMs = 20000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const hit = this.events.find(test);
      if (hit) return hit;
      if (Date.now() > end) {
        throw new Error(`${this.name}: no ${what} within ${timeoutMs} ms; last lines:\n  ` +
                        this.lines.slice(-25).join("\n  "));
      }
      await new Promise((r) => setTimeout(r, 50));
    }
  }
  async waitForLine(test, what, timeoutMs = 20000) {
    const end = Date.now() + timeoutMs;
    while (!this.lines.some(test)) {
      if (Date.now() > end) throw new Error(`${this.name}: no ${what}; last lines:\n  ` + this.lines.slice(-25).join("\n  "));
      await new Promise((r) => setTimeout(r, 50));
    }
  }
  // Waits `seconds` of the game's clock: animation frames, each counted as the game
  // counts it (its real length, at most 0.1 s), so a slow or stalled frame waits longer.
  async waitGame(seconds) {
    await this.page.evaluate((s) => new Promise((resolve) => {
      let game = 0, last = performance.now();
      function tick(now) {
        game += Math.min(now - last, 100) / 1000;
        last = now;
        if (game >= s) resolve(); else requestAnimationFrame(tick);
      }
      requestAnimationFrame(tick);
    }), seconds);
  }
  sceneLoaded(scene) { return this.waitFor((e) => e.event === "scene_loaded" && e.scene === scene, `scene ${scene}`); }
  async touch(type, points) {
    await this.cdp.send("Input.dispatchTouchEvent", {
      type, touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 })),
    });
  }
  // A finger down and up at a design-pixel point.
  async tap(x, y) {
    const p = fromDesign(x, y);
    await this.touch("touchStart", [p]);
    await new Promise((r) => setTimeout(r, 60));
    await this.touch("touchEnd", []);
  }
  // A finger dragged between two world points over `ms`, moving every frame or so.
  async swipeWorld(from, to, ms) {
    const a = fromWorld(...from), b = fromWorld(...to);
    await this.touch("touchStart", [a]);
    const steps = Math.max(2, Math.round(ms / 16));
    for (let i = 1; i <= steps; ++i) {
      await new Promise((r) => setTimeout(r, ms / steps));
      await this.touch("touchMove", [{ x: a.x + (b.x - a.x) * i / steps, y: a.y + (b.y - a.y) * i / steps }]);
    }
    await this.touch("touchEnd", []);
  }
}

const figures = {};
let failed = false;
const { server, url } = await startServer();
const browser = await chromium.launch({
  executablePath: findChromium(),
  headless: true,
  // WebGL without a GPU: the software rasteriser.
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox"],
});
try {
  const context = await browser.newContext({
    viewport: { width: PHONE.width, height: PHONE.height },
    deviceScaleFactor: PHONE.scale, isMobile: true, hasTouch: true,
  });
  const tab = await Tab.open(context, "first tab");
  const t0 = Date.now();
  await tab.page.goto(url);
  await tab.sceneLoaded("First");
  await tab.waitForLine((l) => l.includes("snipsnack: first frame"), "first frame");
  figures.pageToFirstFrameMs = Number(/first frame (\d+) ms/.exec(tab.lines.find((l) => l.includes("snipsnack: first frame")))[1]);
  figures.gotoToFirstFrameMs = Date.now() - t0;
  await tab.waitGame(0.5);
  await tab.page.screenshot({ path: path.join(outDir, "first.png") });

  // Add to home screen: the page names its manifest, which names the icon; both are served.
  const manifest = await tab.page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    const r = await fetch(link.href);
    return { type: r.headers.get("content-type"), body: await r.json(), base: link.href };
  });
  if (manifest.type !== "application/manifest+json") throw new Error("manifest served as " + manifest.type);
  if (manifest.body.display !== "fullscreen" || manifest.body.orientation !== "portrait" || !manifest.body.icons?.length)
    throw new Error("manifest: " + JSON.stringify(manifest.body));
  // Every icon the manifest and the page name: served with its type, PNGs of the size they claim.
  const icons = await tab.page.evaluate(async (fromManifest) => {
    const list = fromManifest.icons.map((i) => ({ href: new URL(i.src, fromManifest.base).href, type: i.type, sizes: i.sizes }));
    for (const link of document.querySelectorAll('link[rel="icon"], link[rel="apple-touch-icon"]'))
      list.push({ href: link.href, type: link.type || "image/png", sizes: link.sizes.value || "any", rel: link.rel });
    const out = [];
    for (const icon of list) {
      const r = await fetch(icon.href);
      const bytes = await r.blob();
      let size = "any";
      if (r.ok && icon.type === "image/png") {
        const bitmap = await createImageBitmap(bytes);
        size = bitmap.width + "x" + bitmap.height;
      }
      out.push({ ...icon, ok: r.ok, served: r.headers.get("content-type"), size });
    }
    return out;
  }, { ...manifest.body, base: manifest.base });
  for (const i of icons) {
    if (!i.ok || i.served !== i.type || i.size !== i.sizes) throw new Error("icon: " + JSON.stringify(i));
  }
  const named = icons.map((i) => (i.rel === "apple-touch-icon" ? "apple:" : "") + i.sizes + ":" + i.type);
  for (const want of ["apple:180x180:image/png", "192x192:image/png", "512x512:image/png"])
    if (!named.includes(want)) throw new Error("no " + want + " icon: " + JSON.stringify(named));
  const iconPage = await browser.newPage({ viewport: { width: 512, height: 512 } });
  await iconPage.goto(new URL("icon.svg", manifest.base).href);
  await iconPage.screenshot({ path: path.join(outDir, "icon.png") });
  await iconPage.close();

  // The menus, as the desktop's scripted walk does (data/scripts/menu_normal.txt).
  await tab.tap(540, 960);  // first scene: Play
  await tab.sceneLoaded("Home");
  await tab.waitGame(1.0);
  await tab.tap(540, 1320);  // Home: Play shows the mode panel
  await tab.waitGame(0.8);
  await tab.tap(540, 900);  // mode panel: Normal
  const select = await tab.waitFor((e) => e.event === "level_select", "the level selection");
  if (select.unlocked_level !== 1) throw new Error("a fresh page should have level 1 unlocked only: " + JSON.stringify(select));
  await tab.waitGame(0.8);
  await tab.tap(180, 440);  // level 1
  await tab.sceneLoaded("Level");
  const levelStart = await tab.waitFor((e) => e.event === "scene_first_frame" && e.scene === "Level", "the level's first frame");
  figures.levelFirstFrameScriptMs = levelStart.scriptMs;
  figures.levelFirstFrameLabels = levelStart.labelsMade;
  figures.levelFirstFrameLabelMs = levelStart.labelMs;
  await tab.waitGame(1.2);
  await tab.page.screenshot({ path: path.join(outDir, "level1.png") });

  // Level 1: one rope; cut it and the candy falls through the three stars.
  const frameProfile = await tab.page.evaluate(() => new Promise((resolve) => {
    const times = [];
    let last = performance.now();
    function tick(now) { times.push(now - last); last = now; if (times.length < 120) requestAnimationFrame(tick); else resolve(times); }
    requestAnimationFrame(tick);
  }));
  figures.levelFrameIntervalMsMean = frameProfile.reduce((a, b) => a + b, 0) / frameProfile.length;
  const levelFigures = await tab.waitFor((e) => e.event === "frame_figures" && e.scene === "Level", "the level's frame figures");
  figures.levelScriptMsMean = levelFigures.scriptMsMean;
  figures.levelScriptMsP95 = levelFigures.scriptMsP95;
  await tab.swipeWorld([-1.0, 2.6], [1.0, 2.6], 200);
  await tab.waitFor((e) => e.event === "cut", "a cut rope", 5000);
  const won = await tab.waitFor((e) => e.event === "level_won", "level 1 won", 15000);
  if (won.level !== 1 || won.stars !== 3) throw new Error("level 1 should be won with 3 stars: " + JSON.stringify(won));
  await tab.waitGame(2.5);
  await tab.page.screenshot({ path: path.join(outDir, "won.png") });
  await tab.waitForLine((l) => l.includes("snipsnack: saved data stored"), "the saved data stored", 10000);
  // The saved-data folder as the page stores it, for the comparison with the desktop's.
  const saved = await tab.page.evaluate(() => {
    const dir = "/save/snipsnack";
    return Module.FS.readdir(dir).filter((n) => n.startsWith("prefs.sqlite3"))
      .map((n) => ({ name: n, bytes: Array.from(Module.FS.readFile(dir + "/" + n)) }));
  });
  mkdirSync(path.join(outDir, "saved"), { recursive: true });
  for (const f of saved) writeFileSync(path.join(outDir, "saved", f.name), Buffer.from(f.bytes));

  // A second tab on the same saved data is refused with a message.
  const second = await Tab.open(context, "second tab");
  await second.page.goto(url);
  await second.waitForLine((l) => l.includes("saved data in use by another tab"), "the second tab refused", 10000);
  const message = await second.page.textContent("#message");
  if (!/another tab/.test(message)) throw new Error("the second tab shows no message: " + message);
  await second.page.close();

  // Each scene's first frame: script time, and the labels made in it (the figures in the note).
  const r1 = (v) => Math.round(v * 10) / 10;
  figures.sceneFirstFrames = tab.events.filter((e) => e.event === "scene_first_frame")
    .map((e) => ({ scene: e.scene, scriptMs: r1(e.scriptMs), labels: e.labelsMade, labelMs: r1(e.labelMs),
                   labelAheadMs: r1(e.labelAheadMs), art: e.artMadeOnDemand,
                   updateMs: r1(e.updateMs), physicsMs: r1(e.physicsMs), drawMs: r1(e.drawMs) }));
  // Labels in the scenes' later frames: made in the frame that draws them, or ahead.
  figures.sceneLaterLabels = tab.events.filter((e) => e.event === "scene_labels")
    .map((e) => ({ scene: e.scene, atDrawMsMax: r1(e.laterAtDrawMsMax), atDrawMs: r1(e.laterAtDrawMs),
                   aheadMs: r1(e.laterAheadMs) }));

  // After a reload the saved data has level 2 unlocked.
  tab.events.length = 0;
  tab.lines.length = 0;
  await tab.page.reload();
  await tab.sceneLoaded("First");
  await tab.waitGame(0.5);
  await tab.tap(540, 960);
  await tab.sceneLoaded("Home");
  await tab.waitGame(1.0);
  await tab.tap(540, 1320);
  await tab.waitGame(0.8);
  await tab.tap(540, 900);
  const again = await tab.waitFor((e) => e.event === "level_select", "the level selection after the reload");
  if (again.unlocked_level !== 2) throw new Error("after the reload level 2 should be unlocked: " + JSON.stringify(again));
  if (again.total_stars !== 3) throw new Error("after the reload the 3 stars should be kept: " + JSON.stringify(again));
  await tab.waitGame(0.8);
  await tab.page.screenshot({ path: path.join(outDir, "select-after-reload.png") });

  await tab.page.close();  // the pages below run alone, not beside a level in swiftshader

  // Online: a fresh page (its own storage) given the leaderboard server through ?server=.
  const leaderboard = await startLeaderboard(new URL(url).origin);
  try {
    const online = await browser.newContext({
      viewport: { width: PHONE.width, height: PHONE.height },
      deviceScaleFactor: PHONE.scale, isMobile: true, hasTouch: true,
    });
    const player = await Tab.open(online, "online tab");
    const t1 = Date.now();
    await player.page.goto(url + "?server=" + encodeURIComponent(leaderboard.url));
    await player.sceneLoaded("First");
    // Registering, then the stored levels (1 on both boards) reported: POSTs with a JSON
    // body, so the browser's preflight passed too. The server has no documents: its 404
    // reads as on the desktop.
    for (const board of ["normal", "time"])
      await player.waitForLine((l) => l.includes(`Leaderboard server: ${board} 1 accepted`), `the ${board} report accepted`);
    await player.waitForLine((l) => player.lines.filter((x) => x.includes("Error: GetDataFromServer - HTTP 404 Not Found")).length === 2,
                             "both documents answered 404");
    figures.onlineReportsMs = Date.now() - t1;
    await player.tap(540, 960);  // Play
    await player.sceneLoaded("Home");
    await player.waitGame(1.0);
    await player.tap(540, 1770);  // Leaderboard
    await player.waitForLine((l) => l.includes("Leaderboard server: normal board loaded, 1 lines, yours: rank 1 level 1"),
                             "the report read back by the leaderboard dialog");
    await player.waitGame(0.5);
    await player.page.screenshot({ path: path.join(outDir, "leaderboard.png") });
    // The server's own list agrees: one player, level 1.
    const top = await (await fetch(leaderboard.url + "api/v1/boards/normal/top")).json();
    if (top.entries.length !== 1 || top.entries[0].value !== 1) throw new Error("the server's board: " + JSON.stringify(top));

    // A server that is not there: the desktop's text, for both documents and the registration.
    const nobody = "127.0.0.1:" + await unusedPort();
    await player.page.close();
    const lost = await Tab.open(await browser.newContext(), "unreachable-server tab");
    await lost.page.goto(url + "?server=" + encodeURIComponent(`http://${nobody}/`));
    await lost.waitForLine(() => lost.lines.filter((x) => x.includes("Error: GetDataFromServer - Could not connect to " + nobody)).length === 2,
                           "both documents not fetched");
    await lost.waitForLine((l) => l.includes(`Leaderboard server: registration failed (Could not connect to ${nobody})`),
                           "the registration failed");
    // An address off this machine is not taken from the page's address.
    const far = await Tab.open(await browser.newContext(), "far-server tab");
    await far.page.goto(url + "?server=" + encodeURIComponent("https://example.com/") + "&arg=--settings&arg=/data/x.json");
    await far.sceneLoaded("First");
    await far.waitForLine((l) => l.includes("playing without it"), "the far server refused");
    await far.waitForLine((l) => l.includes('option "--settings" is not taken'), "the file option refused");
    await lost.page.close();

    // A server that misbehaves: an endless configuration document (the page must stop
    // it at the 1 MB cap, not fill its memory) and a failing promotion list.
    const endless = { sent: 0, stopped: false };
    const bad = http.createServer((req, res) => {
      const cors = { "Access-Control-Allow-Origin": new URL(url).origin };
      if (req.url === "/v1/config.txt") {
        res.writeHead(200, { ...cors, "Content-Type": "text/plain" });
        const chunk = Buffer.alloc(64 << 10, 120);
        const pump = () => {
          for (let more = true; more && !endless.stopped && endless.sent < (256 << 20);) {
            more = res.write(chunk);
            endless.sent += chunk.length;
          }
        };
        res.on("drain", pump);
        res.socket.on("close", () => { endless.stopped = true; });
        pump();
      } else {
        res.writeHead(req.method === "OPTIONS" ? 403 : 500, cors);
        res.end("oops");
      }
    });
    await new Promise((r) => bad.listen(0, "127.0.0.1", r));
    try {
      const wild = await Tab.open(await browser.newContext(), "misbehaving-server tab");
      await wild.page.goto(url + "?server=" + encodeURIComponent(`http://127.0.0.1:${bad.address().port}/`));
      await wild.waitForLine((l) => l.includes("Error: GetDataFromServer - The answer is larger than 1048576 bytes"),
                             "the endless document refused");
      await wild.waitForLine((l) => l.includes("Error: GetDataFromServer - HTTP 500 Internal Server Error"),
                             "the failing document");
      for (let i = 0; i < 100 && !endless.stopped; ++i) await new Promise((r) => setTimeout(r, 50));
      if (!endless.stopped) throw new Error(`the endless document was not stopped (${endless.sent} bytes sent)`);
      figures.endlessBytesSent = endless.sent;
      await wild.page.close();
    } finally {
      bad.close();
    }
    if (far.lines.some((l) => l.includes("example.com"))) throw new Error("the far server was used:\n" + far.lines.join("\n"));
  } finally {
    leaderboard.stop();
  }
  console.log("web-test: passed");
} catch (e) {
  failed = true;
  console.error("web-test: FAILED: " + e.message);
} finally {
  writeFileSync(path.join(outDir, "figures.json"), JSON.stringify(figures, null, 1) + "\n");
  console.log("web-test: figures " + JSON.stringify(figures));
  await browser.close();
  server.kill();
}
process.exit(failed ? 1 : 0);
