// "Save video": a WebM of the session so far, from its start, a frame a
// tick. The program replays the session beside the held world and
// draws each tick on the scene canvas (web/video_frames.cpp); frame i, the world
// after tick i + 1, starts at i intervals of the log and lasts one, exact to
// the microsecond, whatever the screen showed meanwhile. WebCodecs'
// VideoEncoder encodes them (VP9, or VP8 where VP9 cannot be had) and
// Mediabunny, loaded then, puts them in a WebM. Loaded after page.js and
// before the program.
'use strict';

// The encoder's codec strings, with the muxer's names for them, and how
// each keeps the picture whatever the scene (README, Speed): VP9 at a
// constant quantizer, so that a crowd of discs stays sharp and a few
// discs stay small; 63, the coarsest, still keeps a thousand moving discs
// at 43 dB, where a variable rate let every other frame fall to 22 to 30.
// VP8, which has no such mode here, at a variable rate of at most 60
// Mbit/s, which kept the crowd at 38 dB.
const videoCodecs = [
  {codec: 'vp09.00.10.08', muxer: 'vp9', mode: {bitrateMode: 'quantizer'}, quantizer: 63},
  {codec: 'vp8', muxer: 'vp8', mode: {bitrateMode: 'variable', bitrate: 60e6}},
];
// Frames waiting in the encoder before the next tick waits for room: the
// memory a long session takes is the video's, not its frames'.
const videoFramesQueued = 4;

// The first codec the browser takes, with its configuration and the
// options each frame is encoded with.
async function videoCodec(config) {
  for (const c of videoCodecs) {
    const tried = Object.assign({}, config, c.mode, {codec: c.codec});
    if ((await VideoEncoder.isConfigSupported(tried)).supported) {
      return {config: tried, muxer: c.muxer, frame: c.quantizer === undefined ? {} : {vp9: {quantizer: c.quantizer}}};
    }
  }
  throw new Error('this browser encodes neither VP9 nor VP8');
}

// A frame's pixels: read back from the scene's WebGL canvas, bottom row
// first, and turned top row first, as a frame's rows go. A VideoFrame
// made from the canvas itself took twelve times as long as this. The
// canvas's context is taken once the program has drawn on it, with the
// program's settings; the reader keeps it and its buffers from one video
// to the next.
function uprightPixels(scene) {
  let gl = null, read = null, turned = null;
  return function () {
    const width = scene.width, height = scene.height, row = 4 * width;
    if (!gl || read.length !== row * height) {
      gl = scene.getContext('webgl2');
      read = new Uint8Array(row * height);
      turned = new Uint8Array(row * height);
    }
    gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, read);
    for (let y = 0; y < height; ++y) turned.set(read.subarray(y * row, (y + 1) * row), (height - 1 - y) * row);
    return turned;
  };
}

// The held session's ticks as frames of `scene` read by `upright`, encoded
// and muxed, with how far it is in `progress` and `done`; the WebM's bytes.
async function encodeVideo(scene, upright, progress, done) {
  await loadMuxer();
  const ticks = program.videoBegin();
  const interval = program.videoInterval();
  progress.max = ticks;
  // Realtime: the encoder at its fast speeds, a frame out for each frame
  // in, where the default quality mode takes far longer a frame.
  const chosen = await videoCodec({width: scene.width, height: scene.height,
                                   framerate: 1000 / interval, latencyMode: 'realtime'});
  const target = new Mediabunny.BufferTarget();
  const output = new Mediabunny.Output({format: new Mediabunny.WebMOutputFormat(), target});
  const track = new Mediabunny.EncodedVideoPacketSource(chosen.muxer);
  output.addVideoTrack(track, {frameRate: 1000 / interval});
  await output.start();
  // The chunks reach the muxer one after another, in the encoder's order.
  let muxed = Promise.resolve();
  let failure = null;
  let room = null;
  const encoder = new VideoEncoder({
    output: function (chunk, meta) {
      const packet = Mediabunny.EncodedPacket.fromEncodedChunk(chunk);
      muxed = muxed.then(() => track.add(packet, meta));
    },
    error: function (e) {
      failure = e;
      if (room) room();
    },
  });
  encoder.configure(chosen.config);
  encoder.addEventListener('dequeue', () => { if (room) room(); });
  try {
    // A key frame a second, for players that seek.
    const keyEvery = Math.max(1, Math.round(1000 / interval));
    for (let i = 0; i < ticks && program.videoFrame() !== 0; ++i) {
      const frame = new VideoFrame(upright(), {format: 'RGBX', codedWidth: scene.width,
                                               codedHeight: scene.height, timestamp: i * interval * 1000,
                                               duration: interval * 1000});
      encoder.encode(frame, Object.assign({keyFrame: i % keyEvery === 0}, chosen.frame));
      frame.close();
      progress.value = i + 1;
      done.textContent = `${i + 1} of ${ticks} ticks`;
      while (encoder.encodeQueueSize > videoFramesQueued && !failure) {
        await new Promise((resolve) => { room = resolve; });
        room = null;
      }
      if (failure) throw failure;
    }
    await encoder.flush();
    await muxed;
    await output.finalize();
    return target.buffer;
  } catch (e) {
    await output.cancel();
    throw e;
  } finally {
    if (encoder.state !== 'closed') encoder.close();
  }
}

// Set up once the page has started (page.js); the session's state brings
// the button up to date.
function setUpVideo() {
  const scene = document.getElementById('quarkwell');
  const windows = document.querySelector('.windows');
  const button = document.getElementById('save-video');
  const status = document.getElementById('video-status');
  const progress = document.getElementById('video-progress');
  const done = document.getElementById('video-ticks');
  const message = document.getElementById('message');
  const upright = uprightPixels(scene);
  let saving = false;

  // The label stays short; why the button is off is its title.
  const show = function () {
    const none = typeof VideoEncoder === 'undefined';
    button.title = none ? 'This browser has no VideoEncoder' : 'The session so far, as a video';
    button.disabled = none || saving;
  };
  document.addEventListener('quarkwell-session', show);

  // The page stands still meanwhile: its controls take no input, nor does
  // a log dropped on it.
  const refuseDrops = function (e) {
    if (!saving) return;
    e.preventDefault();
    e.stopPropagation();
  };
  window.addEventListener('dragover', refuseDrops, true);
  window.addEventListener('drop', refuseDrops, true);

  button.addEventListener('click', async function () {
    if (program.videoTicks() === 0) {
      message.textContent = 'quarkwell: no video: the session has no ticks yet';
      return;
    }
    saving = true;
    show();
    windows.inert = true;
    message.textContent = '';
    progress.value = 0;
    done.textContent = '';
    status.hidden = false;
    try {
      Module.download(new Blob([await encodeVideo(scene, upright, progress, done)], {type: 'video/webm'}),
                      'session.webm');
    } catch (e) {
      message.textContent = `quarkwell: no video: ${e.message}`;
    } finally {
      program.videoEnd();
      saving = false;
      windows.inert = false;
      status.hidden = true;
      program.publishSession();
      scene.focus({preventScroll: true});
    }
  });
  show();
}
document.addEventListener('quarkwell-ready', setUpVideo);
