// Plays the web build (build/web, made by scripts/web.sh) in Debian's
// chromium, served from 127.0.0.1: the game steps at 60 a second, the title
// picture fills the canvas, Enter leaves it, the first key press starts the
// sound, Escape on the title ends the game with a line on the page, the
// window option reaches the browser's full screen, and the page reports no
// error. Saves screenshots of the page at
// 640x480 and 1920x1080 beside the build (build/web-shots) for a person to
// look at. Exits non-zero on the first failed check.
import { mkdir } from "node:fs/promises";
import { join } from "node:path";
import { check, collectErrors, launchChromium, logoSteps, runMain, serve, shots, site, steps, tap, waitForSteps } from "./page.mjs";

// The share of the canvas's pixels that are not near black, and the share
// that differs from an earlier picture, measured in the page from a PNG.
async function canvasPicture(page) {
  const png = await (await page.$("canvas")).screenshot({ encoding: "base64" });
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    return Array.from(context.getImageData(0, 0, image.width, image.height).data);
  }, png);
}

function litShare(pixels) {
  let lit = 0;
  for (let i = 0; i < pixels.length; i += 4) if (pixels[i] + pixels[i + 1] + pixels[i + 2] > 48) ++lit;
  return lit / (pixels.length / 4);
}

function changedShare(before, after) {
  if (before.length !== after.length) return 1;
  let changed = 0;
  for (let i = 0; i < before.length; i += 4) {
    const d = Math.abs(before[i] - after[i]) + Math.abs(before[i + 1] - after[i + 1]) + Math.abs(before[i + 2] - after[i + 2]);
    if (d > 24) ++changed;
  }
  return changed / (before.length / 4);
}

const fullScreenState = (page) =>
  page.evaluate(() => ({
    fullScreen: document.fullscreenElement === canvas,
    pixels: [canvas.width, canvas.height],
    shown: [canvas.clientWidth, canvas.clientHeight],
  }));

// OPTIONS > WINDOW offers the page's own size and the browser's full
// screen; back from the full screen, the canvas has square pixels again.
async function checkFullScreenOption(page, url) {
  await page.setViewport({ width: 1280, height: 720 });
  await page.goto(url, { waitUntil: "load" });
  await waitForSteps(page, logoSteps + 150);
  for (let row = 0; row < 4; ++row) await tap(page, "ArrowDown"); // SINGLE GAME to OPTIONS
  await tap(page, "Enter", 90);
  for (let row = 0; row < 5; ++row) await tap(page, "ArrowDown"); // KEYS 1P to WINDOW
  await tap(page, "ArrowRight");
  // The browser grants the full screen in the handler of the next key.
  await tap(page, "ArrowDown");
  await tap(page, "ArrowUp", 30);
  const full = await fullScreenState(page);
  check(full.fullScreen, `the full-screen option puts the canvas on the full screen (${JSON.stringify(full)})`);
  await tap(page, "ArrowLeft", 30);
  const back = await fullScreenState(page);
  const square = !back.fullScreen && back.pixels[0] === back.shown[0] && back.shown[0] % 320 === 0;
  check(square, `leaving the full screen gives the page's whole-multiple size back (${JSON.stringify(back)})`);
  await page.screenshot({ path: join(shots, "options-1280x720.png") });
  await page.close();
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
    await page.goto(url, { waitUntil: "load" });
    await waitForSteps(page, 1);

    const start = await steps(page);
    await new Promise((done) => setTimeout(done, 2000));
    const advanced = (await steps(page)) - start;
    console.log(`steps in 2 s: ${advanced}`);
    check(advanced >= 100, `the game steps at least 100 times in 2 s (${advanced})`);

    await waitForSteps(page, logoSteps + 30);
    await mkdir(shots, { recursive: true });
    await page.screenshot({ path: join(shots, "title-640x480.png") });
    const title = await canvasPicture(page);
    const lit = litShare(title);
    check(lit > 0.6, `the title picture covers most of the canvas (${(lit * 100).toFixed(0)}% lit)`);

    const beforeEnter = await steps(page);
    await page.keyboard.press("Enter");
    await waitForSteps(page, beforeEnter + 60);
    const changed = changedShare(title, await canvasPicture(page));
    check(changed > 0.02, `Enter changes the picture (${(changed * 100).toFixed(1)}% of pixels)`);
    const audio = await page.evaluate(() => globalThis.Module?.SDL2?.audioContext?.state ?? "none");
    check(audio === "running", `the sound runs after the first key press (${audio})`);

    await page.setViewport({ width: 1920, height: 1080 });
    await waitForSteps(page, (await steps(page)) + 10);
    await page.screenshot({ path: join(shots, "menu-1920x1080.png") });
    const size = await page.evaluate(() => [canvas.clientWidth, canvas.clientHeight]);
    check(size[0] % 320 === 0 && size[1] / size[0] === 0.75, `the canvas is a whole multiple of 320x240 (${size.join("x")})`);

    // Escape on the title asks to quit, which a page cannot: the game stops
    // and the page says so instead of freezing.
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => /ended/.test(document.getElementById("status").textContent), { timeout: 5000 });
    const ended = await steps(page);
    await new Promise((done) => setTimeout(done, 300));
    check((await steps(page)) === ended, "Escape on the title stops the game and the page says so");

    await checkFullScreenOption(await browser.newPage(), url);

    check(errors.length === 0, `no page errors${errors.length ? `: ${errors.join("; ")}` : ""}`);
  } finally {
    await browser.close();
    server.close();
  }
}

runMain(main);
