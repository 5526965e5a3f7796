// The web build in a real browser: headless Chromium (software WebGL 2), driven by puppeteer-core
// (pinned in scripts/web/package-lock.json), loads build/web from the same server as
// `make web-serve` and plays it as a phone player would: the first frame and the menu, a drag that
// starts the run and moves the rider, two fingers, the mouse, focus and resizes, preferences kept
// across reloads and a damaged store set aside; then what phones do to a web app: it must load
// with no missing file and be installable, survive a lost graphics context mid-ride, keep the back
// gesture of a run for the game, draw at DPR 1, 2 and 3 under a pixel budget, play with the
// network cut and pick up a new build after one reload. It saves screenshots and reports figures.
//
//   node scripts/web-test.mjs [--out DIR] [--size 390x844] [--dpr 2] [--browser PATH]
//        [--shot-only]   (pictures for the README: no checks beyond the first frame)
// Exit status: 0 passed, 1 failed, 2 could not run (no browser, no build, no driver).
import { createRequire } from 'node:module';
import { readFile, mkdtemp, rm, writeFile, mkdir, cp } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { tmpdir } from 'node:os';
import { execFileSync } from 'node:child_process';

const args = process.argv.slice(2);
const opt = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const root = resolve(new URL('..', import.meta.url).pathname);
const site = resolve(opt('--site', join(root, 'build/web')));
const outDir = resolve(opt('--out', join(root, 'build/web-test')));
const [width, height] = opt('--size', '390x844').split('x').map(Number);
const dpr = Number(opt('--dpr', '2'));
const shotOnly = args.includes('--shot-only');
const browserPath = opt('--browser', process.env.CHROMIUM || '/usr/bin/chromium');
const sizeTag = `${width}x${height}`;

const log = (...m) => console.log('web-test:', ...m);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let running = false;
function fail(message, code = 1) {
  console.log(`web-test: ${code === 2 ? 'cannot run' : 'FAIL'}: ${message}`);
  process.exitCode = code;
  if (!running) process.exit(code);
  throw new Error(message);
}

if (!existsSync(join(site, 'index.html'))) fail(`no web build in ${site} (make web)`, 2);
if (!existsSync(browserPath)) fail(`no browser at ${browserPath}`, 2);
const require = createRequire(join(root, 'scripts/web/package.json'));
let puppeteer, serve;
try {
  puppeteer = require('puppeteer-core');
  ({ serve } = await import(join(root, 'scripts/web/serve.mjs')));
} catch (e) {
  fail(`no puppeteer-core or http-server in scripts/web (npm ci there): ${e.message}`, 2);
}

// --- the server: the same as `make web-serve`, on a port the second build is served on too ---
let server = await serve(site, 0, '127.0.0.1');
// Bytes the server sent (headers included), as a phone would receive them.
const sockets = new Set();
server.server.on('connection', (socket) => sockets.add(socket));
const bytesSent = () => [...sockets].reduce((n, socket) => n + socket.bytesWritten, 0);
const port = server.server.address().port;
const origin = `http://127.0.0.1:${port}`;
const url = `${origin}/index.html`;
async function serveSite(dir) {
  if (server) {
    server.server.closeAllConnections();  // cut, as a network that goes away would
    await new Promise((r) => server.server.close(r));
  }
  server = dir ? await serve(dir, port, '127.0.0.1') : null;
}

// --- the browser ---
const profile = await mkdtemp(join(tmpdir(), 'skywheel-chromium-'));
const browser = await puppeteer.launch({
  executablePath: browserPath,
  headless: true,
  userDataDir: profile,
  defaultViewport: null,
  args: ['--disable-gpu-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist',
    '--no-first-run', '--no-default-browser-check', '--disable-extensions', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-quic',
    '--autoplay-policy=document-user-activation-required', '--mute-audio', `--window-size=${width},${height}`,
    ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])],
}).catch(async (e) => {
  await serveSite(null);
  await rm(profile, { recursive: true, force: true });
  fail(`the browser did not start: ${e.message}`, 2);
});
async function cleanup() {
  await browser.close().catch(() => {});
  await serveSite(null).catch(() => {});
  await rm(profile, { recursive: true, force: true }).catch(() => {});
}

const page = await browser.newPage();
const cdp = await page.createCDPSession();
const consoleLines = [];
const errors = [];
const warnings = [];  // the browser's own, e.g. WebGL's and the audio policy's
const missing = [];   // responses of 400 and more
page.on('console', (m) => {
  consoleLines.push(`${m.type()}: ${m.text()}`);
  if (m.type() === 'error') errors.push(m.text());
  if (m.type() === 'warn' || m.type() === 'warning') warnings.push(m.text());
});
page.on('pageerror', (e) => errors.push(`exception: ${e.message}`));
page.on('response', (r) => { if (r.status() >= 400) missing.push(`${r.status()} ${r.url()}`); });
cdp.on('Log.entryAdded', ({ entry }) => {
  if (entry.level === 'error' && !/^(net|network)$/.test(entry.source)) errors.push(`browser: ${entry.text}`);
  if (entry.level === 'warning') warnings.push(`browser: ${entry.text}`);
});

// Not page.evaluate: that counts as a user gesture, and a phone's page has had none until touched.
async function evaluate(expression) {
  const r = await cdp.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
  if (r.exceptionDetails) throw new Error(`page: ${r.exceptionDetails.text} ${expression}`);
  return r.result.value;
}
const probe = (query) => evaluate(`Module.ccall ? JSON.parse(Module.ccall('skywheel_probe','string',['string'],[${JSON.stringify(query)}])) : null`);
const firstFrame = () => evaluate('window.Module && Module.skywheel && Module.skywheel.firstFrameMs');
async function waitFor(what, fn, timeoutMs) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const v = await fn().catch(() => null);
    if (v) return v;
    if (Date.now() > until) fail(`timed out waiting for ${what}`);
    await sleep(100);
  }
}
async function touch(type, x, y) {
  const touchPoints = type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
}
async function metrics(w, h, ratio) {
  await cdp.send('Emulation.setDeviceMetricsOverride', { width: w, height: h, deviceScaleFactor: ratio, mobile: true });
}
// Up the screen and gently from side to side for `moves` steps: drive on and steer.
async function drag(moves, start = { x: width / 2, y: height * 0.7 }) {
  await touch('touchStart', start.x, start.y);
  for (let i = 1; i <= moves; ++i) {
    await touch('touchMove', start.x + Math.sin(i / 6) * width * 0.12, start.y - Math.min(i, 10) * 8);
    await sleep(60);
  }
}
async function framesPerSecond(ms) {
  const f0 = (await probe('')).frame;
  const t0 = Date.now();
  await sleep(ms);
  return ((await probe('')).frame - f0) / ((Date.now() - t0) / 1000);
}
// PNG -> a few numbers, computed by the page itself from the screenshot.
async function pictureStats(base64) {
  return evaluate(`new Promise((ok) => { const img = new Image(); img.onload = () => {
    const c = document.createElement('canvas'); c.width = img.width; c.height = img.height;
    const g = c.getContext('2d'); g.drawImage(img, 0, 0);
    const band = (y0, y1) => { const d = g.getImageData(0, Math.floor(y0 * img.height), img.width,
        Math.max(1, Math.floor((y1 - y0) * img.height))).data; const seen = new Set(); let sum = 0, sum2 = 0, n = 0;
      for (let i = 0; i < d.length; i += 4 * 7) { const v = (d[i] << 16) | (d[i + 1] << 8) | d[i + 2]; seen.add(v);
        const l = 0.3 * d[i] + 0.59 * d[i + 1] + 0.11 * d[i + 2]; sum += l; sum2 += l * l; n++; }
      const mean = sum / n; return { colours: seen.size, stddev: Math.sqrt(Math.max(0, sum2 / n - mean * mean)) }; };
    ok({ width: img.width, height: img.height, whole: band(0, 1), top: band(0, 0.12), world: band(0.3, 0.95) }); };
    img.src = 'data:image/png;base64,${base64}'; })`);
}
async function screenshot(name) {
  const { data } = await cdp.send('Page.captureScreenshot', { format: 'png' });
  await mkdir(outDir, { recursive: true });
  const path = join(outDir, name);
  await writeFile(path, Buffer.from(data, 'base64'));
  return { path, stats: await pictureStats(data) };
}
const blank = (s) => s.world.colours < 64 || s.world.stddev < 8;

const report = {};
running = true;
try {
  await cdp.send('Log.enable');
  await metrics(width, height, dpr);
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  const started = Date.now();
  await page.goto(url);
  report.firstFrameMs = Math.round(await waitFor('the first frame', firstFrame, 60000));
  log(`first frame ${report.firstFrameMs} ms after navigation (${Date.now() - started} ms wall)`);
  // The first visit whole: the page's files, then the service worker's copy of them (revalidated).
  await waitFor('the offline copy', () => evaluate(
    'navigator.serviceWorker ? navigator.serviceWorker.ready.then((r) => !!r.active) : true'), 60000);
  report.firstVisitBytes = bytesSent();
  log(`first visit: ${(report.firstVisitBytes / 1048576).toFixed(2)} MB from the server, the offline copy included`);
  const canvas = await evaluate(`({ w: canvas.width, h: canvas.height, cw: canvas.clientWidth, ch: canvas.clientHeight,
    dpr: devicePixelRatio })`);
  log(`canvas ${canvas.w}x${canvas.h} drawable for ${canvas.cw}x${canvas.ch} on the page (devicePixelRatio ${canvas.dpr})`);
  if (canvas.w !== Math.round(canvas.cw * canvas.dpr) || canvas.h !== Math.round(canvas.ch * canvas.dpr)) {
    fail('the canvas does not draw at the device pixel ratio');
  }
  if (canvas.cw !== width || canvas.ch !== height) fail(`the canvas does not fill the ${sizeTag} screen`);
  if (errors.length) fail(`errors before the first touch: ${errors.join(' | ')}`);

  // The splash gives way to the menu; then a drag starts and steers the run.
  const menu = await waitFor('the menu scene', async () => {
    const p = await probe('tag:Unicycle');
    return p && p.scene !== 'Splash' && p.found ? p : null;
  }, 30000);
  await sleep(1500);
  const before = (await probe('tag:Unicycle')).position;
  log(`scene "${menu.scene}", rider at ${before.map((v) => v.toFixed(2)).join(', ')}`);
  const audioBefore = await evaluate('window.skywheelAudioState && skywheelAudioState()');
  const barBefore = await probe('UIMainGame');
  const audioWarnings = warnings.filter((w) => /AudioContext/.test(w));
  log(`before the first touch: in-game bar ${barBefore.found ? 'shown' : 'absent'}, audio ${audioBefore}, ` +
      `${audioWarnings.length} audio warnings`);

  await drag(40);
  const midRun = await probe('tag:Unicycle');
  await touch('touchEnd', 0, 0);
  report.fps = +(await framesPerSecond(3000)).toFixed(1);
  const after = await probe('tag:Unicycle');
  const moved = Math.hypot(...after.position.map((v, i) => v - before[i]));
  const movedMid = Math.hypot(...midRun.position.map((v, i) => v - before[i]));
  report.riderMoved = +Math.max(moved, movedMid).toFixed(2);
  const bar = await probe('UIMainGame');
  const audioAfter = await evaluate('window.skywheelAudioState && skywheelAudioState()');
  log(`after the drag: rider moved ${report.riderMoved} m, in-game bar ${bar.found ? 'shown' : 'absent'}, ` +
      `audio ${audioBefore} -> ${audioAfter}, ${report.fps} frames/s`);

  if (!shotOnly) {
    // Two fingers at once, in drawable pixels (device pixel ratio), y up from the bottom.
    const points = [{ x: 80, y: 300, id: 11 }, { x: 300, y: 500, id: 12 }];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points });
    const held = await waitFor('two touches in the game', async () => {
      const p = await probe('');
      return p.touches.length === 2 ? p : null;
    }, 15000);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    const drawH = canvas.h;
    const ids = new Set(held.touches.map((t) => t.finger));
    for (const [i, t] of held.touches.entries()) {
      const want = { x: points[i].x * dpr, y: drawH - points[i].y * dpr };
      if (Math.abs(t.x - want.x) > 1.5 || Math.abs(t.y - want.y) > 1.5) {
        fail(`touch ${i} at ${t.x},${t.y}; expected ${want.x},${want.y} (drawable pixels, y up)`);
      }
    }
    if (ids.size !== 2) fail('two fingers share one finger id');
    log(`two fingers: ids ${[...ids].join(', ')}, at ${held.touches.map((t) => `${t.x},${t.y}`).join(' and ')}`);
    // The mouse is finger 0 while its button is down (once the fingers above have gone).
    await waitFor('the fingers to lift', async () => (await probe('')).touches.length === 0, 15000);
    const mouse = (type, x, y) => cdp.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
    await mouse('mousePressed', 50, 60);
    const m = await waitFor('the mouse as a touch', async () => {
      const p = await probe('');
      return p.touches.length === 1 ? p.touches[0] : null;
    }, 15000);
    await mouse('mouseReleased', 50, 60);
    if (m.finger !== 0 || Math.abs(m.x - 50 * dpr) > 1.5 || Math.abs(m.y - (drawH - 60 * dpr)) > 1.5) {
      fail(`the mouse came as finger ${m.finger} at ${m.x},${m.y}`);
    }
    log(`the mouse is finger 0 at ${m.x},${m.y}`);
    // Losing focus pauses the game; getting it back resumes.
    await evaluate(`window.dispatchEvent(new Event('blur'))`);
    const paused = (await probe('')).paused;
    await evaluate(`window.dispatchEvent(new Event('focus'))`);
    const resumed = !(await probe('')).paused;
    if (!paused || !resumed) fail(`blur/focus did not pause and resume (paused ${paused}, resumed ${resumed})`);
    log('blur pauses, focus resumes');
    // Turned sideways the page becomes a portrait column; upright again, the whole screen.
    let lastFit = null;
    const fitted = async (w, h) => {
      await metrics(w, h, dpr);
      return waitFor(`the canvas to follow ${w}x${h}`, async () => {
        const c = await evaluate(`(() => { const r = canvas.getBoundingClientRect();
          return { w: canvas.width, h: canvas.height, cw: r.width, ch: r.height }; })()`);
        const p = await probe('');
        const wantCw = Math.min(w, h * 3 / 4);
        const ok = Math.abs(c.cw - wantCw) <= 1 && Math.abs(c.ch - h) <= 1 && Math.abs(c.w - c.cw * dpr) <= 1 &&
          Math.abs(c.h - c.ch * dpr) <= 1 && p.screen[0] === c.w && p.screen[1] === c.h;
        lastFit = c;
        return ok ? `${c.cw}x${c.ch} (screen ${p.screen.join('x')})` : null;
      }, 15000).catch((e) => { log(`last canvas: ${JSON.stringify(lastFit)}`); throw e; });
    };
    const sideways = await fitted(height, width);
    // In the column the mouse still lands where it is on the canvas.
    const box = await evaluate('(() => { const r = canvas.getBoundingClientRect(); return { left: r.left, width: r.width }; })()');
    await waitFor('no touches', async () => (await probe('')).touches.length === 0, 15000);
    const mx = box.left + box.width / 2, my = 100;
    await mouse('mousePressed', mx, my);
    const inColumn = await waitFor('the mouse in the column', async () => {
      const p = await probe('');
      return p.touches.length === 1 ? { t: p.touches[0], screen: p.screen } : null;
    }, 15000);
    await mouse('mouseReleased', mx, my);
    if (Math.abs(inColumn.t.x - inColumn.screen[0] / 2) > 2 || Math.abs(inColumn.t.y - (inColumn.screen[1] - my * dpr)) > 2) {
      fail(`the mouse at the column's centre came at ${inColumn.t.x},${inColumn.t.y} (screen ${inColumn.screen.join('x')})`);
    }
    const upright = await fitted(width, height);
    log(`resizes: sideways ${sideways}, upright again ${upright}`);
  }

  const shot = await screenshot(`web-${sizeTag}.png`);
  const stats = shot.stats;
  log(`screenshot ${shot.path} (${stats.width}x${stats.height}, ${stats.whole.colours} colours; bar band ` +
    `${stats.top.colours}, world ${stats.world.colours} colours spread ${stats.world.stddev.toFixed(1)})`);

  if (!shotOnly) {
    if (report.riderMoved < 0.5) fail(`the rider did not move (${report.riderMoved} m)`);
    if (!bar.found || !bar.active) fail('the run did not start: no in-game bar ("UIMainGame")');
    if (stats.whole.colours < 16 || stats.whole.stddev < 4) fail('the screenshot is one flat colour');
    if (stats.top.colours < 4) fail('nothing drawn in the in-game bar at the top');
    // The 3D world below the bar: the road, the rider and the towers, not a blank screen.
    if (blank(stats)) {
      fail(`the world below the bar is blank (${stats.world.colours} colours, spread ${stats.world.stddev.toFixed(1)})`);
    }
    // The browser runs with the phones' rule (no sound before a gesture): silent, then on.
    if (audioBefore === 'running') fail('sound started before any touch');
    if (audioAfter !== 'none' && audioAfter !== 'running') fail(`sound did not start on the first touch (${audioAfter})`);
    if (errors.length) fail(`errors in the page: ${errors.join(' | ')}`);
    if (missing.length) fail(`missing files on load: ${missing.join(', ')}`);
    log('no missing file on load');

    // --- a lost graphics context mid-ride: the game waits, then goes on where it was ---
    warnings.length = 0;
    await drag(15);
    await touch('touchEnd', 0, 0);
    await evaluate(`window.skywheelLoseContext = canvas.getContext('webgl2').getExtension('WEBGL_lose_context');
      skywheelLoseContext.loseContext(); true`);
    await waitFor('the game to pause on the lost context', async () => (await probe('')).paused, 5000);
    const lost = await probe('tag:Unicycle');
    await sleep(1000);
    const stillLost = await probe('tag:Unicycle');
    if (stillLost.frame !== lost.frame) fail(`frames ran while the context was lost (${lost.frame} -> ${stillLost.frame})`);
    const restoreStart = Date.now();
    await evaluate('skywheelLoseContext.restoreContext(); true');
    await waitFor('frames after the restore', async () => {
      const p = await probe('');
      return !p.paused && p.frame > lost.frame + 5;
    }, 20000);
    report.restoreMs = Date.now() - restoreStart;
    const back = await probe('tag:Unicycle');
    const riding = (Date.now() - restoreStart) / 1000;
    const drift = Math.hypot(...back.position.map((v, i) => v - lost.position[i]));
    if (back.scene !== lost.scene) fail(`the scene changed over the lost context (${lost.scene} -> ${back.scene})`);
    // On from where he was: no further than the speed cap takes him since the restore (no new
    // run, no jump).
    if (drift > 35 * riding + 1) fail(`the rider moved ${drift.toFixed(2)} m in ${riding.toFixed(2)} s over the lost context`);
    await sleep(500);
    const restoredShot = await screenshot(`web-${sizeTag}-restored.png`);
    if (blank(restoredShot.stats)) fail('the picture did not come back after the context was restored');
    const glWarnings = warnings.filter((w) => /WebGL|context/i.test(w));
    if (glWarnings.length) fail(`WebGL warnings after the restore: ${glWarnings.slice(0, 3).join(' | ')} (x${glWarnings.length})`);
    if (errors.length) fail(`errors after the restore: ${errors.join(' | ')}`);
    log(`context lost and restored: frames again after ${report.restoreMs} ms, scene "${back.scene}", rider ` +
        `${drift.toFixed(2)} m from where he was, picture back (${restoredShot.stats.world.colours} colours)`);

    // --- the back gesture during a run comes to the game (its pause), and the page stays ---
    const backs0 = (await probe('')).backs;
    await drag(4);
    await touch('touchEnd', 0, 0);
    await waitFor('the back gesture taken during the run', () => evaluate('!!(history.state && history.state.skywheel)'), 5000);
    await evaluate('history.back(); true');
    await waitFor('the back gesture in the game', async () => (await probe('')).backs === backs0 + 1, 5000);
    await waitFor('the back gesture taken again', () => evaluate('!!(history.state && history.state.skywheel)'), 5000);
    if ((await evaluate('location.pathname')) !== '/index.html') fail('the back gesture left the game');
    log('the back gesture during a run comes to the game as its back key; the page stays');

    // --- a notch: the top bar moves below it ---
    const barTop = async () => (await probe('LevelPill')).position[1];
    const barBefore = await barTop();
    const notch = await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 47, topMax: 47 } })
      .then(() => true, () => false);
    if (notch) {
      const moved = await waitFor('the top bar to clear the notch', async () => {
        const y = await barTop();
        return y < barBefore - 1 ? barBefore - y : null;
      }, 10000);
      await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: {} });
      log(`a notch of 47 page pixels moves the top bar down by ${moved.toFixed(1)} units`);
    } else {
      log('this browser cannot emulate a notch: the safe area is not checked');
    }

    // --- frames at DPR 1, 2 and 3 in one run, riding (the scene under a pixel budget) ---
    // (DPR 2 and 3 twice, in turn, so that a busy machine weighs on both alike.)
    const samples = { 1: [], 2: [], 3: [] };
    for (const ratio of [1, 2, 3, 3, 2]) {
      await metrics(width, height, ratio);
      await waitFor(`the canvas at DPR ${ratio}`, async () => (await probe('')).screen[0] === width * ratio, 15000);
      await drag(8);
      samples[ratio].push(await framesPerSecond(3000));
      await touch('touchEnd', 0, 0);
    }
    report.fpsByDpr = {};
    for (const r of [1, 2, 3]) report.fpsByDpr[r] = +(samples[r].reduce((a, b) => a + b, 0) / samples[r].length).toFixed(1);
    await metrics(width, height, dpr);
    const cost = report.fpsByDpr[2] / report.fpsByDpr[3];
    log(`frames/s at ${sizeTag}: DPR 1 ${report.fpsByDpr[1]}, DPR 2 ${report.fpsByDpr[2]}, DPR 3 ${report.fpsByDpr[3]} ` +
        `(a DPR 3 frame costs ${cost.toFixed(2)}x a DPR 2 one)`);
  }

  if (!shotOnly) {
    // The preference store reaches IndexedDB and is there again after a reload, byte for byte.
    const readStore = () => evaluate(`(() => { const dir = '/persist/skywheel'; const out = {};
      try { for (const n of FS.readdir(dir)) { if (n === '.' || n === '..') continue;
        const st = FS.stat(dir + '/' + n); if (FS.isFile(st.mode)) out[n] = FS.readFile(dir + '/' + n, { encoding: 'utf8' }); } }
      catch (e) { return { error: String(e) }; } return out; })()`);
    await waitFor('the preferences to reach IndexedDB', async () => (await probe('')).saves > 0, 20000);
    const stored = await readStore();
    const names = Object.keys(stored).filter((n) => !n.startsWith('.'));
    if (stored.error || names.length === 0) fail(`no preference file in /persist/skywheel (${stored.error || 'empty'})`);
    await page.reload();
    await waitFor('the first frame after a reload', firstFrame, 60000);
    const again = await readStore();
    for (const n of names) {
      if (again[n] !== stored[n]) fail(`"${n}" is not the same after a reload`);
    }
    log(`preferences kept across a reload: ${names.join(', ')}`);
    // A damaged store in IndexedDB: the game starts fresh and keeps the damaged file aside.
    const garbage = '{"format": "skywheel-prefs", "version": 1, "entries": [tru';
    await evaluate(`new Promise((ok) => { FS.writeFile('/persist/skywheel/prefs.json', ${JSON.stringify(garbage)});
      FS.syncfs(false, () => ok(true)); })`);
    errors.length = 0;
    await page.reload();
    await waitFor('the first frame with a damaged store', firstFrame, 60000);
    const damaged = await readStore();
    const kept = Object.keys(damaged).filter((n) => n !== 'prefs.json' && damaged[n] === garbage);
    if (kept.length === 0) fail('the damaged store was not kept aside');
    if (damaged['prefs.json'] === garbage) fail('the damaged store is still in use');
    const unexpected = errors.filter((e) => !/preferences/i.test(e));
    if (unexpected.length) fail(`errors after the reload: ${unexpected.join(' | ')}`);
    log(`a damaged store is kept aside as ${kept.join(', ')} and the game starts fresh`);
    await waitFor('the fresh preferences to reach IndexedDB', async () => (await probe('')).saves > 0, 20000);

    // --- installable and offline ---
    const build1 = await evaluate('window.skywheelBuild');
    await waitFor('the service worker to control the page', () => evaluate(
      'navigator.serviceWorker && navigator.serviceWorker.controller && navigator.serviceWorker.ready.then((r) => !!r.active)'), 30000);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    if (installabilityErrors.length) {
      fail(`not installable: ${installabilityErrors.map((e) => e.errorId).join(', ')}`);
    }
    const manifest = JSON.parse(await readFile(join(site, 'manifest.json'), 'utf8'));
    log(`installable: manifest "${manifest.name}", ${manifest.icons.length} icons, service worker for build ${build1}`);
    await serveSite(null);  // the network is cut
    errors.length = 0;
    const offlineStart = Date.now();
    await page.reload();
    report.offlineFirstFrameMs = Math.round(await waitFor('the first frame offline', firstFrame, 60000));
    await waitFor('the menu offline', async () => {
      const p = await probe('tag:Unicycle');
      return p && p.scene !== 'Splash' && p.found ? p : null;
    }, 30000);
    const offlineFps = await framesPerSecond(1500);
    if (offlineFps < 1) fail('the game does not run offline');
    if (errors.length) fail(`errors offline: ${errors.join(' | ')}`);
    log(`offline: the reload plays (first frame ${report.offlineFirstFrameMs} ms, menu in ${Date.now() - offlineStart} ms wall)`);

    // --- a second build served to the same profile runs after one reload ---
    const site2 = join(outDir, 'second-build');
    await rm(site2, { recursive: true, force: true });
    await cp(site, site2, { recursive: true });
    await writeFile(join(site2, 'index.js'), (await readFile(join(site2, 'index.js'), 'utf8')) + '\n// a second build\n');
    execFileSync(process.execPath, [join(root, 'scripts/web/finish-build.mjs'), site2, root], { stdio: 'ignore' });
    const build2 = (/var skywheelBuild = '([0-9a-f]+)'/.exec(await readFile(join(site2, 'index.html'), 'utf8')) || [])[1];
    await serveSite(site2);
    errors.length = 0;
    await page.reload();
    await waitFor('the first frame of the second build', firstFrame, 60000);
    const running2 = await evaluate(`({ build: window.skywheelBuild,
      scripts: performance.getEntriesByType('resource').map((e) => e.name).filter((n) => /index\\.(js|wasm|data)/.test(n)) })`);
    const stale = running2.scripts.filter((n) => !n.endsWith(`?v=${build2}`));
    if (running2.build !== build2 || build2 === build1) fail(`after one reload build ${running2.build} runs, not ${build2}`);
    if (stale.length) fail(`files of another build: ${stale.join(', ')}`);
    if (errors.length) fail(`errors in the second build: ${errors.join(' | ')}`);
    log(`a new build: ${build1} -> ${build2} after one reload, all of its files of that build`);
    await rm(site2, { recursive: true, force: true });
  }
  await writeFile(join(outDir, `console-${sizeTag}.txt`), consoleLines.join('\n') + '\n');
  const extra = report.fpsByDpr ? `, DPR 1/2/3 ${report.fpsByDpr[1]}/${report.fpsByDpr[2]}/${report.fpsByDpr[3]} frames/s, ` +
    `context back in ${report.restoreMs} ms, offline first frame ${report.offlineFirstFrameMs} ms` : '';
  console.log(`web-test: PASS ${sizeTag}@${dpr}x: first frame ${report.firstFrameMs} ms, ${report.fps} frames/s, ` +
    `rider moved ${report.riderMoved} m${extra}`);
} catch (e) {
  if (!process.exitCode) { console.log(`web-test: FAIL: ${e.message}`); process.exitCode = 1; }
  if (consoleLines.length) console.log('web-test: last console lines:\n  ' + consoleLines.slice(-15).join('\n  '));
} finally {
  await cleanup();
}
