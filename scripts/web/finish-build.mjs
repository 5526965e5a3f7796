// The last step of `make web`: makes build/web an installable, offline web app and readies it for
// a compressing server. It stamps the page with the build (a hash of its script, wasm and data, so
// the page asks for "index.js?v=STAMP" and never mixes two builds), writes the service worker
// with that stamp and its file list, the manifest and the icons (drawn from the game's wheel logo),
// and stores a gzip and a brotli copy beside every file worth compressing, which the server sends
// as they are.
//
//   node scripts/web/finish-build.mjs SITE_DIR SOURCE_DIR
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync, existsSync, readdirSync, unlinkSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync, brotliCompressSync, constants as zlib } from 'node:zlib';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { PNG } = require('pngjs');

const [site, root] = process.argv.slice(2);
if (!site || !root) {
  console.error('usage: finish-build.mjs SITE_DIR SOURCE_DIR');
  process.exit(2);
}
const web = join(root, 'src/app/web');

// --- the stamp ---
const hash = createHash('sha256');
for (const f of ['index.js', 'index.wasm', 'index.data']) hash.update(readFileSync(join(site, f)));
const stamp = hash.digest('hex').slice(0, 12);

let html = readFileSync(join(site, 'index.html'), 'utf8');
html = html.replace(/src="index\.js(\?v=[0-9a-f]*)?"/, `src="index.js?v=${stamp}"`);
html = html.replace(/var skywheelBuild = '[^']*';/, `var skywheelBuild = '${stamp}';`);
if (!html.includes(`index.js?v=${stamp}`) || !html.includes(`skywheelBuild = '${stamp}'`)) {
  console.error('web: the page has no place for the build stamp (src/app/web/shell.html)');
  process.exit(1);
}
writeFileSync(join(site, 'index.html'), html);

// --- icons: the logo whole ("any"), and on the theme colour inside the safe circle ("maskable") ---
const logo = PNG.sync.read(readFileSync(join(root, 'assets/Sprites/UI/LogoWheel.png')));
// The sky of the game's roads behind the wheel, whose dark rim would vanish into the page colour.
const background = [0x5b, 0x9b, 0xe8];
// The logo scaled to `inner` pixels (area average, premultiplied) in the middle of a `size` square.
function icon(size, inner, opaque) {
  const out = new PNG({ width: size, height: size });
  const offset = (size - inner) / 2;
  const scale = logo.width / inner;
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ++x) {
      let r = 0, g = 0, b = 0, a = 0, n = 0;
      const sx0 = (x - offset) * scale, sy0 = (y - offset) * scale;
      for (let sy = Math.floor(sy0); sy < Math.ceil(sy0 + scale); ++sy) {
        for (let sx = Math.floor(sx0); sx < Math.ceil(sx0 + scale); ++sx) {
          n++;
          if (sx < 0 || sy < 0 || sx >= logo.width || sy >= logo.height) continue;
          const i = (sy * logo.width + sx) * 4;
          const al = logo.data[i + 3] / 255;
          r += logo.data[i] * al; g += logo.data[i + 1] * al; b += logo.data[i + 2] * al; a += al;
        }
      }
      const o = (y * size + x) * 4;
      const cover = n ? a / n : 0;
      const c = a > 0 ? [r / a, g / a, b / a] : background;
      if (opaque) {
        for (let k = 0; k < 3; ++k) out.data[o + k] = Math.round(c[k] * cover + background[k] * (1 - cover));
        out.data[o + 3] = 255;
      } else {
        for (let k = 0; k < 3; ++k) out.data[o + k] = Math.round(c[k]);
        out.data[o + 3] = Math.round(cover * 255);
      }
    }
  }
  return PNG.sync.write(out, { deflateLevel: 9 });
}
// Launchers may cut a maskable icon down to the circle of 80 % of its side: the wheel fits in it.
const icons = {
  'icon-192.png': icon(192, 184, false),
  'icon-512.png': icon(512, 492, false),
  'icon-maskable-192.png': icon(192, 144, true),
  'icon-maskable-512.png': icon(512, 384, true),
  'apple-touch-icon.png': icon(180, 150, true),
  'favicon.png': icon(48, 46, false),
};
for (const [name, bytes] of Object.entries(icons)) writeFileSync(join(site, name), bytes);
writeFileSync(join(site, 'manifest.json'), readFileSync(join(web, 'manifest.json')));

// --- the service worker ---
const files = ['./', 'index.html', `index.js?v=${stamp}`, `index.wasm?v=${stamp}`, `index.data?v=${stamp}`,
  'manifest.json', ...Object.keys(icons)];
const worker = readFileSync(join(web, 'sw.js'), 'utf8')
  .replace("'@BUILD@'", `'${stamp}'`).replace('@FILES@', JSON.stringify(files));
writeFileSync(join(site, 'sw.js'), worker);

// --- precompressed copies (stale ones of files gone are removed) ---
for (const name of readdirSync(site)) {
  if (/\.(gz|br)$/.test(name) && !existsSync(join(site, name.replace(/\.(gz|br)$/, '')))) unlinkSync(join(site, name));
}
const sizes = [];
for (const name of ['index.html', 'index.js', 'index.wasm', 'index.data', 'sw.js', 'manifest.json']) {
  const body = readFileSync(join(site, name));
  const gz = gzipSync(body, { level: 9 });
  const br = brotliCompressSync(body, { params: { [zlib.BROTLI_PARAM_QUALITY]: 11, [zlib.BROTLI_PARAM_SIZE_HINT]: body.length } });
  writeFileSync(join(site, name + '.gz'), gz);
  writeFileSync(join(site, name + '.br'), br);
  sizes.push({ name, bytes: body.length, gzip: gz.length, brotli: br.length });
}
for (const name of Object.keys(icons)) {
  const bytes = icons[name].length;
  sizes.push({ name, bytes, gzip: bytes, brotli: bytes });  // PNG is compressed already
}
writeFileSync(join(site, '..', 'web-sizes.json'), JSON.stringify({ stamp, files: sizes }, null, 1) + '\n');
console.log(`web: build ${stamp}`);
