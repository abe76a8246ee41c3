// Serves a folder over http on 127.0.0.1, from the first free port at or
// after the one asked for; prints the address once it listens. The pages it
// serves are cross-origin isolated, as shared memory (the page's threads)
// needs.
//   node scripts/serve.js FOLDER [PORT]
// Also a module: serve(folder, port) resolves to the server and its address;
// serve(folder, port, {isolate: false}) sends no isolation headers, as a
// plain static host.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

function serve(folder, port, {isolate = true} = {}) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const wanted = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(root, wanted.endsWith('/') ? wanted + 'index.html' : wanted);
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      const headers = {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-store',
      };
      if (isolate) {
        headers['Cross-Origin-Opener-Policy'] = 'same-origin';
        headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
      }
      response.writeHead(200, headers);
      response.end(data);
    });
  });
  return new Promise((resolve, reject) => {
    let tried = port;
    server.on('error', (e) => {
      if (e.code !== 'EADDRINUSE' || tried >= port + 100) reject(e);
      else server.listen(++tried, '127.0.0.1');
    });
    server.once('listening', () =>
      resolve({server, address: `http://127.0.0.1:${server.address().port}/`}));
    server.listen(tried, '127.0.0.1');
  });
}

module.exports = {serve};

if (require.main === module) {
  const folder = process.argv[2];
  const port = Number(process.argv[3] || 8000);
  serve(folder, port).then(({address}) => console.log(`Quarkwell is served at ${address} (Ctrl-C stops it)`));
}
