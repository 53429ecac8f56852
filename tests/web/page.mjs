// What the browser tests share: the build's folder served over HTTP (browsers
// refuse to fetch a page's files from file://), Debian's chromium, the
// game's step count and keys that the game is given time to see.
import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import { extname, join, normalize, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

export const root = resolve(fileURLToPath(new URL("../..", import.meta.url)));
export const site = process.env.MORVANE_WEB_DIR ?? join(root, "build/web");
export const shots = process.env.MORVANE_WEB_SHOTS ?? join(root, "build/web-shots");
export const logoSteps = 200; // the logo hands over to the title after about 193 steps

const types = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
};

export function serve(folder) {
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
    const file = join(folder, path === "/" ? "index.html" : path);
    try {
      const body = await readFile(file);
      response.writeHead(200, { "Content-Type": types[extname(file)] ?? "application/octet-stream" });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((done) => server.listen(0, "127.0.0.1", () => done(server)));
}

// No sandbox: CI runs as root, where chromium's sandbox cannot start; and
// containers often have a tiny /dev/shm.
export function launchChromium() {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-dev-shm-usage"],
  });
}

// Every page error, failed request and console error of the page, for the
// test's last check.
export function collectErrors(page, errors) {
  page.on("pageerror", (error) => errors.push(`page error: ${error.message}`));
  page.on("response", (response) => {
    if (response.status() >= 400) errors.push(`${response.status()} for ${response.url()}`);
  });
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(`console error: ${message.text()}`);
  });
}

export function check(condition, what) {
  if (!condition) throw new Error(what);
  console.log(`ok: ${what}`);
}

export const steps = (page) => page.evaluate(() => globalThis.Module?.steps ?? 0);

export async function waitForSteps(page, count, seconds = 30) {
  await page.waitForFunction((n) => (globalThis.Module?.steps ?? 0) >= n, { timeout: seconds * 1000, polling: 50 }, count);
}

// Taps a key and lets the game see it: menus move on a key's press, one
// row per press.
export async function tap(page, key, waitSteps = 20) {
  await page.keyboard.press(key, { delay: 60 });
  await waitForSteps(page, (await steps(page)) + waitSteps);
}

export function runMain(main) {
  main().catch((error) => {
    console.error(`FAILED: ${error.message}`);
    process.exit(1);
  });
}
