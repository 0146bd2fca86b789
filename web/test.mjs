// Plays the web build (build/web) in Debian's headless Chromium, as a player would:
//   1. a save that has finished the tutorial, with food in stock, is put in the browser; the
//      page goes title -> Start -> tank -> a red piece dropped (the game's own script clicks
//      the controls), and a real tap starts the sound;
//   2. no page errors, no failed requests, no error lines from the game;
//   3. screenshots in landscape and portrait;
//   4. the page is reloaded: the points and the eaten piece are still there (IndexedDB);
//   5. the start time to the first tank frame, and the fullest tank's frame times.
// Prints "web: N passed, N failed" at the end and exits non-zero on a failure.
//
// usage: node web/test.mjs   (env: OARFISH_WEB_SHOTS=DIR writes the screenshots there too)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const pageDir = path.join(root, 'build/web');
const nativeGame = path.join(root, 'build/release/src/app/oarfish');
const outDir = path.join(root, 'build/web-test');
const chromium = process.env.OARFISH_CHROMIUM || '/usr/bin/chromium';
fs.mkdirSync(outDir, { recursive: true });
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'oarfish-web-test-'));

let passed = 0;
let failed = 0;
function check(ok, what, detail = '') {
  if (ok) passed++;
  else failed++;
  console.log(`web: ${ok ? 'ok    ' : 'FAILED'} ${what}${detail ? ' (' + detail + ')' : ''}`);
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---- saves made by the desktop game, then changed as the desktop tests change them ----
const ticksNow = () => 621355968000000000n + BigInt(Math.floor(Date.now() / 1000)) * 10000000n;
function makeSave(name, sql) {
  const dir = path.join(tmp, name);
  execFileSync(nativeGame, ['--headless', '--frames', '2', '--save-dir', dir, '--lang', 'en'], { stdio: 'ignore' });
  const db = path.join(dir, 'prefs.sqlite3');
  execFileSync('sqlite3', [db, sql]);
  return fs.readFileSync(db).toString('base64');
}
function prefs(files, keys) {
  const dir = fs.mkdtempSync(path.join(tmp, 'read-'));
  for (const [name, data] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), Buffer.from(data, 'base64'));
  const out = execFileSync('sqlite3', [path.join(dir, 'prefs.sqlite3'),
    `SELECT key, value FROM prefs WHERE key IN (${keys.map((k) => `'${k}'`).join(',')})`]).toString();
  return Object.fromEntries(out.trim().split('\n').filter(Boolean).map((l) => l.split('|')));
}

// A fed oarfish past the tutorial, three red pieces in stock, 500 points.
const fedSave = makeSave('fed', `
  UPDATE prefs SET value = 100 WHERE key = 'tutorial';
  UPDATE prefs SET value = 3 WHERE key = 'red_s';
  UPDATE prefs SET value = 500 WHERE key = 'score_point';
  UPDATE prefs SET value = 70 WHERE key = 'manpuku_dosu';
  INSERT OR REPLACE INTO prefs VALUES ('t_timer_on_c', 'int', 1), ('tuto_lock_t4', 'int', 1),
    ('startDateTime_c', 'string', '${ticksNow() - 36000n * 10000000n}');`);
// The fullest tank: grown, the companions at the tank's capacity, 20 pieces to drop.
const companions = [[1, 2], [2, 2], [5, 1], [6, 1], [7, 1], [8, 1]]
  .map(([k, n]) => `('kurage${k}_1_pn', 'int', 2), ('tomo${k}', 'int', ${n})`).join(', ');
const fullSave = makeSave('full', `
  INSERT OR REPLACE INTO prefs VALUES ('st_start01', 'int', 1), ('tutorial', 'int', 100),
    ('manpuku_dosu', 'int', 90), ('taicyou', 'float', 900000.0), ('old_taicyou', 'float', 900000.0),
    ('t_timer_on_c', 'int', 1), ('tuto_lock_t4', 'int', 1), ('red_s', 'int', 25),
    ('startDateTime_c', 'string', '${ticksNow() - 900000n * 10000000n}'), ${companions};`);

// Times leave the loading screen room on a busy machine.
const play = 'at 1 click start\nat 6 click retun_kou\nat 8 click config\nat 9 click bust\nat 10 click w_red\n';
let full = 'at 2 click retun_kou\n';
for (let i = 0; i < 20; i++) {
  const t = 3 + i * 0.5;
  full += `at ${t} click config\nat ${t + 0.15} click bust\nat ${t + 0.3} click w_red\n`;
}

// ---- the page, served as web/serve serves it ----
const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};
const server = http.createServer((req, res) => {
  const file = path.join(pageDir, decodeURIComponent(new URL(req.url, 'http://x').pathname));
  if (!file.startsWith(pageDir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const url = `http://127.0.0.1:${server.address().port}/index.html`;

const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({
  executablePath: chromium, headless: true, userDataDir: path.join(tmp, 'profile'), args, protocolTimeout: 120000,
});

// Each load of the page takes its plan (arguments, files) from this list, in order: the count
// lives in the tab's session storage, which a reload keeps.
const plans = [
  { args: ['--lang', 'en', '--script', '/play.txt'],
    files: { '/saves/prefs.sqlite3': { base64: fedSave }, '/play.txt': play } },
  { args: ['--lang', 'en'] },  // the reload: the saved game only
  { args: ['--lang', 'en', '--scene', 'main_s', '--script', '/full.txt'],
    files: { '/saves/prefs.sqlite3': { base64: fullSave }, '/full.txt': full } },
  { args: [], languages: ['ja-JP', 'en-US'] },  // a new player whose browser asks for Japanese
];
const page = await browser.newPage();
await page.evaluateOnNewDocument((plans) => {
  if (!location.href.startsWith('http')) return;  // the blank page before the first load
  const n = Number(sessionStorage.getItem('oarfish-test-load') || 0);
  sessionStorage.setItem('oarfish-test-load', String(n + 1));
  window.oarfishTest = plans[Math.min(n, plans.length - 1)];
  const languages = window.oarfishTest.languages;
  if (languages) Object.defineProperty(Navigator.prototype, 'languages', { get: () => languages });
  // The time each frame's callback takes, for the frame-time figures.
  window.oarfishFrames = [];
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((t) => {
    const start = performance.now();
    cb(t);
    window.oarfishFrames.push([start, performance.now() - start]);
  });
}, plans);

const problems = [];
let firstFrame = null;
page.on('pageerror', (e) => problems.push('page error: ' + e.message));
page.on('requestfailed', (r) => problems.push('request failed: ' + r.url()));
page.on('response', (r) => { if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`); });
page.on('console', (m) => {
  const text = m.text();
  fs.appendFileSync(path.join(outDir, 'console.log'), text + '\n');
  if (m.type() === 'error' || /^\[[^\]]+\] error: /.test(text)) problems.push('console: ' + text);
  if (/first frame presented after/.test(text)) firstFrame = Date.now();
});
fs.writeFileSync(path.join(outDir, 'console.log'), '');

async function load(how) {
  firstFrame = null;
  const started = Date.now();
  await how();
  for (let i = 0; i < 1200 && firstFrame === null; i++) await sleep(100);
  if (firstFrame === null) throw new Error('the page drew no frame within two minutes');
  return firstFrame - started;
}
const saveFiles = () => page.evaluate(() => {
  const out = {};
  for (const name of FS.readdir('/saves')) {
    if (name === '.' || name === '..') continue;
    const data = FS.readFile('/saves/' + name);
    let s = '';
    for (let i = 0; i < data.length; i += 0x8000) s += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    out[name] = btoa(s);
  }
  return out;
});
const savedCount = () => page.evaluate(() => window.oarfishSaved);
async function waitForSaveAfter(count) {
  for (let i = 0; i < 100; i++) {
    if ((await savedCount()) > count) return true;
    await sleep(100);
  }
  return false;
}

let status = 0;
try {
  // ---- 1. title -> Start -> tank -> a food drop ----
  await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1, hasTouch: true });
  const titleMs = await load(() => page.goto(url, { waitUntil: 'load', timeout: 120000 }));
  check(true, 'the title drew its first frame', `${titleMs} ms after the page was asked for`);
  // A tap on the empty sea at the top: the browser lets sound start from it.
  const audioState = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  // Headless Chromium lets pages start sound on their own; a phone's browser holds it
  // until a tap, so it is held here as it would be there.
  await page.evaluate(() => Module.SDL2.audioContext.suspend());
  const silent = await audioState();
  await page.touchscreen.tap(640, 40);
  await sleep(500);
  const audio = await audioState();
  check(silent === 'suspended' && audio === 'running', 'the first tap started the sound', `audio context ${silent} -> ${audio}`);
  await sleep(12000);  // the script's clicks end at 10 s of game time
  check((await savedCount()) > 0, 'the save was written to IndexedDB', `${await savedCount()} times`);

  // ---- 3. screenshots ----
  const shots = [path.join(outDir, 'web_landscape.png'), path.join(outDir, 'web_portrait.png')];
  await page.screenshot({ path: shots[0] });
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, hasTouch: true });
  await sleep(2000);
  await page.screenshot({ path: shots[1] });
  const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  check(size[0] === 780 && size[1] === 1688, 'the canvas fills a portrait phone at its pixel ratio', size.join('x'));
  for (const s of shots) check(fs.statSync(s).size > 40000, `${path.basename(s)} shows the tank`, `${fs.statSync(s).size} bytes`);
  if (process.env.OARFISH_WEB_SHOTS)
    for (const s of shots) fs.copyFileSync(s, path.join(process.env.OARFISH_WEB_SHOTS, path.basename(s)));
  await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1, hasTouch: true });

  // Hidden, the game goes to the background as a phone's app does: its reminders are set.
  const logged = (re) => fs.readFileSync(path.join(outDir, 'console.log'), 'utf8').split('\n').filter((l) => re.test(l)).length;
  const reminders = logged(/reminder .* scheduled/);
  const setHidden = (hidden) => page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await sleep(1000);
  check(logged(/reminder .* scheduled/) > reminders, 'a hidden page takes the game to the background (reminders set)');
  await setHidden(false);
  await sleep(1000);

  const fed = prefs(await saveFiles(), ['score_point', 'red_s']);
  check(fed.red_s === '2', 'the red piece was dropped and the stock saved', `red_s ${fed.red_s}`);
  check(Number(fed.score_point) > 500, 'the meal brought points', `score_point ${fed.score_point}`);

  // ---- 4. a reload keeps them ----
  const count = await savedCount();
  await waitForSaveAfter(count);  // the growth points of the last seconds, if any
  await load(() => page.reload({ waitUntil: 'load', timeout: 120000 }));
  await sleep(1000);
  const kept = prefs(await saveFiles(), ['score_point', 'red_s']);
  check(Number(kept.score_point) >= Number(fed.score_point) && kept.red_s === '2',
    'a reload found the saved points kept', `score_point ${fed.score_point} -> ${kept.score_point}, red_s ${kept.red_s}`);

  // ---- 5. the fullest tank: start time and frame times ----
  // A fresh tab, so the last load's save does not come back from IndexedDB over this one.
  const forgetSaves = () => page.evaluate(() => new Promise((r) => {
    const q = indexedDB.deleteDatabase('/saves');
    q.onsuccess = q.onerror = q.onblocked = () => r();
  }));
  await forgetSaves();
  const tankMs = await load(() => page.goto(url, { waitUntil: 'load', timeout: 120000 }));
  check(true, 'the tank drew its first frame', `${tankMs} ms after the page was asked for`);
  await sleep(16000);  // the 20 pieces drop in by 13 s
  await page.evaluate(() => { window.oarfishFrames = []; });
  await sleep(5000);
  const frames = await page.evaluate(() => window.oarfishFrames);
  const ms = frames.map((f) => f[1]).sort((a, b) => a - b);
  const gaps = frames.slice(1).map((f, i) => f[0] - frames[i][0]).sort((a, b) => a - b);
  const q = (v, p) => v.length ? v[Math.min(v.length - 1, Math.floor(v.length * p))].toFixed(2) : 'n/a';
  const stock = prefs(await saveFiles(), ['red_s']).red_s;
  check(frames.length > 20 && Number(stock) <= 5, 'the fullest tank ran with its pieces dropped',
    `${frames.length} frames in 5 s, red_s ${stock}`);
  console.log(`web: fullest tank in the browser: frame callback median ${q(ms, 0.5)} ms, p95 ${q(ms, 0.95)} ms; ` +
    `between frames median ${q(gaps, 0.5)} ms`);

  // ---- 6. the browser's language ----
  await forgetSaves();
  await load(() => page.goto(url, { waitUntil: 'load', timeout: 120000 }));
  await sleep(1500);
  const name = prefs(await saveFiles(), ['k_name1_1']).k_name1_1;
  check(name === '名無しのリュウグウノツカイ', 'a browser asking for Japanese gets the Japanese texts', `the oarfish is named ${name}`);

  check(problems.length === 0, 'no page errors, failed requests or game errors', problems.slice(0, 5).join('; '));

  // The same tank drawn natively offscreen (Mesa's software GL), for comparison, when the
  // desktop benchmarks are built.
  const bench = path.join(root, 'build/release/bench/bench_tank');
  if (fs.existsSync(bench)) {
    const out = execFileSync(bench, ['--benchmark_filter=BM_FullTankOffscreen', '--benchmark_format=json'], {
      env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', LP_NUM_THREADS: '2' }, stdio: ['ignore', 'pipe', 'ignore'],
    }).toString();
    const b = JSON.parse(out).benchmarks.find((x) => x.name.startsWith('BM_FullTankOffscreen'));
    if (b) console.log(`web: fullest tank natively offscreen: ${b.real_time.toFixed(2)} ${b.time_unit} a frame`);
  }
} catch (e) {
  check(false, 'the page played through', e.message);
  status = 1;
} finally {
  await browser.close().catch(() => {});
  server.close();
  fs.rmSync(tmp, { recursive: true, force: true });
}
console.log(`web: ${passed} passed, ${failed} failed`);
process.exit(failed || status ? 1 : 0);
