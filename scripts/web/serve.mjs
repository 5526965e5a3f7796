// The web build's static server, for `make web-serve` and the browser test alike: http-server with
// the brotli and gzip copies `make web` stores beside each file sent as they are, wasm as
// application/wasm, and "max-age=0" so that browsers revalidate (a 304 when nothing changed) and a
// new build is seen at once; the service worker keeps the offline copy. A folder serves its
// index.html, never a listing.
//
//   node scripts/web/serve.mjs SITE_DIR [PORT] [HOST]
import { createRequire } from 'node:module';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const require = createRequire(import.meta.url);
// http-server 14 reads a field Node 20 calls deprecated; the warning says nothing to a player.
process.noDeprecation = true;
const httpServer = require('http-server');

// Resolves to the listening server (`.server` is Node's, for its address and close()).
export function serve(site, port = 0, host = '127.0.0.1') {
  const s = httpServer.createServer({
    root: site, gzip: true, brotli: true, cache: 0, showDir: 'false', autoIndex: true, showDotfiles: false,
  });
  return new Promise((ok, fail) => {
    s.server.once('error', fail);
    s.listen(port, host, () => ok(s));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [site, port = '8080', host = '0.0.0.0'] = process.argv.slice(2);
  const s = await serve(resolve(site), Number(port), host);
  console.log(`web-serve: listening on ${host}:${s.server.address().port}`);
}
