// The page's links. "Copy link" makes one of the session so far, the whole
// of it also while looking back: the page's own address with the fragment "#log=a" and the log
// deflated by the browser in base64url (record/link.h). An address with
// such a fragment, at load or pasted later in the same tab, replays its log
// as an opened log named "link". Loaded after page.js, before the program.
'use strict';

// Bytes through a compression stream, whole.
function throughStream(bytes, stream) {
  return new Response(new Blob([bytes]).stream().pipeThrough(stream)).arrayBuffer();
}

// The log a link's deflated bytes inflate to, read a chunk at a time so
// that a short link cannot fill the page's memory: past `limit` bytes the
// inflating stops.
async function inflateLinkLog(deflated, limit) {
  const reader = new Blob([deflated]).stream()
      .pipeThrough(new DecompressionStream('deflate-raw')).getReader();
  const chunks = [];
  let size = 0;
  for (;;) {
    const {done, value} = await reader.read();
    if (done) return new Uint8Array(await new Blob(chunks).arrayBuffer());
    size += value.length;
    if (size > limit) {
      await reader.cancel();
      throw new RangeError(`the log inflates to more than the ${limit} bytes a page holds`);
    }
    chunks.push(value);
  }
}

document.addEventListener('quarkwell-ready', function () {
  const copy = document.getElementById('copy-link');
  const field = document.getElementById('link');
  const length = document.getElementById('link-length');
  const note = document.getElementById('link-note');
  const why = document.getElementById('link-why');
  // Some chat programs cut links beyond this many characters.
  const chatLimit = 4000;

  // The log of the address's fragment, if it carries one, replayed.
  const openLink = async function () {
    const {read, deflated} = program.readLink(location.hash.slice(1));
    if (read !== 1) return;
    let log;
    try {
      log = await inflateLinkLog(deflated, program.linkLogLimit());
    } catch (e) {
      const problem = e instanceof RangeError
          ? e.message : `the data is not a deflated log (${String(e.message).replace(/\s+/g, ' ')})`;
      program.refuseLink(problem);
      return;
    }
    openLog(log, 'link');
  };

  const show = function (link, what, noteText) {
    field.value = link;
    field.hidden = link === '';
    length.textContent = what;
    why.textContent = noteText;
    note.hidden = noteText === '';
  };

  copy.addEventListener('click', async function () {
    const deflated = new Uint8Array(await throughStream(program.sessionLog(), new CompressionStream('deflate-raw')));
    const link = program.link(location.href.replace(/#.*$/, ''), deflated);
    if (link === '') {
      show('', '', 'A page cannot open a link this long: send the log as a file instead.');
      return;
    }
    const characters = `${link.length} characters`;
    show(link, characters, link.length > chatLimit
        ? `Some chat programs cut links longer than ${chatLimit} characters: send the log as a file as well.`
        : '');
    try {
      await navigator.clipboard.writeText(link);
      length.textContent = `${characters}, copied`;
      focusScene();
    } catch (e) {
      // Not allowed here: the link is there to be selected and copied.
      length.textContent = `${characters}: select and copy it`;
      field.focus();
      field.select();
    }
  });

  document.getElementById('download-log').addEventListener('click', function () {
    program.saveLog();
    focusScene();
  });

  copy.disabled = false;
  window.addEventListener('hashchange', openLink);
  openLink();
});
