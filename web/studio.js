// The studio: editors for every source of a Quor.inf beside the demo, which plays each good
// build 150 ms after the last edit. Building, checking and dumping are quor-inf's own code.
import { build, check, dump, is_psf, load_inf, plane_setting_rules, plane_text, plane_values, unpack_font } from './inf.js';
import { resource_read_limit } from './demo_rules.js';
import { fit_canvas, Player } from './player.js';
import { Timeline } from './timeline.js';
import { ExportPanel } from './export.js';
import { fullscreen_button } from './fullscreen.js';
import { attach_stage_pointer, stage_key } from './stage.js';
import { make_controls_accessible } from './controls_access.js';
import { decode_share, encode_share } from './share.js';
import { builtin_font, default_sources, with_font } from './sources.js';
import { zip_texts } from './zip.js';

const debounce_ms = 150;
const storage_key = 'quor-studio-sources';
const $ = (id) => document.getElementById(id);

const canvas = $('screen');
const player = new Player({ canvas, message: $('run-message'), hint: $('hint') });
const inf = await load_inf();

// The plane's settings over the ranges quor-inf takes: the sliders move tilt by half degrees and
// the rest by whole units, and stop a step inside a bound that the range leaves out.
const slider_steps = { tilt: 0.5 };
const plane_settings = plane_setting_rules(inf).map((rule) => {
  const step = slider_steps[rule.name] ?? 1;
  return { name: rule.name, step, min: rule.least_excluded ? rule.least + step : rule.least, max: rule.most };
});

// What the tests and the measure script look at.
const studio = (window.quor_studio = {
  builds: 0, edit_time: 0, bytes: null, error: null, sources: () => sources,
});
window.quor_status = player.status;

let sources = null; // see inf.js's build; font null is the built-in one
let good = null; // the last file that built and is sound: what plays and downloads
let good_sources = null; // the sources it was built from: what a share link carries
let mistake = null; // the message of the sources' mistake since, if they have one

// What is shared, downloaded or exported is what is shown: the last demo that built, said in
// one line while the sources have a mistake.
function carried() {
  return mistake && `The sources have a mistake (${mistake}), so this carries the last demo that built.`;
}
let timer = 0;

// Editors, each with its gutter of line numbers, its error line and the name its messages give.
const editors = {
  crawl: { area: $('crawl'), section: $('crawl-section') },
  message: { area: $('message'), section: $('message-section') },
  font: { area: $('font'), section: $('font-section') },
  plane: { area: $('plane-csv'), section: $('plane-section') },
};

function set_note(text) {
  $('note').textContent = text;
}

function update_gutter(editor, bad_line = 0) {
  const gutter = editor.area.parentElement.querySelector('.gutter');
  const lines = editor.area.value.split('\n').length;
  gutter.style.height = `${editor.area.offsetHeight}px`;
  gutter.scrollTop = editor.area.scrollTop;
  // Remade only when it changes: the font alone has a thousand lines.
  const shape = `${lines}:${bad_line}`;
  if (editor.gutter_shape === shape) return;
  editor.gutter_shape = shape;
  gutter.replaceChildren();
  for (let n = 1; n <= lines; n++) {
    const line = document.createElement('div');
    line.textContent = n;
    if (n === bad_line) line.className = 'bad';
    gutter.append(line);
  }
}

for (const editor of Object.values(editors)) {
  // The gutter follows the editor's scrolling and size (its corner drags it taller).
  new ResizeObserver(() => update_gutter(editor)).observe(editor.area);
  editor.area.addEventListener('scroll', () => {
    editor.area.parentElement.querySelector('.gutter').scrollTop = editor.area.scrollTop;
  });
}

// Shows a build's mistake beside the editor of the file it names, with its line marked.
function show_error(error) {
  for (const [part, editor] of Object.entries(editors)) {
    editor.section.querySelector('.error').textContent = '';
    editor.area.parentElement.classList.remove('bad');
    update_gutter(editor);
    if (!error) continue;
    const [, file, line] = /^(.*?):(?:(\d+):)?(?:\d+:)? /.exec(error) ?? [];
    if (file !== source_name(part)) continue;
    editor.section.querySelector('.error').textContent = error;
    editor.area.parentElement.classList.add('bad');
    update_gutter(editor, Number(line ?? 0));
  }
}

function source_name(part) {
  if (part === 'crawl') return 'crawl.txt';
  if (part === 'message') return 'message.txt';
  if (part === 'font') return (sources.font ?? { name: 'font.txt' }).name;
  return sources.plane.name;
}

// The plane's sliders and number boxes, each pair kept equal.
function make_settings() {
  for (const s of plane_settings) {
    const row = document.createElement('div');
    row.className = 'setting';
    const label = document.createElement('label');
    label.textContent = s.name;
    const slider = Object.assign(document.createElement('input'), { type: 'range', min: s.min, max: s.max, step: s.step, id: `${s.name}-slider` });
    const number = Object.assign(document.createElement('input'), { type: 'number', step: 'any', id: `${s.name}-number` });
    label.htmlFor = number.id;
    slider.addEventListener('input', () => {
      number.value = slider.value;
      edited();
    });
    number.addEventListener('input', () => {
      slider.value = number.value;
      edited();
    });
    row.append(label, slider, number);
    $('settings').append(row);
  }
}

// Puts sources into the editors.
async function show_sources() {
  editors.crawl.area.value = sources.crawl;
  $('align').value = sources.align;
  editors.message.area.value = sources.message;
  const table = sources.plane.table;
  $('settings').hidden = table;
  $('plane-table').hidden = !table;
  $('plane-settings').hidden = !table;
  if (table) {
    editors.plane.area.value = sources.plane.text;
  } else {
    const values = plane_values(inf, sources.plane.text);
    for (const s of plane_settings) {
      $(`${s.name}-slider`).value = values[s.name];
      $(`${s.name}-number`).value = values[s.name];
    }
  }
  const font = sources.font;
  const text_art = !font || !is_psf(inf, font.bytes);
  $('font-name').textContent = font ? font.name : '(built-in)';
  $('font-text').hidden = !text_art;
  $('font-binary').hidden = text_art;
  if (!font) editors.font.area.value = new TextDecoder().decode((await builtin_font()).bytes);
  else if (text_art) editors.font.area.value = new TextDecoder().decode(font.bytes);
}

// The editors' texts as sources.
async function read_editors() {
  const next = { ...sources };
  next.crawl = editors.crawl.area.value;
  next.align = $('align').value;
  next.message = editors.message.area.value;
  if (sources.plane.table) {
    next.plane = { ...sources.plane, text: editors.plane.area.value };
  } else {
    const values = Object.fromEntries(plane_settings.map((s) => [s.name, $(`${s.name}-number`).value]));
    next.plane = { name: 'plane.conf', table: false, text: plane_text(inf, values) };
  }
  const font = sources.font;
  if (!font || !is_psf(inf, font.bytes)) {
    const text = editors.font.area.value;
    const builtin = await builtin_font();
    const same_as_builtin = text === new TextDecoder().decode(builtin.bytes);
    next.font = !font && same_as_builtin ? null : { name: font ? font.name : 'font.txt', bytes: new TextEncoder().encode(text) };
  }
  return next;
}

function edited() {
  studio.edit_time = performance.now();
  clearTimeout(timer);
  timer = setTimeout(rebuild, debounce_ms);
}

// Builds the editors' sources; a sound file plays, a mistake shows beside its editor and the
// last good file plays on.
async function rebuild() {
  sources = await read_editors();
  remember();
  const built = build(inf, await with_font(sources));
  studio.builds++;
  studio.error = built.error ?? null;
  show_error(built.error);
  mistake = built.error ?? null;
  if (built.error) return;
  $('warnings').textContent = built.warnings.map((w) => `Quor.inf: warning: ${w}`).join('\n');
  const report = check(inf, built.bytes, 'Quor.inf');
  if (!report.sound) {
    mistake = report.lines.find((l) => l.fault).text;
    show_error(mistake);
    return;
  }
  good = built.bytes;
  good_sources = sources;
  studio.bytes = good;
  const keep = $('keep-frame').checked && player.status.state === 'running';
  player.play(good, { from_frame: keep ? player.status.frames : 0 });
  $('status').textContent = `Quor.inf: ${good.length} bytes`;
}

async function remember() {
  try {
    localStorage.setItem(storage_key, await encode_share(sources));
  } catch {
    // Storage full or off: the sources stay in the editors all the same.
  }
}

function download(blob, name) {
  const link = Object.assign(document.createElement('a'), { href: URL.createObjectURL(blob), download: name });
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// A Quor.inf into the editors (dump) and onto the canvas; one line when it cannot be.
async function open_file(file) {
  const bytes = new Uint8Array(await file.slice(0, await resource_read_limit()).arrayBuffer());
  const report = check(inf, bytes, file.name);
  if (!report.sound) {
    set_note(report.lines.find((l) => l.fault).text);
    return;
  }
  const dumped = dump(inf, bytes, file.name);
  sources = {
    crawl: dumped.crawl,
    align: 'left', // the dump holds every cell where the crawl shows it
    message: dumped.message,
    plane: { name: 'plane.csv', table: true, text: dumped.plane },
    font: { name: 'font.txt', bytes: new TextEncoder().encode(dumped.font) },
  };
  set_note(`${file.name} opened`);
  await show_sources();
  await rebuild();
}

async function start_sources() {
  if (location.hash.length > 1) {
    const shared = await decode_share(location.hash.slice(1));
    if (shared) return shared;
    set_note('This link does not hold a demo (it may be cut short); here is the default demo.');
    history.replaceState(null, '', location.pathname);
    return default_sources();
  }
  const stored = localStorage.getItem(storage_key);
  return (stored && (await decode_share(stored))) || default_sources();
}

make_settings();
make_controls_accessible();
for (const part of ['crawl', 'message', 'font', 'plane']) editors[part].area.addEventListener('input', edited);
$('align').addEventListener('change', edited);

$('download-inf').addEventListener('click', () => {
  if (!good) return;
  set_note(carried() ?? '');
  download(new Blob([good]), 'Quor.inf');
});
$('download-sources').addEventListener('click', () => {
  if (!good) return;
  set_note(carried() ?? '');
  const dumped = dump(inf, good, 'Quor.inf');
  download(zip_texts('quor-sources', [
    { name: 'crawl.txt', text: dumped.crawl }, { name: 'message.txt', text: dumped.message },
    { name: 'font.txt', text: dumped.font }, { name: 'plane.csv', text: dumped.plane },
  ]), 'quor-sources.zip');
});
$('open-inf').addEventListener('change', (event) => event.target.files[0] && open_file(event.target.files[0]));
$('share').addEventListener('click', async () => {
  if (!good_sources) {
    set_note('No demo has built yet: there is nothing to share.');
    return;
  }
  const link = `${location.origin}${location.pathname}#${await encode_share(good_sources)}`;
  history.replaceState(null, '', link);
  await navigator.clipboard?.writeText(link).catch(() => {});
  set_note(carried() ?? 'The link to these sources is in the address bar (and copied).');
});
$('reset').addEventListener('click', async () => {
  history.replaceState(null, '', location.pathname);
  localStorage.removeItem(storage_key);
  sources = await default_sources();
  set_note('');
  await show_sources();
  rebuild();
});
$('load-font').addEventListener('change', async (event) => {
  const file = event.target.files[0];
  if (!file) return;
  try {
    sources = { ...(await read_editors()), font: { name: file.name, bytes: await unpack_font(new Uint8Array(await file.arrayBuffer())) } };
  } catch {
    show_error(`${file.name}: is not a sound gzip file`);
    return;
  }
  await show_sources();
  edited();
});
$('builtin-font').addEventListener('click', async () => {
  sources = { ...(await read_editors()), font: null };
  await show_sources();
  edited();
});
$('load-plane').addEventListener('change', async (event) => {
  const file = event.target.files[0];
  if (!file) return;
  sources = { ...(await read_editors()), plane: { name: file.name, table: true, text: await file.text() } };
  await show_sources();
  edited();
});
$('plane-settings').addEventListener('click', async () => {
  sources = { ...(await read_editors()), plane: (await default_sources()).plane };
  await show_sources();
  edited();
});

// The demo has the keyboard only once clicked; keys typed in the editors never reach it.
const timeline = new Timeline($('timeline'), player);
new ExportPanel($('export'), {
  player, timeline,
  demo: async () => ({ bytes: good, note: carried(), fragment: good_sources && (await encode_share(good_sources)) }),
});
$('timeline').append(fullscreen_button(document.querySelector('.stage')));
canvas.addEventListener('keydown', (event) => {
  if (stage_key(event, player, timeline)) event.preventDefault();
});
attach_stage_pointer(canvas, player);

// Another shared link pasted into the address bar changes only the fragment.
window.addEventListener('hashchange', () => location.reload());

// A Quor.inf dropped anywhere on the studio is opened.
let drag_depth = 0;
window.addEventListener('dragenter', () => document.body.classList.toggle('dropping', ++drag_depth > 0));
window.addEventListener('dragleave', () => document.body.classList.toggle('dropping', --drag_depth > 0));
window.addEventListener('dragover', (event) => event.preventDefault());
window.addEventListener('drop', (event) => {
  event.preventDefault();
  drag_depth = 0;
  document.body.classList.remove('dropping');
  const file = event.dataTransfer.files[0];
  if (file) open_file(file);
});

const stage = document.querySelector('.stage');
// Stacked above the editors on a narrow screen (studio_layout.css), the stage is as tall as its
// width makes it; beside them, it fits its share of the window.
const stacked = matchMedia('(max-width: 760px)');
const fit = () => fit_canvas(canvas, stage.clientWidth - 16,
  stacked.matches && !document.fullscreenElement ? Infinity : stage.clientHeight - 40 - $('controls').offsetHeight);
stacked.addEventListener('change', fit);
new ResizeObserver(fit).observe(stage);
new ResizeObserver(fit).observe($('controls'));
fit();

sources = await start_sources();
await show_sources();
rebuild();
