// Makes the page in one file: index.html with every script it lists by
// <script src="NAME"></script> written inside it, each NAME taken from the
// first folder that has it, and the muxer deflated in base64 at the end, as
// the element "muxer-deflated" that the page inflates when a video is
// saved. With the program linked as one script (its WebAssembly inside),
// the file needs nothing else and opens from the disk.
//   node scripts/one_file_page.js INDEX OUT MUXER FOLDER...
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const [index, out, muxer, ...folders] = process.argv.slice(2);
const fail = (why) => {
  console.error(`${index}: ${why}`);
  process.exit(1);
};
const whole = fs.readFileSync(index, 'utf8').replace(/<script src="([^"]+)"><\/script>/g, (tag, name) => {
  const folder = folders.find((f) => fs.existsSync(path.join(f, name)));
  if (!folder) fail(`script ${name} is in none of ${folders.join(', ')}`);
  const code = fs.readFileSync(path.join(folder, name), 'utf8');
  // Inside a script element these would end it early or change how the
  // rest is read; no script of the page has them.
  if (/<\/script|<!--|<script/i.test(code)) fail(`script ${name} holds "</script", "<script" or "<!--"`);
  return `<script>\n${code}\n</script>`;
});
if (/<script src=/.test(whole)) fail('a <script src> not written as <script src="NAME"></script>');
const deflated = zlib.deflateRawSync(fs.readFileSync(muxer), {level: 9}).toString('base64');
const held = `<script type="application/octet-stream" id="muxer-deflated">\n${deflated}\n</script>\n`;
if (!whole.includes('</body>')) fail('no </body>');
fs.writeFileSync(out, whole.replace('</body>', held + '</body>'));
