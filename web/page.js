// The player page: plays the Quor.inf beside it, a demo shared from the studio (index.html#...),
// or a Quor.inf dropped onto the page. A link or a file that cannot play says so in one line.
import { read_file_start } from './bounded_read.js';
import { resource_read_limit } from './demo_rules.js';
import { fit_canvas, Player } from './player.js';
import { decode_share } from './share.js';
import { build, load_inf } from './inf.js';
import { with_font } from './sources.js';

const canvas = document.getElementById('screen');
const player = new Player({
  canvas, message: document.getElementById('message'), hint: document.getElementById('hint'),
});
window.quor_status = player.status;

const fit = () => fit_canvas(canvas, window.innerWidth, window.innerHeight);
window.addEventListener('resize', fit);

window.addEventListener('keydown', (event) => {
  // Keep the browser's shortcuts; every other keystroke belongs to the PC.
  if (player.key(event) && !event.ctrlKey && !event.metaKey) event.preventDefault();
});
canvas.addEventListener('click', () => player.click());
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
  else player.play(read.bytes);
});

// A shared demo's file, built as the studio builds it; or a note on why it cannot be.
async function shared_file() {
  const unplayable = (why) => ({ note: `This link cannot be played: ${why}; here is the default demo.` });
  try {
    const inf = await load_inf();
    const shared = await decode_share(inf, location.hash.slice(1));
    if (shared.fault) return unplayable(shared.fault);
    const built = build(inf, await with_font(shared.sources));
    if (built.error) return { note: `The shared demo does not build (${built.error}); here is the default demo.` };
    return { bytes: built.bytes };
  } catch (error) {
    // The module could not be had: the default demo plays all the same.
    return unplayable(error.message ?? String(error));
  }
}

async function default_file() {
  const response = await fetch('Quor.inf', { cache: 'no-cache' }).catch(() => null);
  return response?.ok ? new Uint8Array(await response.arrayBuffer()) : null;
}

fit();
canvas.focus();
const shared = location.hash.length > 1 ? await shared_file() : {};
if (shared.note) show_note(shared.note);
const file = shared.bytes ?? (await default_file());
if (file) {
  player.play(file);
} else {
  // Where quor would say where it looked and what to do, so does the page.
  player.show_message('Quor.inf: no such file beside this page (drop a Quor.inf onto it, or make one in the studio)');
  player.status.state = 'failed';
}
