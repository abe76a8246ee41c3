// Prints the built page's sizes, as the README gives them: the page in one
// file and the deflated muxer inside it; the served page on every core and
// on one thread (index.html, the scripts it lists, and the program's script,
// WebAssembly and, threaded, its worker's script), each also gzipped as a
// server sends it (level 6); and the muxer, which comes only when a video
// is saved. KB are 1000 bytes.
//   node scripts/page_sizes.js [BUILD_WEB]     (default: build-web)
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const build = process.argv[2] || path.join(__dirname, '..', 'build-web');
const site = path.join(build, 'site');
const kb = (bytes) => `${Math.round(bytes / 1000)} KB`;
const read = (name) => fs.readFileSync(path.join(site, name));
const sizes = (names) => {
  const files = names.map(read);
  return {
    bytes: files.reduce((sum, f) => sum + f.length, 0),
    gzipped: files.reduce((sum, f) => sum + zlib.gzipSync(f, {level: 6}).length, 0),
  };
};

const oneFile = fs.readFileSync(path.join(build, 'quarkwell.html'), 'utf8');
const muxer = oneFile.match(/<script type="application\/octet-stream" id="muxer-deflated">\s*([^<]*?)\s*<\/script>/);
if (!muxer) throw new Error('no deflated muxer in quarkwell.html');
console.log(`the page in one file: ${kb(Buffer.byteLength(oneFile))}, of which the deflated muxer ${kb(muxer[1].length)}`);

const index = read('index.html').toString();
const scripts = [...index.matchAll(/<script src="([^"]+)"><\/script>/g)].map((m) => m[1]);
const page = ['index.html', ...scripts];
for (const [what, program] of [
  ['served, on every core', ['quarkwell-threads.js', 'quarkwell-threads.wasm', 'quarkwell-threads.worker.js']],
  ['served, on one thread', ['quarkwell.js', 'quarkwell.wasm']],
]) {
  const s = sizes([...page, ...program]);
  console.log(`${what}: ${kb(s.bytes)}, ${kb(s.gzipped)} gzipped`);
}
const m = sizes(['mediabunny.js']);
console.log(`the muxer, when a video is saved: ${kb(m.bytes)}, ${kb(m.gzipped)} gzipped`);
