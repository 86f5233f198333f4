// The player page: plays the Quor.inf beside it, a demo shared from the studio (index.html#...),
// or a Quor.inf dropped onto the page. A link or a file that cannot play says so in one line. As a
// page of its own (standalone.js) it plays the demo it holds; embedded in another page
// (index.html?embed) it shows the stage alone and starts on a click, a tap or a key.
import { read_file_start } from './bounded_read.js';
import { embedded_bytes } from './demo_module.js';
import { resource_read_limit } from './demo_rules.js';
import { fit_canvas, Player } from './player.js';
import { Timeline } from './timeline.js';
import { ExportPanel } from './export.js';
import { InspectorPanel } from './inspector.js';
import { fullscreen_button } from './fullscreen.js';
import { attach_stage_pointer, stage_key } from './stage.js';
import { decode_share } from './share.js';
import { build, load_inf } from './inf.js';
import { with_font } from './sources.js';

const canvas = document.getElementById('screen');
const standalone = window.quor_embedded;
const embed = new URLSearchParams(location.search).has('embed');
const player = new Player({
  canvas, message: document.getElementById('message'), hint: document.getElementById('hint'),
});
window.quor_status = player.status;
const timeline = embed ? null : new Timeline(document.getElementById('timeline'), player);
if (embed) {
  document.body.classList.add('embed');
  document.querySelector('.screen').append(fullscreen_button(document.documentElement));
} else {
  document.getElementById('timeline').append(fullscreen_button(document.documentElement));
}
const inspector = embed ? null : new InspectorPanel(document.getElementById('inspector'), player);
// A lone file has no studio beside it, nor the export's worker.
if (standalone) document.querySelector('.links').remove();
else if (!embed) new ExportPanel(document.getElementById('export'), { player, timeline, demo: () => ({ bytes: player.file, fragment: shared_fragment }) });

// The largest 4:3 box above the controls.
const controls = document.getElementById('controls');
const fit = () => fit_canvas(canvas, window.innerWidth, window.innerHeight - controls.offsetHeight);
window.addEventListener('resize', fit);
new ResizeObserver(fit).observe(controls);

window.addEventListener('keydown', (event) => {
  // The page is the stage but for its controls, which keep their own keys; the browser keeps
  // its shortcuts.
  if (event.target !== canvas && event.target !== document.body) return;
  if (stage_key(event, player, timeline, inspector)) event.preventDefault();
});
attach_stage_pointer(canvas, player);
// Another shared demo pasted into the address bar changes only the fragment.
window.addEventListener('hashchange', () => location.reload());

function show_note(text) {
  const note = document.getElementById('note');
  note.textContent = text;
  note.hidden = false;
}

// A dropped file is played as it is: the demo's own check says what is wrong with it. One that
// cannot be read leaves the demo playing.
window.addEventListener('dragover', (event) => event.preventDefault());
window.addEventListener('drop', async (event) => {
  event.preventDefault();
  const file = event.dataTransfer.files[0];
  if (!file) return;
  const read = await read_file_start(file, await resource_read_limit());
  if (read.fault) show_note(read.fault);
  else player.play(read.bytes, { name: file.name });
});

// A shared demo's file, built as the studio builds it; or a note on why it cannot be.
let shared_fragment = '';
async function shared_file() {
  const unplayable = (why) => ({ note: `This link cannot be played: ${why}; here is the default demo.` });
  try {
    const inf = await load_inf();
    const shared = await decode_share(inf, location.hash.slice(1));
    if (shared.fault) return unplayable(shared.fault);
    const built = build(inf, await with_font(shared.sources));
    if (built.error) return { note: `The shared demo does not build (${built.error}); here is the default demo.` };
    shared_fragment = location.hash.slice(1);
    return { bytes: built.bytes };
  } catch (error) {
    // The module could not be had: the default demo plays all the same.
    return unplayable(error.message ?? String(error));
  }
}

async function default_file() {
  if (standalone) return embedded_bytes(standalone.inf);
  const response = await fetch('Quor.inf', { cache: 'no-cache' }).catch(() => null);
  return response?.ok ? new Uint8Array(await response.arrayBuffer()) : null;
}

fit();
canvas.focus();
const shared = location.hash.length > 1 && !standalone ? await shared_file() : {};
if (shared.note) show_note(shared.note);
const file = shared.bytes ?? (await default_file());
if (file && embed) {
  await started_by_user();
  player.play(file);
} else if (file) {
  player.play(file);
} else {
  // Where quor would say where it looked and what to do, so does the page.
  player.show_message('Quor.inf: no such file beside this page (drop a Quor.inf onto it, or make one in the studio)');
  player.status.state = 'failed';
}

// Embedded, the demo waits for the visitor: a click or tap on the stage, or Enter or Space on
// its button.
function started_by_user() {
  const start = Object.assign(document.createElement('button'), { type: 'button', className: 'start', textContent: '▶ Play' });
  start.setAttribute('aria-label', 'Play the demo');
  document.querySelector('.screen').append(start);
  start.focus();
  return new Promise((resolve) => {
    const go = () => {
      start.remove();
      canvas.removeEventListener('click', go);
      canvas.focus();
      resolve();
    };
    start.addEventListener('click', go);
    canvas.addEventListener('click', go);
  });
}
