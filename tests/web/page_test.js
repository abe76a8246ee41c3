// The page in Debian's headless Chromium, driven by puppeteer-core with real
// input events, read back by its real pixels, served and in one file from a
// file:// address: it loads cleanly, shows and
// moves the first disc, takes presses and keys as the desktop does, replays
// a desktop log to its digest, saves its session as a log that the desktop
// replays to the page's digest, and refuses a junk file while staying live;
// a replay moves by its timeline and the keys, ends at the same digest
// whatever the moves, shows its energy curve, and is taken over, saved from
// its start; a ready-made world opens live; a video of the session is saved,
// a frame a tick, and the page goes on as it was. Sessions are kept in the
// browser beside each other, listed in Sessions to open, and gone on from
// after a reload, a kept one that cannot be read is dropped, and Undo and
// Redo work by button and key. Links: the desktop's and the page's
// open in the page to their logs' digests and inflate with zlib to their
// logs' bytes; a broken one gets one line and leaves the page live. From a
// phone's screen to a wide one, live and looking back, the scene, the whole
// position, the transport and the buttons for the keys fit the first
// screen with nothing to scroll, the panel one tap away at most, every
// control named, reached by Tab with a ring and big enough for a finger on
// a touch screen, a message shows in view and goes, the help fits, and
// axe-core finds no fault; the buttons for the keys steer as the keys do,
// and the help holds --help's keys and mouse as the page takes them, or on
// a touch screen the touches and the buttons. On a touch screen a touch held makes a disc, a tap
// selects and a finger moving pulls, recorded as the mouse and the keys
// are, so that the desktop replays such a session to the page's digest.
// Served, the page is cross-origin isolated and runs the threaded build
// (also on a host that sends no headers, through its service worker),
// opens offline after one visit, and its manifest's icons exist; from a
// file:// address it runs on one thread.
//   QUARKWELL_SITE      the built page (build-web/site)
//   QUARKWELL_ONE_FILE  the page in one file (build-web/quarkwell.html)
//   QUARKWELL_PROGRAM   the desktop program (build/quarkwell)
// Every wait is for a condition, with a generous deadline.
'use strict';
const {test: nodeTest, before, after} = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {pathToFileURL} = require('url');
const zlib = require('zlib');
const {spawnSync} = require('child_process');
const puppeteer = require('puppeteer-core');
const {serve} = require('../../scripts/serve.js');
const {decodePng} = require('./png.js');

const root = path.join(__dirname, '..', '..');
const site = process.env.QUARKWELL_SITE || path.join(root, 'build-web', 'site');
const oneFile = process.env.QUARKWELL_ONE_FILE || path.join(root, 'build-web', 'quarkwell.html');
const program = process.env.QUARKWELL_PROGRAM || path.join(root, 'build', 'quarkwell');
// Recorded with `quarkwell --record` under Xvfb: presses, motion, keys, 240
// ticks; the desktop printed this digest when its window was closed.
const desktopLog = path.join(__dirname, 'desktop_session.qwl');
const desktopDigest = 'digest 79ff79685e2a345b';

const deadline = 60000;
let server, address, browser, scratch;

// A test that hangs fails at this bound instead of holding the whole run.
function test(name, body) {
  return nodeTest(name, {timeout: 10 * deadline}, body);
}

// Debian's Chromium, headless, with its profile in `dir`.
function launch(dir) {
  return puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    userDataDir: dir,
    args: ['--no-sandbox', '--disable-gpu', '--enable-unsafe-swiftshader', '--disable-quic',
           '--no-first-run', '--disable-background-networking', '--disable-component-update',
           '--disable-sync'],
  });
}

before(async () => {
  ({server, address} = await serve(site, 8000));
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quarkwell-web-'));
  browser = await launch(path.join(scratch, 'profile'));
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (scratch) fs.rmSync(scratch, {recursive: true, force: true});
});

async function waitFor(what, condition) {
  const end = Date.now() + deadline;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > end) throw new Error(`gave up waiting: ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// The page as served, and in one file opened from the disk: every test of
// what the page does runs on both, its name saying which.
const pages = [
  {name: 'served', url: () => address},
  {name: 'one file', url: () => pathToFileURL(oneFile).href},
];
function pageTest(name, body) {
  for (const where of pages) test(`${name} (${where.name})`, (t) => body(t, where.url()));
}

// A fresh page at `url`, of its own browser context, with every console
// error, uncaught exception and request kept, once the program is running.
// The default window: the scene 800 by 800, as large as its drawing.
async function openPage(url, beforeLoad, viewport = {width: 1200, height: 942}, within = browser) {
  const context = await within.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  const errors = [], requests = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('request', (r) => requests.push(r.url()));
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  // A long link's address alone takes tens of seconds to load on a busy
  // machine.
  await page.goto(url, {timeout: 3 * deadline});
  // Served without the isolation headers, the page loads once more when its
  // service worker takes it over, which may come at any moment of this: the
  // wait goes on across it.
  const end = Date.now() + 3 * deadline;
  for (;;) {
    const handles = await settled(page, () => document.body.dataset.ready === 'yes') &&
        await Promise.all([page.$('#quarkwell'), page.$('#tardomere')]).catch(() => null);
    if (handles) return {context, page, errors, requests, scene: handles[0], panel: handles[1]};
    if (Date.now() > end) throw new Error('gave up waiting: the program running');
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

async function pixels(element) {
  return decodePng(Buffer.from(await element.screenshot()));
}

function rgb(image, x, y) {
  const i = (y * image.width + x) * 4;
  return [image.data[i], image.data[i + 1], image.data[i + 2]];
}

// The discs of a scene image: each dark connected area (a black disc, a
// ring when it carries the white selection mark) with its centre, the middle
// of its bounding box, and whether the centre pixel is the mark.
function discs(image) {
  const dark = (x, y) => rgb(image, x, y).reduce((a, b) => a + b) < 150;
  const seen = new Uint8Array(image.width * image.height);
  const found = [];
  for (let y = 0; y < image.height; ++y) {
    for (let x = 0; x < image.width; ++x) {
      if (seen[y * image.width + x] || !dark(x, y)) continue;
      let x0 = x, x1 = x, y0 = y, y1 = y;
      const stack = [[x, y]];
      seen[y * image.width + x] = 1;
      while (stack.length) {
        const [px, py] = stack.pop();
        x0 = Math.min(x0, px); x1 = Math.max(x1, px); y0 = Math.min(y0, py); y1 = Math.max(y1, py);
        for (const [nx, ny] of [[px + 1, py], [px - 1, py], [px, py + 1], [px, py - 1]]) {
          if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height) continue;
          if (seen[ny * image.width + nx] || !dark(nx, ny)) continue;
          seen[ny * image.width + nx] = 1;
          stack.push([nx, ny]);
        }
      }
      const cx = (x0 + x1 + 1) / 2, cy = (y0 + y1 + 1) / 2;
      const centre = rgb(image, Math.floor(cx), Math.floor(cy));
      found.push({x: cx, y: cy, selected: centre.every((c) => c > 200)});
    }
  }
  return found;
}

// A folder of its own that the context's downloads go to.
async function allowDownloads(context) {
  const downloads = fs.mkdtempSync(path.join(scratch, 'downloads-'));
  const cdp = await browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior',
                 {behavior: 'allow', downloadPath: downloads, browserContextId: context.id});
  return downloads;
}

async function text(page, selector) {
  return page.$eval(selector, (e) => e.textContent);
}

// A right press at (x, y) of the scene makes a selected disc there: the
// world is live and the keys and the mouse are its.
async function rightPressMakesDisc(page, scene, x, y) {
  const box = await scene.boundingBox();
  await page.mouse.click(box.x + x, box.y + y, {button: 'right'});
  await waitFor(`a disc at the press at ${x}, ${y}`, async () => discs(await pixels(scene)).some(
      (d) => d.selected && Math.abs(d.x - x) <= 1 && Math.abs(d.y - y) <= 1));
}

// Keys stop the world: gravity to zero (five steps up from -5) and every
// particle at rest, so that a disc stays where it is made.
async function stopTheWorld(page) {
  await page.keyboard.press('g');
  for (let i = 0; i < 5; ++i) await page.keyboard.press('ArrowUp');
  await page.keyboard.press('r');
}

// A ready-made world chosen from the Worlds menu by the keyboard: the menu
// opened, the first world whose name starts with `letter` (for "b", "box":
// 48 discs bouncing), chosen.
async function chooseWorld(page, letter) {
  await page.focus('#worlds');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#worlds-menu [role="menuitem"]:focus');
  await page.keyboard.press(letter);
  await page.keyboard.press('Enter');
  await waitFor('the menu closed', () => page.$eval('#worlds-menu', (m) => m.hidden));
}

pageTest('the page loads cleanly, the scene has the focus, the first disc starts at the centre and falls', async (t, pageUrl) => {
  // The first frame's pixels, read from the canvas right after it is drawn.
  const {context, page, errors, scene} = await openPage(pageUrl, () => {
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => request((time) => {
      callback(time);
      if (window.firstFrame) return;
      const canvas = document.getElementById('quarkwell');
      const copy = document.createElement('canvas');
      copy.width = canvas.width;
      copy.height = canvas.height;
      copy.getContext('2d').drawImage(canvas, 0, 0);
      window.firstFrame = copy.toDataURL('image/png');
    });
  });
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'quarkwell');
  assert.deepStrictEqual(
      await page.evaluate(() => ['quarkwell', 'tardomere'].map((id) => {
        const c = document.getElementById(id);
        return [c.title, c.clientWidth, c.clientHeight];
      })),
      [['Quarkwell', 800, 800], ['Tardomere', 300, 200]]);

  const url = await waitFor('the first frame', () => page.evaluate(() => window.firstFrame));
  const first = discs(decodePng(Buffer.from(url.split(',')[1], 'base64')));
  assert.strictEqual(first.length, 1, JSON.stringify(first));
  // At the centre, selected; a tick or two of falling moves it by less than
  // a pixel.
  assert.ok(Math.abs(first[0].x - 400) <= 1 && Math.abs(first[0].y - 400) <= 1, JSON.stringify(first));
  assert.ok(first[0].selected);
  await waitFor('the disc falling', async () => {
    const now = discs(await pixels(scene));
    return now.length === 1 && Math.abs(now[0].x - 400) <= 1 && now[0].y > 440;
  });
  assert.deepStrictEqual(errors, []);
  await context.close();
});

pageTest('a right press makes a selected disc where it was pressed', async (t, pageUrl) => {
  const {context, page, errors, scene} = await openPage(pageUrl);
  await stopTheWorld(page);
  // Whether the press's context menu was refused, as seen after the page's
  // own listener.
  await page.evaluate(() => document.addEventListener('contextmenu', (e) => {
    window.menuRefused = e.defaultPrevented;
  }));
  const box = await scene.boundingBox();
  await page.mouse.click(box.x + 200, box.y + 200, {button: 'right'});
  assert.strictEqual(await page.evaluate(() => window.menuRefused), true, 'no context menu');
  const found = await waitFor('a second disc', async () => {
    const now = discs(await pixels(scene));
    return now.length === 2 && now;
  });
  const made = found.find((d) => Math.abs(d.x - 200) <= 1 && Math.abs(d.y - 200) <= 1);
  assert.ok(made, JSON.stringify(found));
  assert.ok(made.selected, 'the new disc is the selected one');
  assert.ok(!found.find((d) => d !== made).selected, 'the first disc is no longer selected');
  assert.deepStrictEqual(errors, []);
  await context.close();
});

pageTest('"c" and Up change the panel\'s charge row, and the keys do not scroll the page', async (t, pageUrl) => {
  // A window lower than the page, so that the page could scroll, and so
  // narrow that the panel shares its place with the keys: its tab chosen.
  const {context, page, errors, panel} = await openPage(pageUrl, null, {width: 500, height: 500});
  await page.click('#panel-tab');
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'quarkwell', 'the keyboard the scene\'s');
  // Panel rows: the baseline of row r at (1 - y_r) / 2 of the canvas's
  // height, y_1 = 0.666 (x velocity) and y_4 = 0.166 (charge); the marker
  // from x = 0, the value from x = 165 (clip 0.1).
  const band = (baseline) => [Math.round(baseline) - 13, Math.round(baseline) + 3];
  const velocityRow = band((1 - 0.666) / 2 * 200), chargeRow = band((1 - 0.166) / 2 * 200);
  const lit = (image, [y0, y1], x0, x1) => {
    for (let y = y0; y <= y1; ++y)
      for (let x = x0; x <= x1; ++x) if (rgb(image, x, y)[0] > 128) return true;
    return false;
  };
  const cell = (image, [y0, y1]) => {
    const rows = [];
    for (let y = y0; y <= y1; ++y)
      rows.push(image.data.subarray((y * image.width + 165) * 4, (y * image.width + 224) * 4).toString('hex'));
    return rows.join('\n');
  };
  const before = await pixels(panel);
  assert.ok(lit(before, velocityRow, 0, 12) && !lit(before, chargeRow, 0, 12), 'the marker on velocity');
  const zero = cell(before, chargeRow);

  await page.keyboard.press('c');
  await waitFor('the marker on the charge row', async () => {
    const now = await pixels(panel);
    return lit(now, chargeRow, 0, 12) && !lit(now, velocityRow, 0, 12);
  });
  await page.keyboard.press('ArrowUp');
  await waitFor('another charge value', async () => cell(await pixels(panel), chargeRow) !== zero);
  await page.keyboard.press('ArrowDown');
  await waitFor('the charge value back at 0', async () => cell(await pixels(panel), chargeRow) === zero);
  assert.ok(await page.evaluate(() => document.documentElement.scrollHeight > window.innerHeight + 100),
            'the page could scroll');
  const scrolled = await page.evaluate(() => window.scrollY);
  for (const key of ['ArrowDown', ' ', 'ArrowDown', ' ']) await page.keyboard.press(key);
  // The keys above went through the program and the frame that shows them
  // is drawn; had they scrolled, the scroll would be there by now.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  assert.strictEqual(await page.evaluate(() => window.scrollY), scrolled, 'arrows and space do not scroll');
  assert.deepStrictEqual(errors, []);
  await context.close();
});

pageTest('a log recorded by the desktop program, opened or dropped, replays in the page to the desktop\'s digest, served on every core and from a file on one', async (t, pageUrl) => {
  const {context, page, errors, requests} = await openPage(pageUrl);
  const served = pageUrl.startsWith('http:');
  const build = await page.evaluate(() => ({isolated: crossOriginIsolated, cores: navigator.hardwareConcurrency,
                                            threads: Number(document.body.dataset.threads)}));
  t.diagnostic(`${JSON.stringify(build)}`);
  assert.deepStrictEqual(build, {isolated: served, cores: build.cores, threads: served ? build.cores : 1});
  if (served) {
    assert.ok(build.cores > 1, 'a machine of several cores');
    assert.ok(requests.some((r) => r.endsWith('/quarkwell-threads.js')), 'the threaded build');
    assert.ok(!requests.some((r) => r.endsWith('/quarkwell.js')), 'not the one-thread build');
  }
  await (await page.$('#open-log')).uploadFile(desktopLog);
  await waitFor('the digest', async () => (await text(page, '#digest')) !== '');
  t.diagnostic(`desktop log replayed in the page: ${await text(page, '#digest')}`);
  assert.strictEqual(await text(page, '#digest'), desktopDigest);
  assert.strictEqual(await text(page, '#message'), '');

  // Dropped on the page, the same log replays again to the same digest.
  await page.evaluate((bytes) => {
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array(bytes)], 'desktop_session.qwl'));
    document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true}));
  }, [...fs.readFileSync(desktopLog)]);
  await waitFor('the digest cleared for the new replay', async () => (await text(page, '#digest')) === '');
  await waitFor('the digest again', async () => (await text(page, '#digest')) !== '');
  assert.strictEqual(await text(page, '#digest'), desktopDigest);
  assert.deepStrictEqual(errors, []);
  await context.close();
});

// The session kept from the world's start: a motion, a right press, keys
// and another motion, with ticks passing.
async function makeSession(page, scene) {
  const box = await scene.boundingBox();
  await page.mouse.move(box.x + 600, box.y + 300);
  await page.mouse.click(box.x + 300, box.y + 300, {button: 'right'});
  for (const key of ['c', 'ArrowUp', 'e', 'ArrowDown', 'a', 'ArrowUp']) await page.keyboard.press(key);
  await page.mouse.move(box.x + 500, box.y + 100);
  // Ticks pass: the new disc falls.
  await waitFor('the new disc falling', async () => discs(await pixels(scene)).some(
      (d) => d.selected && Math.abs(d.x - 300) < 40 && d.y > 340));
}

// "Save log": the session so far downloaded, and its digest.
async function saveLog(page) {
  await page.click('#save-log');
  const digest = await waitFor('the digest', () => text(page, '#digest'));
  assert.match(digest, /^digest [0-9a-f]{16}$/);
  return digest;
}

pageTest('a log saved in the page replays on the desktop to the page\'s digest', async (t, pageUrl) => {
  const {context, page, errors, scene} = await openPage(pageUrl);
  const downloads = await allowDownloads(context);

  await makeSession(page, scene);
  const digest = await saveLog(page);
  const log = path.join(downloads, 'session.qwl');
  await waitFor('the download', () => fs.existsSync(log));

  const replayed = spawnSync(program, ['--replay', log, '--headless'], {encoding: 'utf8'});
  t.diagnostic(`page recording: ${digest}; the desktop's headless replay: ${replayed.stdout.trim().replace(/\n/g, ', ')}`);
  assert.strictEqual(replayed.status, 0, replayed.stderr);
  assert.strictEqual(replayed.stdout.split('\n')[0], digest);
  assert.deepStrictEqual(errors, []);
  await context.close();
});

pageTest('a junk file shows the desktop\'s message and the page stays live', async (t, pageUrl) => {
  const {context, page, errors, scene} = await openPage(pageUrl);
  const dir = fs.mkdtempSync(path.join(scratch, 'junk-'));
  fs.writeFileSync(path.join(dir, 'junk.qwl'), 'not a session log\n');
  const desktop = spawnSync(program, ['--replay', 'junk.qwl', '--headless'], {cwd: dir, encoding: 'utf8'});
  assert.strictEqual(desktop.status, 2);
  assert.match(desktop.stderr, /^quarkwell: junk\.qwl: byte \d+: /);

  await stopTheWorld(page);
  await (await page.$('#open-log')).uploadFile(path.join(dir, 'junk.qwl'));
  await waitFor('the message', async () => (await text(page, '#message')) !== '');
  assert.strictEqual(await text(page, '#message'), desktop.stderr.trim());
  assert.strictEqual(await text(page, '#digest'), '');
  // Live: a right press still makes a disc where it is pressed.
  await rightPressMakesDisc(page, scene, 600, 200);
  assert.deepStrictEqual(errors, []);
  await context.close();
});

// The position a replay of the desktop log shows at tick t (the title
// without the program's name): the time t ticks of its 20 ms take, and its
// 240 ticks'.
function replayTitle(t, paused) {
  const clock = (ticks) => {
    const cs = ticks * 2;
    const two = (n) => String(n).padStart(2, '0');
    return `${Math.floor(cs / 6000)}:${two(Math.floor(cs / 100) % 60)}.${two(cs % 100)}`;
  };
  return `replay ${clock(t)} / ${clock(240)}${paused ? ', paused' : ''}`;
}

// What the timeline shows.
async function timeline(page) {
  return page.evaluate(() => {
    const seek = document.getElementById('seek');
    return {
      shown: !seek.disabled,
      tick: Number(seek.value),
      ticks: Number(seek.max),
      // The speed, which the title shows when it is not 1x, has its own
      // control here.
      position: document.getElementById('position').textContent.replace(/, (1\/)?\d+x\b/, ''),
      pause: document.getElementById('pause').textContent.trim(),
      speed: document.getElementById('speed').selectedOptions[0].textContent,
    };
  });
}

async function pausedAt(page, t) {
  return waitFor(`the replay paused at tick ${t}`, async () => {
    const now = await timeline(page);
    return now.tick === t && now.position === replayTitle(t, true) && now.pause === 'Play' && now;
  });
}

async function replayDesktopLog(page) {
  await (await page.$('#open-log')).uploadFile(desktopLog);
  return waitFor('the timeline', async () => {
    const now = await timeline(page);
    return now.shown && now.ticks === 240 && now;
  });
}

// The slider's x for tick t: its thumb's middle runs from half the thumb's
// width to the track's end less that.
async function sliderX(page, t) {
  const {inset, max} = await page.$eval('#seek', (e) => ({
    inset: parseFloat(getComputedStyle(e).getPropertyValue('--thumb')) / 2,
    max: Number(e.max),
  }));
  const box = await (await page.$('#seek')).boundingBox();
  return {x: box.x + inset + t / max * (box.width - 2 * inset), y: box.y + box.height / 2};
}

// The energy canvas's pixels that are not its background (its corner's): how
// many, and the columns they span.
async function energyCurve(page) {
  return page.$eval('#energy', (c) => {
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let count = 0, first = c.width, last = -1;
    for (let i = 0; i < d.length; i += 4) {
      if (d[i] === d[0] && d[i + 1] === d[1] && d[i + 2] === d[2]) continue;
      ++count;
      const x = (i / 4) % c.width;
      first = Math.min(first, x);
      last = Math.max(last, x);
    }
    return {count, first, last};
  });
}

pageTest('a replay moves by the timeline and the keys, its energy curve grows as it plays, and it still ends at the desktop\'s digest', async (t, pageUrl) => {
  const {context, page, errors, scene} = await openPage(pageUrl);
  let now = await timeline(page);
  assert.strictEqual(now.shown, false, 'no timeline to move in while live');
  assert.strictEqual(now.position, 'live');

  await replayDesktopLog(page);
  // Down halves the speed: an eighth of the recorded pace leaves time to
  // catch the replay well before its end.
  for (let i = 0; i < 3; ++i) await page.keyboard.press('ArrowDown');
  await waitFor('1/8x', async () => (await timeline(page)).speed === '1/8x');
  await waitFor('a few ticks played', async () => (await timeline(page)).tick >= 5);
  await page.click('#pause');
  now = await waitFor('paused', async () => {
    const t = await timeline(page);
    return t.position.endsWith(', paused') && t;
  });
  const t0 = now.tick;
  assert.ok(t0 >= 5 && t0 < 240, `paused at ${t0}`);
  await pausedAt(page, t0);
  // The curve spans the ticks played so far, each under the slider's thumb
  // at that tick.
  const energyBox = await (await page.$('#energy')).boundingBox();
  const at = async (t) => Math.round((await sliderX(page, t)).x - energyBox.x);
  let curve = await energyCurve(page);
  assert.ok(curve.count > 0, 'an energy curve');
  assert.ok(Math.abs(curve.first - await at(0)) <= 2 && Math.abs(curve.last - await at(t0)) <= 2,
            `curve over columns ${curve.first}..${curve.last}, tick ${t0} at ${await at(t0)}`);

  // A tick at a time: the buttons for the arrows, then the arrows (the
  // buttons give the keyboard back to the scene).
  await page.click('#keys button[data-key="ArrowRight"]');
  await pausedAt(page, t0 + 1);
  await page.keyboard.press('ArrowRight');
  await pausedAt(page, t0 + 2);
  await page.keyboard.press('ArrowLeft');
  await pausedAt(page, t0 + 1);
  await page.click('#keys button[data-key="ArrowLeft"]');
  await pausedAt(page, t0);

  // Space resumes and pauses again; Up doubles the speed, the select too.
  await page.keyboard.press(' ');
  await waitFor('playing', async () => {
    const t = await timeline(page);
    return t.position === replayTitle(t.tick, false) && t.pause === 'Pause' && t.tick > t0;
  });
  await page.keyboard.press(' ');
  const t1 = (await waitFor('paused again', async () => {
    const t = await timeline(page);
    return t.position.endsWith(', paused') && t;
  })).tick;
  await pausedAt(page, t1);
  for (let i = 0; i < 3; ++i) await page.keyboard.press('ArrowUp');
  await waitFor('1x', async () => (await timeline(page)).speed === '1x');
  await page.focus('#speed');
  await page.keyboard.press('ArrowDown');
  await waitFor('2x', async () => (await timeline(page)).speed === '2x');

  // The slider: a click on its track goes to that tick, and with the
  // keyboard it moves a tick at a time.
  const sixty = await sliderX(page, 60);
  await page.mouse.click(sixty.x, sixty.y);
  await pausedAt(page, 60);
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'seek');
  await page.keyboard.press('ArrowRight');
  await pausedAt(page, 61);
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowLeft');
  await pausedAt(page, 59);

  // Home and End on the scene (a press gives it the keyboard and does
  // nothing to a replay).
  const box = await scene.boundingBox();
  await page.mouse.click(box.x + 400, box.y + 400);
  await page.keyboard.press('End');
  await pausedAt(page, 240);
  curve = await energyCurve(page);
  assert.ok(Math.abs(curve.last - await at(240)) <= 2, `the curve to the end: ${curve.last}`);
  await page.keyboard.press('Home');
  await pausedAt(page, 0);
  await page.keyboard.press('ArrowRight');
  await pausedAt(page, 1);

  // Played on to its end, from all these moves, the world is the desktop's.
  await page.keyboard.press(' ');
  await waitFor('the digest', async () => (await text(page, '#digest')) !== '');
  assert.strictEqual(await text(page, '#digest'), desktopDigest);
  assert.strictEqual(await text(page, '#message'), '');
  now = await timeline(page);
  assert.strictEqual(now.shown, false, 'live again: no timeline to move in');
  assert.strictEqual(now.position, 'live');
  assert.strictEqual(await page.title(), 'Quarkwell');
  assert.deepStrictEqual(errors, []);
  await context.close();
});

pageTest('Enter and the Take over button make a replay\'s world the user\'s at once', async (t, pageUrl) => {
  const {context, page, errors, scene} = await openPage(pageUrl);
  await replayDesktopLog(page);
  await waitFor('a tick played', async () => (await timeline(page)).tick >= 1);
  await page.keyboard.press('Enter');
  await waitFor('live', async () => {
    const t = await timeline(page);
    return !t.shown && t.position === 'live';
  });
  assert.strictEqual(await text(page, '#digest'), '', 'taken over, not played to its end');
  // The keys and the mouse are the world's again.
  await stopTheWorld(page);
  await rightPressMakesDisc(page, scene, 600, 200);

  await replayDesktopLog(page);
  await page.click('#take-over');
  await waitFor('live', async () => {
    const t = await timeline(page);
    return !t.shown && t.position === 'live';
  });
  assert.deepStrictEqual(errors, []);
  await context.close();
});

pageTest('a replay taken over at a tick and saved: the desktop replays the log to the page\'s digest, the desktop log\'s world at that tick in it', async (t, pageUrl) => {
  const {context, page, errors, scene} = await openPage(pageUrl);
  const downloads = await allowDownloads(context);
  await replayDesktopLog(page);
  await page.keyboard.press(' ');
  await waitFor('paused', async () => (await timeline(page)).position.endsWith(', paused'));
  const tick = await sliderX(page, 97);
  await page.mouse.click(tick.x, tick.y);
  await pausedAt(page, 97);
  const box = await scene.boundingBox();
  await page.mouse.click(box.x + 400, box.y + 700);
  for (let i = 0; i < 3; ++i) await page.keyboard.press('ArrowRight');
  await pausedAt(page, 100);

  await page.click('#take-over');
  assert.strictEqual((await timeline(page)).shown, false, 'taken over');
  await page.mouse.move(box.x + 600, box.y + 300);
  await page.mouse.click(box.x + 300, box.y + 300, {button: 'right'});
  for (const key of ['c', 'ArrowUp', 'e', 'ArrowDown']) await page.keyboard.press(key);
  await waitFor('the new disc falling', async () => discs(await pixels(scene)).some(
      (d) => d.selected && Math.abs(d.x - 300) < 40 && d.y > 340));
  await page.click('#save-log');
  const digest = await waitFor('the digest', () => text(page, '#digest'));
  assert.match(digest, /^digest [0-9a-f]{16}$/);
  const log = path.join(downloads, 'session.qwl');
  await waitFor('the download', () => fs.existsSync(log));

  // The session is the opened log to tick 100, then the page's input.
  const desktop = (...args) => {
    const run = spawnSync(program, [...args, '--headless'], {encoding: 'utf8'});
    assert.strictEqual(run.status, 0, run.stderr);
    return run.stdout.split('\n')[0];
  };
  const replayed = desktop('--replay', log);
  const at100 = desktop('--replay', log, '--at', '100');
  const original = desktop('--replay', desktopLog, '--at', '100');
  t.diagnostic(`page: ${digest}; desktop: ${replayed}; at 100 ${at100}; the desktop log at 100 ${original}`);
  assert.strictEqual(replayed, digest);
  assert.strictEqual(at100, original);
  assert.notStrictEqual(at100, replayed);
  assert.deepStrictEqual(errors, []);
  await context.close();
});

pageTest('a ready-made world from the list opens live, taking a replay over first, and its session saved replays on the desktop from that world', async (t, pageUrl) => {
  const {context, page, errors, scene} = await openPage(pageUrl);
  const downloads = await allowDownloads(context);
  const chooseBox = () => chooseWorld(page, 'b');
  const box = async (what) => {
    const found = await waitFor(what, async () => {
      const now = discs(await pixels(scene));
      return now.length >= 40 && now;
    });
    assert.ok(found.length <= 48, `${found.length} discs`);
  };

  await replayDesktopLog(page);
  await chooseBox();
  await waitFor('live', async () => {
    const now = await timeline(page);
    return !now.shown && now.position === 'live';
  });
  await box('the box\'s discs');
  assert.strictEqual(await text(page, '#digest'), '', 'taken over, not played to its end');

  await page.click('#new');
  await waitFor('the world restarted', async () => discs(await pixels(scene)).length === 1);
  await chooseBox();
  await box('the box\'s discs again');
  await page.keyboard.press('d');
  await page.click('#save-log');
  const digest = await waitFor('the digest', () => text(page, '#digest'));
  assert.match(digest, /^digest [0-9a-f]{16}$/);
  const log = path.join(downloads, 'session.qwl');
  await waitFor('the download', () => fs.existsSync(log));
  // The session starts with the box's world, which the log holds.
  const replayed = spawnSync(program, ['--replay', log, '--headless'], {encoding: 'utf8'});
  t.diagnostic(`page: ${digest}; desktop: ${replayed.stdout.split('\n')[0]}`);
  assert.strictEqual(replayed.status, 0, replayed.stderr);
  assert.strictEqual(replayed.stdout.split('\n')[0], digest);
  assert.deepStrictEqual(errors, []);
  await context.close();
});

// ffprobe's view of a video: its stream, its length and each packet's times.
function probe(file) {
  const run = spawnSync('ffprobe', [
    '-v', 'error', '-count_frames', '-select_streams', 'v:0', '-of', 'json', '-show_entries',
    'stream=codec_name,width,height,nb_read_frames:format=duration:packet=pts_time,duration_time',
    file], {encoding: 'utf8'});
  assert.strictEqual(run.status, 0, run.stderr);
  const found = JSON.parse(run.stdout);
  return {...found.streams[0], duration: Number(found.format.duration), packets: found.packets};
}

// A video of `ticks` ticks of `interval` ms: a VP9 frame a tick, 800 by 800,
// each at its tick's time (frame i at i intervals, within the WebM's
// millisecond), as long as the ticks within a frame.
function checkVideo(file, ticks, interval) {
  const video = probe(file);
  assert.deepStrictEqual(
      {codec: video.codec_name, width: video.width, height: video.height, frames: Number(video.nb_read_frames)},
      {codec: 'vp9', width: 800, height: 800, frames: ticks});
  assert.ok(Math.abs(video.duration - ticks * interval / 1000) <= interval / 1000,
            `${video.duration} s for ${ticks} ticks of ${interval} ms`);
  assert.strictEqual(video.packets.length, ticks);
  const times = video.packets.map((p) => Number(p.pts_time)).sort((a, b) => a - b);
  times.forEach((time, i) => assert.ok(Math.abs(time - i * interval / 1000) < 0.0005, `frame ${i} at ${time} s`));
  return video;
}

// Frames `numbers` of a video as RGBA images, decoded by ffmpeg.
function videoFrames(file, numbers) {
  const select = numbers.map((n) => `eq(n\\,${n})`).join('+');
  const run = spawnSync('ffmpeg', ['-v', 'error', '-i', file, '-vf', `select=${select}`, '-fps_mode', 'passthrough',
                                   '-f', 'rawvideo', '-pix_fmt', 'rgba', '-'], {maxBuffer: 1 << 26});
  assert.strictEqual(run.status, 0, String(run.stderr));
  const size = 800 * 800 * 4;
  assert.strictEqual(run.stdout.length, numbers.length * size);
  return numbers.map((n, k) => ({width: 800, height: 800, data: run.stdout.subarray(k * size, (k + 1) * size)}));
}

async function saveVideo(page, downloads) {
  assert.strictEqual(await text(page, '#save-video'), 'Save video');
  await page.click('#save-video');
  const video = path.join(downloads, 'session.webm');
  await waitFor('the video', () => fs.existsSync(video));
  return video;
}

// Two screenshots of the scene a frame apart that are the same: nothing moves.
async function still(page, scene) {
  return waitFor('the scene still', async () => {
    const first = await scene.screenshot();
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const second = await scene.screenshot();
    return first.equals(second) && second;
  });
}

pageTest('"Save video" makes a WebM of an opened log, a frame a tick at its tick\'s time, and the paused replay stays where it was', async (t, pageUrl) => {
  const {context, page, errors, scene} = await openPage(pageUrl);
  const downloads = await allowDownloads(context);
  await replayDesktopLog(page);
  await page.keyboard.press(' ');
  await waitFor('paused', async () => (await timeline(page)).position.endsWith(', paused'));
  const at97 = await sliderX(page, 97);
  await page.mouse.click(at97.x, at97.y);
  await pausedAt(page, 97);
  const before = await still(page, scene);

  const started = Date.now();
  const file = await saveVideo(page, downloads);
  const took = (Date.now() - started) / 1000;
  const video = checkVideo(file, 240, 20);
  // For the record only: the wall time depends on the machine's load.
  t.diagnostic(`${video.codec_name} ${video.width}x${video.height}, ${video.nb_read_frames} frames, ` +
               `${video.duration} s, ${fs.statSync(file).size} bytes, saved in ${took} s`);
  assert.deepStrictEqual(await page.$eval('#video-progress', (p) => [p.value, p.max]), [240, 240]);
  assert.strictEqual(await text(page, '#video-ticks'), '240 of 240 ticks');

  // As it was: paused at the same tick, the same pixels, the keys the scene's.
  await pausedAt(page, 97);
  await waitFor('the scene as before', async () => (await scene.screenshot()).equals(before));
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'quarkwell');

  // Frame i is the world after tick i + 1, as the replay shows it; the
  // discs within 1.5 pixels of the page's (the video's colours are lossy).
  const frames = videoFrames(file, [0, 119, 239]);
  await page.keyboard.press('Home');
  await page.keyboard.press('ArrowRight');
  await pausedAt(page, 1);
  const shown = [discs(await pixels(scene))];
  const at120 = await sliderX(page, 120);
  await page.mouse.click(at120.x, at120.y);
  await pausedAt(page, 120);
  shown.push(discs(await pixels(scene)));
  await page.mouse.click((await scene.boundingBox()).x + 400, (await scene.boundingBox()).y + 400);
  await page.keyboard.press('End');
  await pausedAt(page, 240);
  shown.push(discs(await pixels(scene)));
  frames.forEach((frame, k) => {
    const inVideo = discs(frame);
    assert.ok(shown[k].length > 0);
    assert.strictEqual(inVideo.length, shown[k].length, `frame ${[0, 119, 239][k]}: ${JSON.stringify(inVideo)}`);
    for (const d of shown[k]) {
      assert.ok(inVideo.some((v) => Math.hypot(v.x - d.x, v.y - d.y) <= 1.5),
                `frame ${[0, 119, 239][k]}: no disc at ${d.x}, ${d.y} in ${JSON.stringify(inVideo)}`);
    }
  });

  // Played on from the start, the replay still ends at the desktop's digest.
  await page.keyboard.press('Home');
  await page.keyboard.press(' ');
  for (let i = 0; i < 3; ++i) await page.keyboard.press('ArrowUp');
  await waitFor('the digest', async () => (await text(page, '#digest')) !== '');
  assert.strictEqual(await text(page, '#digest'), desktopDigest);
  assert.deepStrictEqual(errors, []);
  await context.close();
});

// The PSNR of frame `n` of `video` against `png`, a picture of the same
// tick, by the desktop bench's measure of an export: both in 4:2:0 YUV, the
// picture converted with the matrix and range the video is tagged with, the
// three planes' errors weighted by their sizes (ffmpeg's psnr filter).
function framePsnr(video, n, png) {
  const tags = spawnSync('ffprobe', ['-v', 'error', '-select_streams', 'v:0', '-show_entries',
                                     'stream=color_space,color_range', '-of', 'json', video], {encoding: 'utf8'});
  const {color_space: matrix, color_range: range} = JSON.parse(tags.stdout).streams[0];
  const run = spawnSync('ffmpeg', [
    '-v', 'error', '-i', video, '-i', png, '-lavfi',
    `[0:v]select=eq(n\\,${n}),setpts=PTS-STARTPTS,format=yuv420p[a];` +
    `[1:v]scale=out_color_matrix=${matrix === 'bt709' ? 'bt709' : 'bt601'}:out_range=${range === 'pc' ? 'pc' : 'tv'},` +
    'format=yuv420p[b];[a][b]psnr=stats_file=-', '-f', 'null', '-'], {encoding: 'utf8'});
  assert.strictEqual(run.status, 0, run.stderr);
  return Number(run.stdout.match(/psnr_avg:(\S+)/)[1]);
}

test('"Save video" of a thousand moving discs keeps the picture the page shows', async (t) => {
  const {context, page, errors, scene} = await openPage(address);
  const downloads = await allowDownloads(context);
  // "g": the gas, a thousand charged discs that all move every tick, live.
  await chooseWorld(page, 'g');
  // The discs touch one another, so their share of the scene tells them.
  const darkShare = (image) => {
    let dark = 0;
    for (let i = 0; i < image.data.length; i += 4) dark += image.data[i] + image.data[i + 1] + image.data[i + 2] < 150 ? 1 : 0;
    return dark / (image.width * image.height);
  };
  await waitFor('the gas', async () => darkShare(await pixels(scene)) > 0.3);
  await waitFor('100 ticks of it', () => page.evaluate(() => Module._web_video_ticks() >= 100));
  // Looked back the session stands still at its last tick.
  await scene.focus();
  await page.keyboard.press('Backspace');
  const {ticks} = await waitFor('paused', async () => {
    const now = await timeline(page);
    return now.position.endsWith(', paused') && now;
  });
  const started = Date.now();
  const file = await saveVideo(page, downloads);
  const took = (Date.now() - started) / 1000;
  await waitFor('the progress bar at its end', async () => (await text(page, '#video-ticks')) === `${ticks} of ${ticks} ticks`);
  const video = checkVideo(file, ticks, 20);

  // Four frames near the end, none of them a key frame (one a second), each
  // against the scene at its tick, stepped back to from the last.
  const wanted = [ticks, ticks - 3, ticks - 12, ticks - 27].filter((k) => (k - 1) % 50 !== 0);
  const measured = [];
  for (let k = ticks; measured.length < wanted.length; --k) {
    if (k < ticks) await page.keyboard.press('ArrowLeft');
    await waitFor(`tick ${k}`, async () => (await timeline(page)).tick === k);
    if (!wanted.includes(k)) continue;
    const png = path.join(downloads, `tick-${k}.png`);
    fs.writeFileSync(png, await still(page, scene));
    measured.push(framePsnr(file, k - 1, png));
  }
  const mean = measured.reduce((a, b) => a + b) / measured.length;
  t.diagnostic(`${ticks} ticks, ${fs.statSync(file).size} bytes (${video.codec_name}), saved in ${took} s; ` +
               `PSNR ${measured.map((db) => db.toFixed(2)).join(', ')} dB`);
  // At a variable rate of 6 Mbit/s the page's VP9 gave 21.5 dB here.
  assert.ok(mean >= 33, `mean PSNR ${mean.toFixed(2)} dB`);
  assert.deepStrictEqual(errors, []);
  await context.close();
});

test('the page in one file fetches nothing but itself', async () => {
  const file = pathToFileURL(oneFile).href;
  const {context, errors, requests} = await openPage(file);
  assert.deepStrictEqual(requests.filter((r) => !r.startsWith('data:')), [file]);
  assert.deepStrictEqual(errors, []);
  await context.close();
});

// A page's state while it may be loading again: false until it has loaded.
async function settled(page, what) {
  try {
    return await page.evaluate(what);
  } catch (e) {
    return false;
  }
}

// The service worker's tests run in a browser of their own, on a server of
// their own: the worker reloads its page into another process, and a
// browser's protocol session lost that way must not reach the other tests.
async function ownBrowserAndServer(port, options, body) {
  const own = await serve(site, port, options);
  const dir = fs.mkdtempSync(path.join(scratch, 'worker-'));
  const within = await launch(dir);
  try {
    await body(own, within);
  } finally {
    await within.close();
    own.server.close();
    own.server.closeAllConnections();
  }
}

test('on a static host that sends no headers, the service worker makes the page cross-origin isolated, and it runs on every core', () =>
  ownBrowserAndServer(8200, {isolate: false}, async (plain, within) => {
    const {page, errors} = await openPage(plain.address, null, undefined, within);
    const now = await waitFor('the page isolated', () => settled(page, () =>
      crossOriginIsolated && document.body.dataset.ready === 'yes' &&
      {threads: Number(document.body.dataset.threads), cores: navigator.hardwareConcurrency}));
    assert.strictEqual(now.threads, now.cores);
    await stopTheWorld(page);
    await rightPressMakesDisc(page, await page.$('#quarkwell'), 600, 200);
    assert.deepStrictEqual(errors, []);
  }));

test('after one visit the page opens with no network, and a ready-made world runs in it', () =>
  ownBrowserAndServer(8300, undefined, async (own, within) => {
    const {page, errors} = await openPage(own.address, null, undefined, within);
    await waitFor('the service worker in control', () => page.evaluate(
        () => navigator.serviceWorker.controller !== null));
    own.server.close();
    own.server.closeAllConnections();
    await page.setOfflineMode(true);
    await page.reload();
    await page.waitForSelector('body[data-ready="yes"]', {timeout: deadline});
    assert.strictEqual(await page.evaluate(() => crossOriginIsolated), true, 'still on every core');
    const scene = await page.$('#quarkwell');
    await chooseWorld(page, 'b');
    const found = await waitFor('the box\'s discs', async () => {
      const now = discs(await pixels(scene));
      return now.length >= 40 && now;
    });
    assert.ok(found.length <= 48, `${found.length} discs`);
    assert.deepStrictEqual(errors, []);
  }));

test('the manifest parses, names the program, and its icons are there at their sizes', async () => {
  const {context, page, errors} = await openPage(address);
  const href = await page.$eval('link[rel="manifest"]', (l) => l.href);
  const response = await fetch(href);
  assert.strictEqual(response.status, 200);
  assert.strictEqual(response.headers.get('content-type'), 'application/manifest+json');
  const manifest = JSON.parse(await response.text());
  assert.deepStrictEqual(
      [manifest.name, manifest.short_name, manifest.display, manifest.start_url],
      ['Quarkwell', 'Quarkwell', 'standalone', './']);
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
  assert.match(manifest.background_color, /^#[0-9a-f]{6}$/);
  // The sizes an installed app's launcher and splash screen take.
  for (const size of ['192x192', '512x512'])
    assert.ok(manifest.icons.some((i) => i.sizes === size && i.type === 'image/png'), size);
  for (const icon of manifest.icons) {
    const got = await fetch(new URL(icon.src, href));
    assert.strictEqual(got.status, 200, icon.src);
    assert.strictEqual(got.headers.get('content-type'), icon.type, icon.src);
    const bytes = Buffer.from(await got.arrayBuffer());
    if (icon.type === 'image/png') {
      const image = decodePng(bytes);
      assert.strictEqual(`${image.width}x${image.height}`, icon.sizes, icon.src);
    } else {
      assert.match(bytes.toString(), /<svg[^>]*viewBox=/, icon.src);
    }
  }
  assert.deepStrictEqual(errors, []);
  await context.close();
});

// The log a link to `base` carries: "#log=a", then the log deflated, in
// base64url, which node's zlib inflates.
function linkedLog(link, base) {
  assert.ok(link.startsWith(`${base}#log=a`), link.slice(0, 200));
  const data = link.slice(base.length + '#log=a'.length);
  assert.match(data, /^[A-Za-z0-9_-]*$/);
  return zlib.inflateRawSync(Buffer.from(data, 'base64url'));
}

// The one line the desktop program prints for `--link LOG --base BASE`.
function desktopLink(log, base) {
  const run = spawnSync(program, ['--link', log, '--base', base], {encoding: 'utf8'});
  assert.strictEqual(run.status, 0, run.stderr);
  assert.strictEqual(run.stderr, '');
  assert.match(run.stdout, /^[^\n]+\n$/);
  return run.stdout.trim();
}

// "Copy link" pressed: what the page then shows, once it shows it.
async function copyLink(page) {
  await page.evaluate(() => { document.getElementById('link-length').textContent = ''; });
  await page.click('#copy-link');
  await waitFor('the link or its note', () => page.evaluate(
      () => document.getElementById('link-length').textContent !== '' ||
            !document.getElementById('link-note').hidden));
  return page.evaluate(() => ({
    link: document.getElementById('link').value,
    fieldShown: !document.getElementById('link').hidden,
    length: document.getElementById('link-length').textContent,
    note: document.getElementById('link-note').hidden ? '' : document.getElementById('link-why').textContent,
    message: document.getElementById('message').textContent,
  }));
}

pageTest('a link the desktop program makes of its log opens in the page to the desktop\'s digest, and the page copies one to the same bytes', async (t, pageUrl) => {
  const link = desktopLink(desktopLog, pageUrl);
  // zlib's raw deflate there and back.
  assert.deepStrictEqual(linkedLog(link, pageUrl), fs.readFileSync(desktopLog));
  t.diagnostic(`${link.length} characters: ${link.slice(0, 60)}...`);

  const {context, page, errors} = await openPage(link);
  // The link's log is the session while it replays: its link, deflated by
  // the browser, inflates with zlib to the same bytes.
  await waitFor('the timeline', async () => (await timeline(page)).shown);
  await page.keyboard.press('Backspace');
  const copied = await copyLink(page);
  assert.deepStrictEqual(linkedLog(copied.link, pageUrl), fs.readFileSync(desktopLog));
  await page.keyboard.press(' ');
  for (let i = 0; i < 3; ++i) await page.keyboard.press('ArrowUp');
  await waitFor('the digest', async () => (await text(page, '#digest')) !== '');
  assert.strictEqual(await text(page, '#digest'), desktopDigest);
  assert.strictEqual(await text(page, '#message'), '');
  assert.deepStrictEqual(errors, []);
  await context.close();
});

pageTest('"Save video" of the live session: a frame for each of its ticks so far, and the live world goes on', async (t, pageUrl) => {
  const {context, page, errors, scene} = await openPage(pageUrl);
  const downloads = await allowDownloads(context);
  const button = () => page.$eval('#save-video', (b) => [b.textContent, b.disabled]);
  assert.deepStrictEqual(await button(), ['Save video', false], 'the session is always kept');
  const box = await scene.boundingBox();
  await page.mouse.click(box.x + 300, box.y + 300, {button: 'right'});
  await waitFor('the new disc falling', async () => discs(await pixels(scene)).some(
      (d) => d.selected && Math.abs(d.x - 300) < 40 && d.y > 340));
  await page.click('#save-log');
  const log = path.join(downloads, 'session.qwl');
  await waitFor('the log', () => fs.existsSync(log));

  await stopTheWorld(page);
  const before = await still(page, scene);
  const file = await saveVideo(page, downloads);
  const desktop = spawnSync(program, ['--replay', log, '--headless'], {encoding: 'utf8'});
  assert.strictEqual(desktop.status, 0, desktop.stderr);
  const saved = Number(desktop.stdout.match(/^ticks (\d+)$/m)[1]);
  assert.ok(saved > 10, `${saved} ticks`);
  // The video is of the session when it was asked for: the saved log's
  // ticks and those since.
  await waitFor('the progress bar at its end', () => page.$eval('#video-progress', (p) => p.value === p.max));
  const ticks = Number((await text(page, '#video-ticks')).match(/^(\d+) of \1 ticks$/)[1]);
  assert.ok(ticks > saved, `${ticks} ticks in the video, ${saved} saved before`);
  checkVideo(file, ticks, 20);

  // Live, as it was: the same pixels, a right press makes a disc, and with
  // gravity back the discs fall.
  await waitFor('the scene as before', async () => (await scene.screenshot()).equals(before));
  await page.mouse.click(box.x + 600, box.y + 200, {button: 'right'});
  await waitFor('a disc at the press', async () => discs(await pixels(scene)).some(
      (d) => d.selected && Math.abs(d.x - 600) <= 1 && Math.abs(d.y - 200) <= 1));
  await page.keyboard.press('g');
  for (let i = 0; i < 5; ++i) await page.keyboard.press('ArrowDown');
  await waitFor('the new disc falling', async () => discs(await pixels(scene)).some(
      (d) => d.selected && Math.abs(d.x - 600) <= 1 && d.y > 240));
  assert.deepStrictEqual(errors, []);
  await context.close();
});

test('without a VideoEncoder "Save video" is disabled and says so', async () => {
  const {context, page, errors} = await openPage(address, () => { delete window.VideoEncoder; });
  await replayDesktopLog(page);
  assert.deepStrictEqual(await page.$eval('#save-video', (b) => [b.textContent, b.disabled, b.title]),
                         ['Save video', true, 'This browser has no VideoEncoder']);
  assert.deepStrictEqual(errors, []);
  await context.close();
});

pageTest('a link copied while looking back opens in a new page to the saved session\'s digest, and zlib inflates it to the saved log', async (t, pageUrl) => {
  const {context, page, errors, scene} = await openPage(pageUrl);
  const downloads = await allowDownloads(context);
  // Served from 127.0.0.1 the page may write the clipboard (read back here).
  const served = pageUrl.startsWith('http:');
  if (served) await context.overridePermissions(pageUrl, ['clipboard-read', 'clipboard-sanitized-write']);
  // Looked back, the session stands still: the link and the file are of
  // the whole of it, whatever tick is shown.
  await makeSession(page, scene);
  await page.keyboard.press('Backspace');
  await waitFor('paused', async () => (await timeline(page)).position.endsWith(', paused'));
  await page.keyboard.press('Home');
  await waitFor('at tick 0', async () => (await timeline(page)).tick === 0);
  const digest = await saveLog(page);
  const copied = await copyLink(page);
  assert.strictEqual(copied.fieldShown, true);
  assert.strictEqual(copied.note, '');
  const length = copied.length.match(/^(\d+) characters(, copied|: select and copy it)$/);
  assert.ok(length, copied.length);
  assert.strictEqual(Number(length[1]), copied.link.length);
  if (served) {
    assert.strictEqual(length[2], ', copied');
    assert.strictEqual(await page.evaluate(() => navigator.clipboard.readText()), copied.link);
  }
  const log = path.join(downloads, 'session.qwl');
  await waitFor('the download', () => fs.existsSync(log));
  assert.deepStrictEqual(linkedLog(copied.link, pageUrl), fs.readFileSync(log));
  t.diagnostic(`saved ${digest}: ${copied.length}`);

  const opened = await openPage(copied.link);
  await waitFor('the digest', async () => (await text(opened.page, '#digest')) !== '');
  assert.strictEqual(await text(opened.page, '#digest'), digest);
  assert.strictEqual(await text(opened.page, '#message'), '');
  assert.deepStrictEqual(errors, []);
  assert.deepStrictEqual(opened.errors, []);
  await opened.context.close();
  await context.close();
});

// The discs' places, to compare two scenes by.
const places = async (scene) => discs(await pixels(scene)).map((d) => `${d.x},${d.y}`).sort();

pageTest('the session is kept: after a reload the page offers to go on, and going on gives the world at its last tick, live, with undo reaching into it', async (t, pageUrl) => {
  const {context, page, errors} = await openPage(pageUrl);
  let scene = await page.$('#quarkwell');
  await allowDownloads(context);
  assert.strictEqual(await page.$eval('#go-on', (d) => d.hidden), true, 'nothing kept yet: no offer');
  await stopTheWorld(page);
  await rightPressMakesDisc(page, scene, 200, 300);
  await rightPressMakesDisc(page, scene, 500, 300);
  // Looked back the session stands still, and is kept within a second.
  await page.keyboard.press('Backspace');
  await waitFor('paused', async () => (await timeline(page)).position.endsWith(', paused'));
  await waitFor('kept', () => page.evaluate(() => document.body.dataset.kept === 'yes'));
  const ticks = (await timeline(page)).ticks;
  const digest = await saveLog(page);
  const shown = await places(scene);
  assert.strictEqual(shown.length, 3);

  await page.reload();
  await page.waitForSelector('body[data-ready="yes"]', {timeout: 3 * deadline});
  scene = await page.$('#quarkwell');
  await waitFor('the offer', () => page.$eval('#go-on', (d) => !d.hidden));
  const offered = await text(page, '#go-on-what');
  t.diagnostic(`${offered}; ${ticks} ticks, ${digest}`);
  const seconds = Math.floor(ticks * 20 / 1000);
  const length = `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
  assert.ok(offered.startsWith('Go on from the latest session (') && offered.endsWith(`, ${length}, 3 particles)?`), offered);
  await page.click('#go-on-yes');
  await waitFor('live', async () => (await timeline(page)).position === 'live');
  assert.strictEqual(await page.$eval('#go-on', (d) => d.hidden), true);
  assert.strictEqual(await text(page, '#digest'), digest, 'the world at the kept session\'s last tick');
  assert.deepStrictEqual(await places(scene), shown);
  // Undo reaches into the kept session: the second press goes; looking
  // back reaches its start.
  await page.keyboard.down('Control');
  await page.keyboard.press('z');
  await page.keyboard.up('Control');
  await waitFor('a disc undone', async () => (await places(scene)).length === 2);
  await page.keyboard.press('Backspace');
  await waitFor('looking back', async () => (await timeline(page)).shown);
  await page.keyboard.press('Home');
  await waitFor('the session\'s start: the first disc alone', async () =>
    (await timeline(page)).tick === 0 && (await places(scene)).length === 1);
  assert.deepStrictEqual(errors, []);
  await context.close();
});

// Looked back: the session stands still, and is kept within a second.
async function lookBackKept(page) {
  await page.keyboard.press('Backspace');
  await waitFor('paused', async () => (await timeline(page)).position.endsWith(', paused'));
  await waitFor('kept', () => page.evaluate(() => document.body.dataset.kept === 'yes'));
}

// The Sessions dialog's rows, newest first: each kept session's id and what
// it shows.
async function sessionRows(page) {
  if (!(await page.$eval('#sessions', (d) => d.open))) await page.click('#sessions-open');
  await page.waitForSelector('#sessions[open] #sessions-list[aria-busy="false"]', {timeout: deadline});
  return page.$$eval('#sessions-list li', (all) => all.map((li) => ({
    id: li.dataset.id,
    shown: `${li.querySelector('strong').textContent}, ${li.querySelector('.summary').textContent}`,
    present: li.querySelector('.now') !== null,
  })));
}

pageTest('sessions are kept beside each other: a session made and a link opened after it are both in Sessions, each opens to its own digest, and a reload offers the latest', async (t, pageUrl) => {
  const {context, page, errors, scene} = await openPage(pageUrl);
  await allowDownloads(context);
  await stopTheWorld(page);
  await rightPressMakesDisc(page, scene, 200, 300);
  await lookBackKept(page);
  const made = await saveLog(page);

  // The link's replay, played to its end, is a session of its own.
  await page.goto(desktopLink(desktopLog, pageUrl));
  await waitFor('the link played to its end', async () => (await text(page, '#digest')) === desktopDigest);
  await lookBackKept(page);
  const linked = await saveLog(page);
  assert.notStrictEqual(linked, made);

  let rows = await waitFor('both sessions listed', async () => {
    const now = await sessionRows(page);
    return now.length === 2 && now;
  });
  assert.deepStrictEqual(rows.map((r) => r.present), [true, false], 'the link\'s session the newest, and the present one');
  assert.deepStrictEqual(await accessibilityViolations(page), [], 'Sessions open: the accessibility engine\'s faults');
  const ids = rows.map((r) => r.id);
  // Each opened goes on from its end, live, and goes on in its own row.
  for (const [id, digest] of [[ids[1], made], [ids[0], linked]]) {
    await sessionRows(page);
    await page.click(`#sessions-list li[data-id="${id}"] .open`);
    await waitFor(`session ${id}'s digest`, async () => (await text(page, '#digest')) === digest);
    await waitFor('live', async () => (await timeline(page)).position === 'live');
    assert.strictEqual(await page.$eval('#sessions', (d) => d.open), false, 'the dialog closed');
  }
  await page.focus('#quarkwell');
  await lookBackKept(page);
  const latest = await saveLog(page);
  rows = await sessionRows(page);
  assert.deepStrictEqual(rows.map((r) => [r.id, r.present]), [[ids[0], true], [ids[1], false]]);
  await page.keyboard.press('Escape');

  await page.goto(pageUrl);
  await page.waitForSelector('body[data-ready="yes"]', {timeout: 3 * deadline});
  await waitFor('the offer', () => page.$eval('#go-on', (d) => !d.hidden));
  assert.strictEqual(await text(page, '#go-on-what'), `Go on from the latest session (${rows[0].shown})?`);
  await page.click('#go-on-yes');
  await waitFor('live', async () => (await timeline(page)).position === 'live');
  assert.strictEqual(await text(page, '#digest'), latest);
  assert.deepStrictEqual(errors, []);
  await context.close();
});

pageTest('Undo by its button and by Ctrl+Z takes the latest input back, Redo gives it again', async (t, pageUrl) => {
  const {context, page, errors, scene} = await openPage(pageUrl);
  await stopTheWorld(page);
  await rightPressMakesDisc(page, scene, 200, 300);
  const count = async (n, what) => waitFor(what, async () => discs(await pixels(scene)).length === n);
  const ctrl = async (key, shift = false) => {
    await page.keyboard.down('Control');
    if (shift) await page.keyboard.down('Shift');
    await page.keyboard.press(key);
    if (shift) await page.keyboard.up('Shift');
    await page.keyboard.up('Control');
  };
  await page.keyboard.press('d');
  await count(1, 'the selected disc deleted');
  await page.click('#undo');
  await count(2, 'the d undone by the button');
  await page.click('#redo');
  await count(1, 'the d redone by the button');
  await ctrl('z');
  await count(2, 'the d undone by Ctrl+Z');
  await rightPressMakesDisc(page, scene, 500, 300);
  await count(3, 'a disc made');
  await ctrl('z');
  await count(2, 'the press undone by Ctrl+Z');
  await ctrl('Z', true);
  await count(3, 'the press redone by Ctrl+Shift+Z');
  await ctrl('z');
  await count(2, 'the press undone again');
  await ctrl('y');
  await count(3, 'the press redone by Ctrl+Y');
  assert.deepStrictEqual(errors, []);
  await context.close();
});

pageTest('Copy link after opening a ready-made world: the link replays that world to the page\'s digest', async (t, pageUrl) => {
  const {context, page, errors, scene} = await openPage(pageUrl);
  await allowDownloads(context);
  await chooseWorld(page, 'b');
  await waitFor('the box\'s discs', async () => discs(await pixels(scene)).length >= 40);
  await page.focus('#quarkwell');
  await page.keyboard.press('c');
  await page.keyboard.press('Backspace');
  await waitFor('paused', async () => (await timeline(page)).position.endsWith(', paused'));
  const digest = await saveLog(page);
  const copied = await copyLink(page);
  assert.strictEqual(copied.fieldShown, true, copied.message);
  const opened = await openPage(copied.link);
  await waitFor('the digest', async () => (await text(opened.page, '#digest')) !== '');
  t.diagnostic(`${copied.length}: ${digest}`);
  assert.strictEqual(await text(opened.page, '#digest'), digest);
  assert.strictEqual(await text(opened.page, '#message'), '');
  assert.deepStrictEqual(opened.errors, []);
  await opened.context.close();
  assert.deepStrictEqual(errors, []);
  await context.close();
});

// The page's version before the list kept one log alone in IndexedDB: it
// moves into the list. One that can be read is offered, its length and
// particles written once it has been, and opens from the list; one that
// cannot be read is dropped with one line, and the page starts fresh.
test('a session kept by the page before the list is offered from the list; one that cannot be read is dropped with one line, and the page starts fresh', async (t) => {
  const cases = [
    {name: 'the desktop log', bytes: [...fs.readFileSync(desktopLog)], readable: true},
    {name: 'not a log', bytes: [...Buffer.from('not a session log')], readable: false},
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({width: 1200, height: 924});
      // Kept where that page kept its session, from a page of the same
      // origin that runs no program.
      await page.goto(`${address}icons/quarkwell.svg`);
      await page.evaluate((bytes) => new Promise((resolve, reject) => {
        const opening = indexedDB.open('quarkwell', 1);
        opening.onupgradeneeded = () => opening.result.createObjectStore('sessions');
        opening.onerror = () => reject(opening.error);
        opening.onsuccess = () => {
          const transaction = opening.result.transaction('sessions', 'readwrite');
          transaction.objectStore('sessions').put(new Uint8Array(bytes), 'present');
          transaction.oncomplete = () => { opening.result.close(); resolve(); };
          transaction.onerror = () => reject(transaction.error);
        };
      }), c.bytes);
      const errors = [];
      // The SVG's page asked for /favicon.ico, which the site has not: that
      // 404 may be reported late, and is not the page's.
      page.on('console', (m) => {
        if (m.type() === 'error' && !(m.location().url || '').endsWith('/favicon.ico')) errors.push(m.text());
      });
      page.on('pageerror', (e) => errors.push(e.message));
      await page.goto(address);
      await page.waitForSelector('body[data-ready="yes"]', {timeout: 3 * deadline});
      if (c.readable) {
        // The desktop log's 240 ticks of 20 ms.
        await waitFor('the offer', () => page.$eval('#go-on', (d) => !d.hidden));
        assert.match(await text(page, '#go-on-what'), /^Go on from the latest session \(.+, 0:04, \d+ particles?\)\?$/);
        // Started fresh, the kept one stays, its length written, and opens
        // to the desktop's digest.
        await page.click('#go-on-no');
        await waitFor('its length written', async () => {
          const now = await sessionRows(page);
          return now.length === 1 && now[0].shown.includes(', 0:04, ') && !now[0].present;
        });
        await page.click('#sessions-list li .open');
        await waitFor('live', async () => (await timeline(page)).position === 'live');
        assert.strictEqual(await text(page, '#digest'), desktopDigest);
      } else {
        const line = await waitFor('the line', () => text(page, '#message'));
        assert.match(line, /^quarkwell: the kept session could not be read \(byte \d+: [^\n]+\): it was dropped$/);
        assert.strictEqual(await page.$eval('#go-on', (d) => d.hidden), true, 'no offer');
        assert.strictEqual((await timeline(page)).position, 'live', 'a fresh world, live');
        // The fresh session is kept from its first input: the next load
        // offers it.
        await page.focus('#quarkwell');
        await stopTheWorld(page);
        await lookBackKept(page);
        assert.deepStrictEqual((await sessionRows(page)).length, 1, 'the fresh session alone');
        await page.reload();
        await page.waitForSelector('body[data-ready="yes"]', {timeout: 3 * deadline});
        await waitFor('the offer', () => page.$eval('#go-on', (d) => !d.hidden));
        assert.strictEqual(await text(page, '#message'), '');
      }
      assert.deepStrictEqual(errors, []);
      await context.close();
    });
  }
});

// A log of the desktop log's header and `count` motions to random places,
// which no deflate makes much shorter: 9 bytes each.
function motionLog(count) {
  const records = require('crypto').randomBytes(count * 9);
  for (let i = 0; i < count; ++i) records[i * 9] = 'm'.charCodeAt(0);
  return Buffer.concat([fs.readFileSync(desktopLog).subarray(0, 29), records]);
}

test('Copy link says how long the link is; beyond 4000 characters it offers the log as a file as well, beyond what a page opens instead', async (t) => {
  const dir = fs.mkdtempSync(path.join(scratch, 'lengths-'));
  const cases = [
    {name: 'the desktop log', bytes: fs.readFileSync(desktopLog), link: true, note: ''},
    {name: '600 motions', bytes: motionLog(600), link: true,
     note: 'Some chat programs cut links longer than 4000 characters: send the log as a file as well.'},
    {name: '200 000 motions', bytes: motionLog(200000), link: false,
     note: 'A page cannot open a link this long: send the log as a file instead.'},
  ];
  // A log's records, without its end record: its end is the session's.
  const withoutEnd = (bytes) => bytes.length > 9 && bytes[bytes.length - 9] === 'e'.charCodeAt(0)
      ? bytes.subarray(0, bytes.length - 9) : bytes;
  for (const c of cases) {
    await t.test(c.name, async () => {
      const opened = withoutEnd(c.bytes);
      const {context, page, errors} = await openPage(address);
      const downloads = await allowDownloads(context);
      const file = path.join(dir, 'opened.qwl');
      fs.writeFileSync(file, c.bytes);
      await (await page.$('#open-log')).uploadFile(file);
      // Replayed: the desktop log's plays, the others (no ticks) end at once.
      await waitFor('the log opened', async () => (await timeline(page)).shown ||
                    (await text(page, '#digest')) !== '');
      // Looked back, the session stands still: the opened log, and the ticks
      // since where it had none.
      await page.keyboard.press('Backspace');
      await waitFor('paused', async () => (await timeline(page)).position.endsWith(', paused'));
      const copied = await copyLink(page);
      assert.strictEqual(copied.note, c.note);
      assert.strictEqual(copied.fieldShown, c.link);
      if (c.link) {
        assert.match(copied.length, new RegExp(`^${copied.link.length} characters`));
        assert.strictEqual(copied.link.length > 4000, c.note !== '', `${copied.link.length} characters`);
        assert.deepStrictEqual(withoutEnd(linkedLog(copied.link, address)).subarray(0, opened.length), opened);
      } else {
        const said = copied.message.match(
            /^quarkwell: link: its link would have (\d+) characters after its '#', more than the 2000000 a page opens$/);
        assert.ok(said && Number(said[1]) > 2000000, copied.message);
        assert.strictEqual(copied.length, '');
      }
      t.diagnostic(`${c.name}: ${c.bytes.length} bytes, ${copied.length || copied.message}`);
      if (c.note !== '') {
        await page.click('#download-log');
        const log = path.join(downloads, 'session.qwl');
        await waitFor('the download', () => fs.existsSync(log));
        assert.deepStrictEqual(withoutEnd(fs.readFileSync(log)).subarray(0, opened.length), opened);
        if (c.link) assert.deepStrictEqual(fs.readFileSync(log), linkedLog(copied.link, address));
      }
      assert.deepStrictEqual(errors, []);
      await context.close();
    });
  }
});

test('a broken link gets one line and the page stays live', async (t) => {
  // What the desktop says of the same bytes as a file, named "link" as the
  // page names a link's log.
  const dir = fs.mkdtempSync(path.join(scratch, 'broken-'));
  const desktopSays = (bytes) => {
    fs.writeFileSync(path.join(dir, 'link.qwl'), bytes);
    const run = spawnSync(program, ['--replay', 'link.qwl', '--headless'], {cwd: dir, encoding: 'utf8'});
    assert.strictEqual(run.status, 2, run.stderr);
    return run.stderr.trim().replace(/^quarkwell: link\.qwl: /, 'quarkwell: link: ');
  };
  const fragment = (bytes) => 'log=a' + zlib.deflateRawSync(bytes).toString('base64url');
  const desktop = fragment(fs.readFileSync(desktopLog));
  const limit = 64 * 1024 * 1024;
  const notDeflate = /^quarkwell: link: the data is not a deflated log \(.+\)$/;
  const cases = [
    {name: 'another version letter', fragment: 'log=b' + desktop.slice(5),
     says: 'quarkwell: link: version \'b\' is not one this page reads (\'a\')'},
    {name: 'a character outside base64url', fragment: desktop.slice(0, 40) + '!' + desktop.slice(41),
     says: 'quarkwell: link: character 40 after the \'#\': \'!\' is not base64url'},
    {name: 'cut short to a lone base64url character', fragment: desktop.slice(0, 5 + 101),
     says: 'quarkwell: link: character 105 after the \'#\': the base64url text cannot end there (cut short?)'},
    {name: 'cut short between whole bytes', fragment: desktop.slice(0, 5 + 100), says: notDeflate},
    {name: 'not deflate data', fragment: 'log=a' + Buffer.alloc(8, 0xff).toString('base64url'), says: notDeflate},
    {name: 'more after the deflate data', fragment: desktop + 'AAAA', says: notDeflate},
    {name: 'a deflated file that is not a log', fragment: fragment(Buffer.from('not a session log\n')),
     says: desktopSays(Buffer.from('not a session log\n'))},
    {name: 'longer than a page opens', fragment: 'log=a' + 'A'.repeat(2000000 - 4),
     says: 'quarkwell: link: the link has 2000001 characters after its \'#\', more than the 2000000 a page opens'},
    {name: 'a log beyond what a page holds', fragment: fragment(Buffer.alloc(limit + 1)),
     says: `quarkwell: link: the log inflates to more than the ${limit} bytes a page holds`},
    // At the limit it is inflated, and refused as a log.
    {name: 'as much as a page holds, not a log', fragment: fragment(Buffer.alloc(limit)),
     says: desktopSays(Buffer.alloc(limit))},
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const {context, page, errors, scene} = await openPage(`${address}#${c.fragment}`);
      const said = await waitFor('the message', () => text(page, '#message'));
      if (c.says instanceof RegExp) assert.match(said, c.says);
      else assert.strictEqual(said, c.says);
      t.diagnostic(`${c.name}: ${said}`);
      assert.strictEqual(await text(page, '#digest'), '');
      await stopTheWorld(page);
      await rightPressMakesDisc(page, scene, 600, 200);
      assert.deepStrictEqual(errors, []);
      await context.close();
    });
  }
});

test('a link pasted into the same tab replays its log; a broken one pasted then gets its line, the page going on as it was', async () => {
  const {context, page, errors, scene} = await openPage(address);
  await page.evaluate(() => { window.sameDocument = true; });
  await page.goto(desktopLink(desktopLog, address));
  await waitFor('the digest', async () => (await text(page, '#digest')) !== '');
  assert.strictEqual(await text(page, '#digest'), desktopDigest);
  assert.strictEqual(await page.evaluate(() => window.sameDocument), true, 'not loaded again');

  await page.goto(`${address}#log=aAQ!D`);
  await waitFor('the message', async () => (await text(page, '#message')) !== '');
  assert.strictEqual(await text(page, '#message'),
                     'quarkwell: link: character 7 after the \'#\': \'!\' is not base64url');
  assert.strictEqual(await text(page, '#digest'), desktopDigest);
  await stopTheWorld(page);
  await rightPressMakesDisc(page, scene, 600, 200);
  assert.strictEqual(await page.evaluate(() => window.sameDocument), true, 'not loaded again');
  assert.deepStrictEqual(errors, []);
  await context.close();
});

// A phone held upright, with touch: the page's width is the phone's.
const phone = {width: 390, height: 844, hasTouch: true, isMobile: true};

// The page's point at (x, y) of `element`, scrolled into view first.
async function pointIn(element, x, y) {
  await element.evaluate((e) => e.scrollIntoView({block: 'nearest'}));
  const box = await element.boundingBox();
  return {x: box.x + x, y: box.y + y};
}

// A finger's tap on the button for the key the browser names `key`, once
// the browser has made a click of it (which comes after the touch ends).
async function tapKey(page, key) {
  const clicks = await page.evaluate(() => {
    if (window.keyClicks === undefined) {
      window.keyClicks = 0;
      document.getElementById('keys').addEventListener('click', () => ++window.keyClicks);
    }
    return window.keyClicks;
  });
  await (await page.$(`#keys button[data-key="${key}"]`)).tap();
  await waitFor(`the button ${key} clicked`, () => page.evaluate((n) => window.keyClicks > n, clicks));
}

// A finger's tap at (x, y) of the scene.
async function tapAt(page, scene, x, y) {
  const at = await pointIn(scene, x, y);
  await page.touchscreen.tap(at.x, at.y);
}

// A finger held at (x, y) of the scene until the page shows the right press
// made (the ring full), then lifted.
async function longPress(page, scene, x, y) {
  const at = await pointIn(scene, x, y);
  await page.touchscreen.touchStart(at.x, at.y);
  await waitFor('the ring full', () => page.$eval('#touch-ring', (r) => !r.hidden && r.classList.contains('made')));
  await page.touchscreen.touchEnd();
}

// A finger put down at the first point, moved through the others, lifted.
async function drag(page, scene, points) {
  const [first, ...rest] = points;
  let at = await pointIn(scene, ...first);
  await page.touchscreen.touchStart(at.x, at.y);
  for (const p of rest) {
    at = await pointIn(scene, ...p);
    await page.touchscreen.touchMove(at.x, at.y);
  }
  await page.touchscreen.touchEnd();
}

async function box(page, selector) {
  return page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height};
  });
}

// The controls on the page that are shown: a name each, and their boxes.
async function shownControls(page) {
  return page.$$eval('button, select, input, summary, .button', (all) => all.filter((e) => {
    // A file picker is its label, which is checked in its place.
    if (e.type === 'file') return false;
    const r = e.getBoundingClientRect();
    return r.width > 0 && r.height > 0;
  }).map((e) => {
    const r = e.getBoundingClientRect();
    const labelled = e.labels && [...e.labels].some((l) => l.textContent.trim() !== '');
    return {id: e.id || e.className || e.textContent.trim(), width: r.width, height: r.height,
            named: e.textContent.trim() !== '' || (e.getAttribute('aria-label') || '') !== '' || labelled};
  }));
}

// The accessibility engine, axe-core, run in the page: its violations, each
// with the elements it was found on.
const axeSource = fs.readFileSync(path.join(__dirname, 'node_modules', 'axe-core', 'axe.min.js'), 'utf8');
async function accessibilityViolations(page) {
  if (!(await page.evaluate(() => typeof axe !== 'undefined'))) await page.addScriptTag({content: axeSource});
  return page.evaluate(async () => (await axe.run(document, {resultTypes: ['violations']})).violations
      .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
}

// Tab pressed from the scene until the focus comes round to a control it
// reached before (past the page's end, it may rest on the page itself): the
// controls it reached, each with whether a focus ring shows around it (a
// file picker's around its label).
async function tabbedThrough(page) {
  await page.focus('#quarkwell');
  const reached = [];
  for (let i = 0; i < 100; ++i) {
    await page.keyboard.press('Tab');
    const now = await page.evaluate(() => {
      const e = document.activeElement;
      if (e === document.body) return null;
      const s = getComputedStyle(e.type === 'file' ? e.parentElement : e);
      return {id: e.id || e.dataset.key || e.textContent.trim(),
              ring: s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) >= 2};
    });
    if (now === null) continue;
    if (reached.some((r) => r.id === now.id)) break;
    reached.push(now);
  }
  return reached;
}

// Every control shown and enabled: what Tab must reach.
async function enabledControls(page) {
  return page.$$eval('button, select, input, canvas[tabindex]', (all) => all.filter((e) => {
    const r = (e.type === 'file' ? e.parentElement : e).getBoundingClientRect();
    return !e.disabled && r.width > 0 && r.height > 0;
  }).map((e) => e.id || e.dataset.key || e.textContent.trim()).sort());
}

// A finger's tap on a touch screen, a click elsewhere.
async function press(page, selector, touch) {
  const element = await page.$(selector);
  if (touch) await element.tap();
  else await element.click();
}

pageTest('at every screen size, live and looking back, the scene, the whole position, the transport and the key buttons are on the first screen with nothing to scroll, the panel is one tap away, messages show in view and go, the help fits, Tab reaches every control with a ring, and the accessibility engine finds no fault', async (t, pageUrl) => {
  // The scene as large as fits (in the dark theme on the wide screen):
  // beside the toolbar, the panel and the keys on a screen wider than high,
  // above them on one higher than wide, and on a phone on its side beside
  // the toolbar as a rail with the control bar, the panel and the keys at
  // its other side. Where room is short the panel and the keys share a
  // place under two tabs.
  const cases = [
    {name: 'a wide screen, dark', viewport: {width: 1920, height: 1080}, scene: 938, panel: 'beside', dark: true},
    {name: 'a laptop', viewport: {width: 1366, height: 768}, scene: 626, panel: 'beside'},
    {name: 'a small laptop', viewport: {width: 1280, height: 720}, scene: 578, panel: 'beside'},
    {name: 'a narrow window', viewport: {width: 600, height: 900}, scene: 446, panel: 'a tab'},
    {name: 'a phone', viewport: phone, scene: 374, panel: 'a tab'},
    {name: 'a phone on its side', viewport: {width: 844, height: 390, hasTouch: true, isMobile: true},
     scene: 378, panel: 'a tab'},
    {name: 'a tablet', viewport: {width: 768, height: 1024, hasTouch: true, isMobile: true},
     scene: 622, panel: 'below'},
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const {context, page, errors, scene} = await openPage(pageUrl, null, c.viewport);
      if (c.dark) await page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: 'dark'}]);
      await allowDownloads(context);
      const touch = !!c.viewport.hasTouch;
      const inside = (b, view) => b.width > 0 && b.left >= 0 && b.top >= 0 && b.right <= view.width &&
                                  b.bottom <= view.height;
      const firstScreen = async (when) => {
        const view = await page.evaluate(() => ({
          width: innerWidth, height: innerHeight,
          scrollWidth: document.documentElement.scrollWidth, scrollHeight: document.documentElement.scrollHeight,
        }));
        assert.strictEqual(view.width, c.viewport.width, 'laid out at the screen\'s width');
        assert.ok(view.scrollWidth <= view.width && view.scrollHeight <= view.height,
                  `${when}: nothing to scroll: ${JSON.stringify(view)}`);
        const boxes = await page.$$eval('#quarkwell, #timeline, #position, #transport button, #keys button',
                                        (all) => all.map((e) => {
                                          const r = e.getBoundingClientRect();
                                          return {id: e.id || e.dataset.key, left: r.left, top: r.top, right: r.right,
                                                  bottom: r.bottom, width: r.width, height: r.height};
                                        }));
        assert.strictEqual(boxes.length, 3 + 6 + 16);
        assert.deepStrictEqual(boxes.filter((b) => !inside(b, view)), [], `${when}: on the first screen`);
        const position = await page.$eval('#position', (e) => ({text: e.textContent, whole: e.scrollWidth <= e.clientWidth}));
        assert.ok(position.whole, `${when}: the whole position shows: ${position.text}`);
        const controls = await shownControls(page);
        assert.deepStrictEqual(controls.filter((b) => !b.named), [], `${when}: every control named`);
        if (touch) {
          // Within a pixel's rounding.
          assert.deepStrictEqual(controls.filter((b) => b.width < 43.5 || b.height < 43.5), [],
                                 `${when}: every control at least 44 by 44 on a touch screen`);
        }
        assert.deepStrictEqual(await accessibilityViolations(page), [], `${when}: the accessibility engine's faults`);
        const reached = await tabbedThrough(page);
        assert.deepStrictEqual(reached.map((r) => r.id).sort(), await enabledControls(page), `${when}: Tab reaches every control`);
        assert.deepStrictEqual(reached.filter((r) => !r.ring), [], `${when}: a focus ring on each`);
        return position.text;
      };

      const s = await box(page, '#quarkwell');
      assert.deepStrictEqual([s.width, s.height], [c.scene, c.scene]);
      assert.strictEqual(await firstScreen('live'), 'live');

      // A message: the digest of the saved log, in view over the page.
      await press(page, '#save-log', touch);
      await waitFor('the digest', () => text(page, '#digest'));
      const view = await page.evaluate(() => ({width: innerWidth, height: innerHeight}));
      const toast = await box(page, '#digest');
      assert.ok(inside(toast, view), `the message in view: ${JSON.stringify(toast)}`);

      // Looking back, at the slowest speed: the longest position.
      await press(page, '#look-back', touch);
      for (let i = 0; i < 3; ++i) await page.keyboard.press('ArrowDown');
      await waitFor('1/8x', async () => (await text(page, '#position')).includes('1/8x'));
      assert.match(await firstScreen('looking back'), /^replay \d:\d\d\.\d\d \/ \d:\d\d\.\d\d, 1\/8x, paused$/);

      // The message has gone by itself.
      await waitFor('the message gone', async () => (await box(page, '#digest')).width === 0);

      // The panel beside or below the scene and its bar, or one tap away.
      const bar = await box(page, '#timeline');
      if (c.panel === 'a tab') {
        assert.strictEqual((await box(page, '#panel-window')).width, 0, 'the panel under its tab');
        await press(page, '#panel-tab', touch);
        assert.ok(inside(await box(page, '#tardomere'), view), 'the panel on the first screen');
        assert.strictEqual((await box(page, '#keys')).width, 0, 'the keys under their tab');
        await press(page, '#keys-tab', touch);
      } else {
        const panel = await box(page, '#tardomere');
        assert.ok(inside(panel, view), 'the panel on the first screen');
        assert.strictEqual(panel.left >= s.right ? 'beside' : panel.top >= bar.bottom ? 'below' : 'over', c.panel);
      }

      // The help for the device, within the screen and its own box.
      await press(page, '#help-open', touch);
      const help = await page.evaluate(() => {
        const dialog = document.getElementById('help');
        const r = dialog.getBoundingClientRect();
        const shown = (id) => document.getElementById(id).getBoundingClientRect().width > 0;
        return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
                fits: [...dialog.querySelectorAll('*')].every((e) => e.getBoundingClientRect().right <= r.right + 0.5),
                keys: shown('keys-help'), touch: shown('touch-help')};
      });
      assert.ok(inside(help, view), `the help within the screen: ${JSON.stringify(help)}`);
      assert.ok(help.fits, 'the help within its box');
      assert.deepStrictEqual([help.keys, help.touch], [!touch, touch], 'the keys\' help with a mouse, the touch help on a touch screen');
      assert.deepStrictEqual(await accessibilityViolations(page), [], 'the help open: the accessibility engine\'s faults');
      await page.keyboard.press('Escape');
      await waitFor('the help closed', async () => (await box(page, '#help')).width === 0);

      // Live again, nothing dropped; the draw window is the scene's size: the
      // world's spot under a press.
      await press(page, '#live', touch);
      await waitFor('live', async () => (await text(page, '#position')) === 'live');
      await page.focus('#quarkwell');
      await stopTheWorld(page);
      await rightPressMakesDisc(page, scene, Math.round(c.scene / 4), Math.round(c.scene * 3 / 4));
      assert.deepStrictEqual(errors, []);
      await context.close();
    });
  }
});

pageTest('on a touch screen a touch held half a second makes a disc, a tap selects, and a finger moving pulls the selected disc', async (t, pageUrl) => {
  const {context, page, errors, scene} = await openPage(pageUrl, null, phone);
  // The world stopped by the buttons.
  await tapKey(page, 'g');
  for (let i = 0; i < 5; ++i) await tapKey(page, 'ArrowUp');
  await tapKey(page, 'r');
  const [first] = await waitFor('the first disc', async () => {
    const now = discs(await pixels(scene));
    return now.length === 1 && now;
  });

  await longPress(page, scene, 90, 280);
  let now = discs(await pixels(scene));
  assert.strictEqual(now.length, 2, JSON.stringify(now));
  const made = now.find((d) => d.selected);
  assert.ok(made && Math.abs(made.x - 90) <= 1.5 && Math.abs(made.y - 280) <= 1.5, JSON.stringify(now));
  await waitFor('the ring gone', () => page.$eval('#touch-ring', (r) => r.hidden));

  // A tap on the first disc selects it, and makes nothing.
  await tapAt(page, scene, Math.round(first.x), Math.round(first.y));
  now = await waitFor('the first disc selected', async () => {
    const found = discs(await pixels(scene));
    return found.some((d) => d.selected && Math.abs(d.x - first.x) <= 1.5 && Math.abs(d.y - first.y) <= 1.5) && found;
  });
  assert.strictEqual(now.length, 2, JSON.stringify(now));

  // With the cursor attraction on, a finger moving to the top right corner
  // pulls the selected disc towards it.
  await tapKey(page, 'a');
  for (let i = 0; i < 5; ++i) await tapKey(page, 'ArrowUp');
  const target = {x: 330, y: 40};
  await drag(page, scene, [[300, 120], [310, 90], [320, 60], [target.x, target.y]]);
  const away = Math.hypot(first.x - target.x, first.y - target.y);
  now = await waitFor('the selected disc pulled', async () => {
    const found = discs(await pixels(scene));
    const d = found.find((f) => f.selected);
    return d && Math.hypot(d.x - first.x, d.y - first.y) > 20 && Math.hypot(d.x - target.x, d.y - target.y) < away && found;
  });
  assert.strictEqual(now.length, 2, `no disc made by the finger moving: ${JSON.stringify(now)}`);
  assert.deepStrictEqual(errors, []);
  await context.close();
});

// A session log's header and its records but the ticks (docs/session-log.md).
function readLog(bytes) {
  let at = 8;
  const u8 = () => bytes[at++];
  const u16 = () => { at += 2; return bytes.readUInt16LE(at - 2); };
  const i32 = () => { at += 4; return bytes.readInt32LE(at - 4); };
  u16();
  const versionLength = u16();
  at += versionLength;
  const header = {delay: i32(), width: i32(), height: i32()};
  const records = [];
  for (let kind; (kind = String.fromCharCode(u8())) !== 'e';) {
    if (kind === 'k') records.push([kind, u8(), i32(), i32()]);
    else if (kind === 's') records.push([kind, i32(), i32(), i32()]);
    else if (kind === 'p') records.push([kind, i32(), u8(), i32(), i32()]);
    else if (kind === 'm' || kind === 'w') records.push([kind, i32(), i32()]);
    else assert.strictEqual(kind, 't', `a record of kind ${kind} at byte ${at - 1}`);
  }
  return {header, records};
}

pageTest('on a phone, touch and the key buttons are kept as the mouse and the keys, and the desktop replays the session to the page\'s digest', async (t, pageUrl) => {
  const {context, page, errors, scene} = await openPage(pageUrl, null, phone);
  const downloads = await allowDownloads(context);
  // A long press, a tap, a finger moving, a long press again; then each
  // button's key from the button and from the keyboard (the two presses of
  // "d" leave one of the three discs).
  await longPress(page, scene, 100, 120);
  await tapAt(page, scene, 250, 80);
  await drag(page, scene, [[300, 300], [290, 290], [270, 260], [240, 220]]);
  await longPress(page, scene, 180, 330);
  const keys = ['c', 'ArrowUp', 'e', 'ArrowDown', 'ArrowLeft', 'ArrowRight', ' ', 'z', 'd'];
  for (const key of keys) {
    await tapKey(page, key);
    await page.keyboard.press(key);
  }
  await waitFor('the disc left', async () => discs(await pixels(scene)).length === 1);
  await (await page.$('#save-log')).tap();
  const digest = await waitFor('the digest', () => text(page, '#digest'));
  assert.match(digest, /^digest [0-9a-f]{16}$/);
  const log = path.join(downloads, 'session.qwl');
  await waitFor('the download', () => fs.existsSync(log));

  const {header, records} = readLog(fs.readFileSync(log));
  const size = await page.$eval('#quarkwell', (c) => c.clientWidth);
  assert.deepStrictEqual([header.width, header.height], [size, size], 'the draw window is the scene');
  const codes = {c: 99, e: 101, ' ': 32, z: 122, d: 100, ArrowUp: 101, ArrowDown: 103, ArrowLeft: 100, ArrowRight: 102};
  const expected = [
    // Held: the pointer there, the right button pressed, released at the lift.
    ['m', 100, 120], ['p', 2, 0, 100, 120], ['p', 2, 1, 100, 120],
    // Tapped: the pointer there, the left button pressed and released.
    ['m', 250, 80], ['p', 0, 0, 250, 80], ['p', 0, 1, 250, 80],
    // Moved: the pointer's motion only.
    ['m', 300, 300], ['m', 290, 290], ['m', 270, 260], ['m', 240, 220],
    ['m', 180, 330], ['p', 2, 0, 180, 330], ['p', 2, 1, 180, 330],
    // The same event twice a key, at the pointer's last position.
    ...keys.flatMap((key) => {
      const r = key.length === 1 ? ['k', codes[key], 180, 330] : ['s', codes[key], 180, 330];
      return [r, r];
    }),
  ];
  assert.deepStrictEqual(records, expected, JSON.stringify(records));

  const replayed = spawnSync(program, ['--replay', log, '--headless'], {encoding: 'utf8'});
  t.diagnostic(`phone recording: ${digest}; the desktop's headless replay: ${replayed.stdout.trim().replace(/\n/g, ', ')}`);
  assert.strictEqual(replayed.status, 0, replayed.stderr);
  assert.strictEqual(replayed.stdout.split('\n')[0], digest);
  assert.deepStrictEqual(errors, []);
  await context.close();
});

pageTest('the key buttons steer a replay as the keys do', async (t, pageUrl) => {
  const {context, page, errors} = await openPage(pageUrl);
  await replayDesktopLog(page);
  await page.click('#keys button[data-key=" "]');
  const t0 = (await waitFor('paused', async () => {
    const now = await timeline(page);
    return now.position.endsWith(', paused') && now;
  })).tick;
  await pausedAt(page, t0);
  await page.click('#keys button[data-key="ArrowRight"]');
  await pausedAt(page, t0 + 1);
  await page.click('#keys button[data-key="ArrowLeft"]');
  await page.click('#keys button[data-key="ArrowLeft"]');
  await pausedAt(page, t0 - 1);
  await page.click('#keys button[data-key="ArrowUp"]');
  await waitFor('2x', async () => (await timeline(page)).speed === '2x');
  // The keyboard is the scene's again.
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'quarkwell');
  await page.keyboard.press('End');
  await pausedAt(page, 240);
  assert.deepStrictEqual(errors, []);
  await context.close();
});

pageTest('the help: with a keyboard, the keys and the mouse as quarkwell --help lists them, a row each, as the page takes them; on a touch screen, the touches and the buttons', async (t, pageUrl) => {
  const run = spawnSync(program, ['--help'], {encoding: 'utf8'});
  assert.strictEqual(run.status, 0, run.stderr);
  const keys = run.stdout.slice(run.stdout.indexOf('Keys and mouse'), run.stdout.indexOf('\n--from'));
  const words = (s) => s.replace(/\s+/g, ' ').trim();
  const rowsOf = (page, table) => page.$$eval(`${table} tr`, (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
  const download = 'download the session so far, from its start, as session.qwl';

  // The page's keys are the desktop's, but on the scene, and Ctrl+S (the
  // section's last row) downloads.
  const {context, page, errors} = await openPage(pageUrl);
  const rows = await rowsOf(page, '#keys-help');
  assert.strictEqual(words(rows.flat().join(' ')),
                     words(keys).replace('in the window "Quarkwell":', 'on the scene:')
                         .replace(/Ctrl\+S save the session so far.*$/, `Ctrl+S ${download}`));
  assert.deepStrictEqual(rows[0], ['Keys and mouse, on the scene:']);
  assert.deepStrictEqual(rows[1], ['right press', 'new particle at the pointer, selected']);
  assert.deepStrictEqual(rows.find((r) => r[0] === 'v g m c w f e a'),
                         ['v g m c w f e a', 'the arrow keys change: velocity, gravity, mass, charge, ' +
                          'wall friction, surface friction, elacity, cursor attraction']);
  assert.deepStrictEqual(rows.find((r) => r[0] === 'Return'),
                         ['Return', 'take over: the world as it is now is yours, live']);
  assert.deepStrictEqual(rows.find((r) => r[0] === 'Backspace'),
                         ['Backspace', 'look back: the session becomes a paused replay of itself']);
  assert.deepStrictEqual(rows.find((r) => r[0] === 'Ctrl+S'), ['Ctrl+S', download]);
  assert.deepStrictEqual(errors, []);
  await context.close();

  // On a phone: the touches for the mouse, and each key that a button gives
  // under the name the button shows; no key without one.
  const touch = await openPage(pageUrl, null, phone);
  const touchRows = await rowsOf(touch.page, '#touch-help');
  const heading = (name) => touchRows.findIndex((r) => r.length === 1 && r[0] === name);
  const course = (name) => {
    const from = heading(name);
    assert.ok(from >= 0, `${name} in ${JSON.stringify(touchRows)}`);
    const to = touchRows.findIndex((r, i) => i > from && r.length === 1);
    return touchRows.slice(from + 1, to < 0 ? undefined : to);
  };
  assert.deepStrictEqual(course('Touch, on the scene:'), [
    ['a touch held half a second', 'new particle at the pointer, selected'],
    ['a tap', 'selects the particle nearest to the pointer'],
    ['a finger moving', 'target of the cursor attraction'],
  ]);
  assert.deepStrictEqual(course('The buttons for the keys:').map((r) => r[0]),
                         ['v g m c w f e a', '\u2190 \u2191 \u2193 \u2192', 'space', 'd', 'r', 'z']);
  assert.deepStrictEqual(course('While a replay plays, the buttons steer it:').map((r) => r[0]),
                         ['space', '\u2192 \u2190', '\u2191 \u2193', 'Undo, Redo', 'Take over', 'Live',
                          'the slider', 'the speed']);
  assert.deepStrictEqual(course('Time, with the buttons under the scene:'), [
    ['Back', 'look back: the session becomes a paused replay of itself'],
    ['Live', 'back to the latest tick, live, nothing dropped'],
    ['Undo', 'undo: back to just before the latest key, press or take-over, live'],
    ['Redo', 'redo what the last undo dropped, while nothing was input since'],
    ['Save log', download],
  ]);
  assert.deepStrictEqual(touch.errors, []);
  await touch.context.close();
});
