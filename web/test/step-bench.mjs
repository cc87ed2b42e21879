// The game's step in the browser against the desktop: runs the headless runner
// (no drawing) inside the page for LEVEL and FRAMES, and prints the script time per
// frame from the runner's first scene to its summary line. Not a test: figures only.
//   node step-bench.mjs URL LEVEL FRAMES
import { chromium } from "playwright-core";
import { execFileSync } from "node:child_process";

const [url, level = "1", frames = "600"] = process.argv.slice(2);
const browser = await chromium.launch({
  executablePath: execFileSync("sh", ["-c", "command -v chromium"]).toString().trim(),
  headless: true, args: ["--no-sandbox"],
});
const page = await browser.newPage();
// Each console line stamped with the page's clock as it is written (the run blocks
// the page, so the lines reach the test only afterwards).
await page.addInitScript(() => {
  const log = console.log.bind(console);
  console.log = (...a) => log(performance.now().toFixed(2) + " " + a.join(" "));
});
const lines = [];
page.on("console", (m) => lines.push(m.text()));
const args = ["--headless", "--level", level, "--frames", frames, "--seed", "1"].map((a) => "arg=" + encodeURIComponent(a)).join("&");
await page.goto(url + "?" + args);
const stamp = (re) => { const l = lines.find((x) => re.test(x)); return l ? Number(l.split(" ")[0]) : NaN; };
for (let i = 0; i < 200 && !lines.some((l) => l.includes('"summary"')); ++i) await new Promise((r) => setTimeout(r, 100));
const t0 = stamp(/"scene_loaded"/), t1 = stamp(/"summary"/);
console.log(JSON.stringify({ level: Number(level), frames: Number(frames), msPerFrame: (t1 - t0) / Number(frames) }));
await browser.close();
