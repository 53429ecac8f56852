// A game played in the page by key events keeps its replay in the browser's
// storage: a versus round against a computer (the keyboard player drops every
// piece at once and tops out), its replay read out of the page's files
// verifies with the desktop build's `morvane-sim --replay --verify`, the file
// is still there after a reload, and the page opened with `?replay=` plays it
// to the desktop's very line. Exits non-zero on the first failed check.
import { execFile } from "node:child_process";
import { mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { check, collectErrors, launchChromium, logoSteps, root, runMain, serve, shots, site, steps, tap, waitForSteps } from "./page.mjs";

const desktop = process.env.MORVANE_DESKTOP_BUILD ?? join(root, "build/release");
const replayFile = "/home/web_user/.local/share/morvane/versus.rpl"; // the player's folder in the page
const joinSteps = 900 + 120; // the join runs out (two slots stay open), then the count-down
const playSteps = 1300; // long enough for a well fed one dropped piece after another to top out

// Started when the player's files are back from the browser's storage.
async function openGame(page, url) {
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction(() => globalThis.Module?.playerStorage?.loaded && Module.steps > 0, { timeout: 30000 });
}

const fileBytes = (page, path) =>
  page.evaluate((file) => (Module.FS.analyzePath(file).exists ? Array.from(Module.FS.readFile(file)) : null), path);

// Title to VERSUS, player 0 joins with Z and seats one computer with C; then
// every piece is dropped at once until the round is long over. The match
// keeps its replay when the next join runs out and it leaves.
async function playVersusRound(page) {
  await waitForSteps(page, logoSteps + 150); // the title menu takes keys
  await tap(page, "ArrowDown");
  await tap(page, "KeyZ", 140); // the versus scene fades in and opens the join
  await tap(page, "KeyZ");
  await tap(page, "KeyC");
  await waitForSteps(page, (await steps(page)) + joinSteps, 40);
  const playEnd = (await steps(page)) + playSteps;
  while ((await steps(page)) < playEnd) await tap(page, "ArrowUp", 12);
  await mkdir(shots, { recursive: true });
  await page.screenshot({ path: join(shots, "versus-640x480.png") });
  await page.waitForFunction((file) => Module.FS.analyzePath(file).exists, { timeout: 40000, polling: 100 }, replayFile);
  // The page writes its storage right after the step that saved.
  await page.waitForFunction(() => Module.playerStorage.writes > 0 && !Module.playerStorage.writing, { timeout: 10000 });
}

// The desktop's verdict on the bytes, from its run folder.
async function desktopVerdict(bytes) {
  const folder = await mkdtemp(join(tmpdir(), "morvane-web-"));
  try {
    const file = join(folder, "versus.rpl");
    await writeFile(file, Buffer.from(bytes));
    const sim = join(desktop, "morvane-sim");
    const { stdout } = await promisify(execFile)(sim, ["--frames", "1000000", "--replay", file, "--verify"], {
      cwd: join(desktop, "run"),
    });
    return stdout.trim();
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

async function main() {
  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launchChromium();
  const errors = [];
  try {
    const page = await browser.newPage();
    collectErrors(page, errors);
    await page.setViewport({ width: 640, height: 480 });
    await openGame(page, url);
    check((await fileBytes(page, replayFile)) === null, "a fresh browser starts without a kept match");
    await playVersusRound(page);
    const saved = await fileBytes(page, replayFile);
    const verdict = await desktopVerdict(saved);
    check(/^replay verified: /.test(verdict), `the page's replay verifies on the desktop (${verdict})`);

    await openGame(page, url);
    const kept = await fileBytes(page, replayFile);
    check(kept !== null && Buffer.compare(Buffer.from(kept), Buffer.from(saved)) === 0, "the replay is still there after a reload");

    await openGame(page, `${url}?replay=${encodeURIComponent(replayFile)}`);
    await tap(page, "KeyC"); // four times the speed
    await page.waitForFunction(() => typeof Module.replayVerdict === "string", { timeout: 60000, polling: 200 });
    const played = await page.evaluate(() => Module.replayVerdict);
    check(played === verdict, `the page plays the replay to the desktop's line (${played})`);
    const shown = await page.evaluate(() => document.getElementById("status").textContent);
    check(shown === verdict, "the page shows the verdict");

    check(errors.length === 0, `no page errors${errors.length ? `: ${errors.join("; ")}` : ""}`);
  } finally {
    await browser.close();
    server.close();
  }
}

runMain(main);
