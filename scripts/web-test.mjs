// The web build in a real browser: headless Chromium (software WebGL 2) loads build/web from a
// local server, waits for the first frame and the game's menu, drags a finger over the screen,
// and checks that the run started and the rider moved; it saves a screenshot and checks it is a
// picture (not one flat colour, the in-game bar drawn at the top), and reports the time to the
// first frame and the frame rate. Only Node's own modules and Chromium's DevTools protocol.
//
//   node --experimental-websocket scripts/web-test.mjs [--out DIR] [--size 390x844] [--dpr 2]
//        [--shot-only]   (pictures for the README: no checks beyond the first frame)
// Exit status: 0 passed, 1 failed, 2 could not run (no browser, no build).
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { readFile, mkdtemp, rm, writeFile, mkdir } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { join, extname, resolve, normalize, sep } from 'node:path';
import { tmpdir } from 'node:os';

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
if (typeof WebSocket === 'undefined') fail('this Node has no WebSocket (run with --experimental-websocket)', 2);

// --- a static server on 127.0.0.1 for the build folder ---
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png' };
const server = createServer(async (req, res) => {
  const path = normalize(join(site, decodeURIComponent(new URL(req.url, 'http://x').pathname)));
  const file = path.endsWith(sep) ? join(path, 'index.html') : path;
  if (!file.startsWith(site)) { res.writeHead(403).end(); return; }
  try {
    const body = await readFile(file);
    res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    res.end(body);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const url = `http://127.0.0.1:${server.address().port}/index.html`;

// --- the browser ---
const profile = await mkdtemp(join(tmpdir(), 'skywheel-chromium-'));
const browser = spawn(browserPath, [
  '--headless=new', '--no-sandbox', '--disable-gpu-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
  '--ignore-gpu-blocklist', '--no-first-run', '--no-default-browser-check', '--disable-extensions',
  '--autoplay-policy=document-user-activation-required', '--mute-audio', `--user-data-dir=${profile}`,
  '--remote-debugging-port=0', `--window-size=${width},${height}`, 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'] });
let cleanedUp = false;
async function cleanup() {
  if (cleanedUp) return;
  cleanedUp = true;
  browser.kill('SIGTERM');
  server.close();
  await sleep(300);
  await rm(profile, { recursive: true, force: true }).catch(() => {});
}
const wsUrl = await new Promise((resolveUrl, reject) => {
  let text = '';
  const timer = setTimeout(() => reject(new Error('the browser did not start')), 20000);
  browser.stderr.on('data', (d) => {
    text += d;
    const m = /DevTools listening on (ws:\/\/\S+)/.exec(text);
    if (m) { clearTimeout(timer); resolveUrl(m[1]); }
  });
  browser.on('exit', (c) => reject(new Error(`the browser exited (${c})`)));
}).catch(async (e) => { await cleanup(); fail(e.message, 2); });

// --- DevTools protocol over one socket, page commands in a flat session ---
const ws = new WebSocket(wsUrl);
await new Promise((r, j) => { ws.onopen = r; ws.onerror = () => j(new Error('no DevTools connection')); });
let nextId = 1;
const pending = new Map();
const listeners = [];
ws.onmessage = (event) => {
  const msg = JSON.parse(event.data);
  if (msg.id && pending.has(msg.id)) {
    const { resolve: ok, reject } = pending.get(msg.id);
    pending.delete(msg.id);
    if (msg.error) reject(new Error(msg.error.message)); else ok(msg.result);
  } else if (msg.method) {
    for (const l of listeners) l(msg);
  }
};
function send(method, params = {}, sessionId) {
  const id = nextId++;
  ws.send(JSON.stringify({ id, method, params, sessionId }));
  return new Promise((ok, reject) => pending.set(id, { resolve: ok, reject }));
}
const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
const page = (method, params) => send(method, params, sessionId);
async function evaluate(expression) {
  const r = await page('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
  if (r.exceptionDetails) throw new Error(`page: ${r.exceptionDetails.text} ${expression}`);
  return r.result.value;
}

const consoleLines = [];
const errors = [];
listeners.push((msg) => {
  if (msg.sessionId !== sessionId) return;
  if (msg.method === 'Runtime.consoleAPICalled') {
    const text = msg.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
    consoleLines.push(`${msg.params.type}: ${text}`);
    if (msg.params.type === 'error') errors.push(text);
  } else if (msg.method === 'Runtime.exceptionThrown') {
    const d = msg.params.exceptionDetails;
    errors.push(`exception: ${d.exception?.description || d.text}`);
  } else if (msg.method === 'Log.entryAdded' && msg.params.entry.level === 'error') {
    // Network noise of the server (a missing favicon) is not the game's.
    if (!/favicon/.test(msg.params.entry.url || '')) errors.push(`browser: ${msg.params.entry.text}`);
  }
});

const probe = (query) => evaluate(`Module.ccall ? JSON.parse(Module.ccall('skywheel_probe','string',['string'],[${JSON.stringify(query)}])) : null`);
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
  await page('Input.dispatchTouchEvent', { type, touchPoints });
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

let report = {};
running = true;
try {
  await page('Runtime.enable');
  await page('Log.enable');
  await page('Page.enable');
  await page('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: dpr, mobile: true });
  await page('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  const started = Date.now();
  await page('Page.navigate', { url });
  const first = await waitFor('the first frame', () => evaluate('window.Module && Module.skywheel && Module.skywheel.firstFrameMs'), 60000);
  report.firstFrameMs = Math.round(first);
  log(`first frame ${report.firstFrameMs} ms after navigation (${Date.now() - started} ms wall)`);
  const canvas = await evaluate(`({ w: canvas.width, h: canvas.height, cw: canvas.clientWidth, ch: canvas.clientHeight,
    dpr: devicePixelRatio, scroll: document.scrollingElement.scrollHeight > innerHeight })`);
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
  log(`before the first touch: in-game bar ${barBefore.found ? 'shown' : 'absent'}, audio ${audioBefore}`);

  const x0 = width / 2, y0 = height * 0.7;
  await touch('touchStart', x0, y0);
  for (let i = 1; i <= 40; ++i) {
    // Up the screen and gently from side to side: drive on and steer.
    await touch('touchMove', x0 + Math.sin(i / 6) * width * 0.12, y0 - Math.min(i, 10) * 8);
    await sleep(60);
  }
  const midRun = await probe('tag:Unicycle');
  await touch('touchEnd', 0, 0);
  const frameCount0 = (await probe('')).frame;
  const t0 = Date.now();
  await sleep(3000);
  const frameCount1 = (await probe('')).frame;
  report.fps = +((frameCount1 - frameCount0) / ((Date.now() - t0) / 1000)).toFixed(1);
  const after = (await probe('tag:Unicycle'));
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
    await page('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points });
    const held = await waitFor('two touches in the game', async () => {
      const p = await probe('');
      return p.touches.length === 2 ? p : null;
    }, 15000);
    await page('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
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
    await page('Input.dispatchMouseEvent', { type: 'mousePressed', x: 50, y: 60, button: 'left', clickCount: 1 });
    const mouse = await waitFor('the mouse as a touch', async () => {
      const p = await probe('');
      return p.touches.length === 1 ? p.touches[0] : null;
    }, 15000);
    await page('Input.dispatchMouseEvent', { type: 'mouseReleased', x: 50, y: 60, button: 'left', clickCount: 1 });
    if (mouse.finger !== 0 || Math.abs(mouse.x - 50 * dpr) > 1.5 || Math.abs(mouse.y - (drawH - 60 * dpr)) > 1.5) {
      fail(`the mouse came as finger ${mouse.finger} at ${mouse.x},${mouse.y}`);
    }
    log(`the mouse is finger 0 at ${mouse.x},${mouse.y}`);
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
      await page('Emulation.setDeviceMetricsOverride', { width: w, height: h, deviceScaleFactor: dpr, mobile: true });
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
    await page('Input.dispatchMouseEvent', { type: 'mousePressed', x: mx, y: my, button: 'left', clickCount: 1 });
    const inColumn = await waitFor('the mouse in the column', async () => {
      const p = await probe('');
      return p.touches.length === 1 ? { t: p.touches[0], screen: p.screen } : null;
    }, 15000);
    await page('Input.dispatchMouseEvent', { type: 'mouseReleased', x: mx, y: my, button: 'left', clickCount: 1 });
    if (Math.abs(inColumn.t.x - inColumn.screen[0] / 2) > 2 || Math.abs(inColumn.t.y - (inColumn.screen[1] - my * dpr)) > 2) {
      fail(`the mouse at the column's centre came at ${inColumn.t.x},${inColumn.t.y} (screen ${inColumn.screen.join('x')})`);
    }
    const upright = await fitted(width, height);
    log(`resizes: sideways ${sideways}, upright again ${upright}`);
  }

  await mkdir(outDir, { recursive: true });
  const shot = await page('Page.captureScreenshot', { format: 'png' });
  const shotPath = join(outDir, `web-${sizeTag}.png`);
  await writeFile(shotPath, Buffer.from(shot.data, 'base64'));
  const stats = await pictureStats(shot.data);
  log(`screenshot ${shotPath} (${stats.width}x${stats.height}, ${stats.whole.colours} colours; bar band ` +
    `${stats.top.colours}, world ${stats.world.colours} colours spread ${stats.world.stddev.toFixed(1)})`);
  if (!shotOnly) await writeFile(join(outDir, `console-${sizeTag}.txt`), consoleLines.join('\n') + '\n');

  if (!shotOnly) {
    if (report.riderMoved < 0.5) fail(`the rider did not move (${report.riderMoved} m)`);
    if (!bar.found || !bar.active) fail('the run did not start: no in-game bar ("UIMainGame")');
    if (stats.whole.colours < 16 || stats.whole.stddev < 4) fail('the screenshot is one flat colour');
    if (stats.top.colours < 4) fail('nothing drawn in the in-game bar at the top');
    // The 3D world below the bar: the road, the rider and the towers, not a blank screen.
    if (stats.world.colours < 64 || stats.world.stddev < 8) {
      fail(`the world below the bar is blank (${stats.world.colours} colours, spread ${stats.world.stddev.toFixed(1)})`);
    }
    // The browser runs with the phones' rule (no sound before a gesture): silent, then on.
    if (audioBefore === 'running') fail('sound started before any touch');
    if (audioAfter !== 'none' && audioAfter !== 'running') fail(`sound did not start on the first touch (${audioAfter})`);
    if (errors.length) fail(`errors in the page: ${errors.join(' | ')}`);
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
    await page('Page.reload', { ignoreCache: true });
    await waitFor('the first frame after a reload', () => evaluate('window.Module && Module.skywheel && Module.skywheel.firstFrameMs'), 60000);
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
    await page('Page.reload', { ignoreCache: true });
    await waitFor('the first frame with a damaged store', () => evaluate('window.Module && Module.skywheel && Module.skywheel.firstFrameMs'), 60000);
    const damaged = await readStore();
    const kept = Object.keys(damaged).filter((n) => n !== 'prefs.json' && damaged[n] === garbage);
    if (kept.length === 0) fail('the damaged store was not kept aside');
    if (damaged['prefs.json'] === garbage) fail('the damaged store is still in use');
    const unexpected = errors.filter((e) => !/preferences/i.test(e));
    if (unexpected.length) fail(`errors after the reload: ${unexpected.join(' | ')}`);
    log(`a damaged store is kept aside as ${kept.join(', ')} and the game starts fresh`);
  }
  console.log(`web-test: PASS ${sizeTag}@${dpr}x: first frame ${report.firstFrameMs} ms, ${report.fps} frames/s, ` +
    `rider moved ${report.riderMoved} m`);
} catch (e) {
  if (!process.exitCode) { console.log(`web-test: FAIL: ${e.message}`); process.exitCode = 1; }
  if (consoleLines.length) console.log('web-test: last console lines:\n  ' + consoleLines.slice(-15).join('\n  '));
} finally {
  ws.close();
  await cleanup();
}
