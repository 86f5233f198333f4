// The studio: editors for every source of a Quor.inf beside the demo, which plays each good
// build 150 ms after the last edit. Building, checking and dumping are quor-inf's own code.
import { read_file_start } from './bounded_read.js';
import {
  build, check, cp437_characters, crawl_line_cells, dump, dumped_sources, font_glyphs, font_kind, font_with_glyph,
  load_inf, more_lines_than, plane_setting_rules, plane_text, plane_values, read_font, refusal, refusal_of_sources,
  source_limits,
} from './inf.js';
import { resource_read_limit } from './demo_rules.js';
import { fit_canvas, Player } from './player.js';
import { Timeline } from './timeline.js';
import { ExportPanel } from './export.js';
import { InspectorPanel } from './inspector.js';
import { fullscreen_button } from './fullscreen.js';
import { attach_stage_pointer, stage_key } from './stage.js';
import { make_controls_accessible } from './controls_access.js';
import { decode_share, encode_share } from './share.js';
import { builtin_font, default_sources, with_font } from './sources.js';
import { crawl_counter, message_counter } from './limit_counter.js';
import { tab_types_tab } from './tab_key.js';

const debounce_ms = 150;
// The user's own sources, kept between visits (in share.js's form).
const storage_key = 'quor-studio-sources';
// The editors' lines, in pixels (studio.html's 13px/16px monospace).
const line_height = 16;
const $ = (id) => document.getElementById(id);

const canvas = $('screen');
const player = new Player({ canvas, message: $('run-message'), hint: $('hint') });
const inf = await load_inf();

// The plane's settings over the ranges quor-inf takes: the sliders move by the steps a dump
// writes them in (tilt by half degrees, the rest by whole units), and stop a step inside a bound
// that the range leaves out.
const plane_settings = plane_setting_rules(inf).map((rule) => ({
  name: rule.name, step: rule.step, min: rule.least_excluded ? rule.least + rule.step : rule.least, max: rule.most,
}));

// What the tests and the measure script look at.
const studio = (window.quor_studio = {
  builds: 0, edit_time: 0, bytes: null, error: null, sources: () => sources,
});
window.quor_status = player.status;

let sources = null; // see inf.js's build; font null is the built-in one
let good = null; // the last file that built and is sound: what plays and downloads
let good_sources = null; // the sources it was built from: what a share link carries
let mistake = null; // the message of the sources' mistake since, if they have one
let playing_default = false; // the default demo, while the sources opened have never built

// What is shared, downloaded or exported is what is shown: the last demo that built, said in
// one line while the sources have a mistake.
function carried() {
  return mistake && `The sources have a mistake (${mistake}), so this carries the last demo that built.`;
}
let timer = 0;
// A link's sources are shown while the user's own wait in the storage: edits then go into the
// address's fragment, never over the kept sources, until the user goes back to them or keeps
// the link's instead.
let kept_aside = false;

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

// The line refusing sources that the studio cannot take, or null: past a limit of the command,
// or with more lines than an editor holds. That is as many as the crawl shows, more than any
// source needs (a font of all 256 glyphs has some 2,600), and a browser's text field spends
// kilobytes on each.
function studio_refusal(candidate) {
  const refused = refusal_of_sources(inf, candidate);
  if (refused) return refused;
  const most = source_limits(inf).crawl.lines;
  const texts = [['message.txt', candidate.message], [candidate.plane.name, candidate.plane.text]];
  const font = candidate.font;
  if (font && font_kind(inf, font.bytes) === 'text_art') texts.push([font.name, new TextDecoder().decode(font.bytes)]);
  const [name] = texts.find(([, text]) => more_lines_than(text, most)) ?? [];
  return name ? `${name}: has more than ${most} lines, the most an editor of the studio holds` : null;
}

// The sources in a link's fragment or the storage, { sources }, or { fault } when the studio
// cannot take them.
async function decode_for_studio(fragment) {
  const decoded = await decode_share(inf, fragment);
  const fault = decoded.fault ?? studio_refusal(decoded.sources);
  return fault ? { fault } : decoded;
}

function line_count(text) {
  let lines = 1;
  for (let at = text.indexOf('\n'); at !== -1; at = text.indexOf('\n', at + 1)) lines++;
  return lines;
}

// The gutter draws the numbers of the lines in view alone, in one block of text (and the marked
// line in one of its own), so that a text of a million lines costs what one of ten does.
function draw_gutter(editor) {
  const { area, gutter } = editor;
  gutter.style.height = `${area.offsetHeight}px`;
  gutter.style.minWidth = `${String(editor.lines).length + 1}ch`;
  const first = Math.min(editor.lines, Math.floor(area.scrollTop / line_height));
  const last = Math.min(editor.lines, first + Math.ceil(area.clientHeight / line_height) + 1);
  const block = (from, to, class_name = '') => {
    const numbers = [];
    for (let n = from + 1; n <= to; n++) numbers.push(n);
    return Object.assign(document.createElement('div'), { textContent: numbers.join('\n'), className: class_name });
  };
  const bad = editor.bad_line;
  const blocks = bad > first && bad <= last
    ? [block(first, bad - 1), block(bad - 1, bad, 'bad'), block(bad, last)]
    : [block(first, last)];
  const view = document.createElement('div');
  view.style.transform = `translateY(${first * line_height - area.scrollTop}px)`;
  view.append(...blocks.filter((b) => b.textContent !== ''));
  gutter.replaceChildren(view);
}

// Puts text into an editor, with its gutter.
function set_text(editor, text) {
  editor.area.value = text;
  editor.lines = line_count(text);
  draw_gutter(editor);
}

// Puts text into an editor as an edit typed there, so that its undo takes it back and keeps what
// came before: only the part that differs is replaced, and the focus goes back where it was.
// The editor's input listeners hear it as they hear typing.
function type_text(editor, text) {
  const old = editor.area.value;
  if (old === text) return;
  let start = 0;
  while (start < old.length && start < text.length && old[start] === text[start]) start++;
  let end = 0;
  while (end < old.length - start && end < text.length - start && old[old.length - 1 - end] === text[text.length - 1 - end]) end++;
  const focused = document.activeElement;
  editor.area.focus({ preventScroll: true });
  editor.area.setSelectionRange(start, old.length - end);
  const typed = document.execCommand('insertText', false, text.slice(start, text.length - end));
  focused?.focus({ preventScroll: true });
  if (typed && editor.area.value === text) return;
  set_text(editor, text);
  editor.area.dispatchEvent(new Event('input'));
}

// The crawl's columns are cells, counted by the library.
editors.crawl.cells = (line) => crawl_line_cells(inf, line);

// The marks are loaded with the first mistake that shows; one asked for is shown only if no later
// build has taken it away meanwhile.
let mistake_marks = null;
async function mark_mistake(editor, line, column) {
  const asked = ++editor.marks_asked;
  // The plane's settings have sliders, not their text: the message beside them says where.
  if (!editor.area.offsetParent) return;
  mistake_marks ??= import('./mistake_mark.js');
  const { cell_column, character_column, MistakeMark, place_offset } = await mistake_marks;
  if (asked !== editor.marks_asked) return;
  editor.mark ??= new MistakeMark(editor.area);
  const column_offset = editor.cells ? cell_column(editor.cells) : character_column;
  editor.mark.show(place_offset(editor.area.value, line, (content) => column_offset(content, column)));
}
function unmark_mistake(editor) {
  editor.marks_asked++;
  editor.mark?.hide();
}

for (const editor of Object.values(editors)) {
  editor.marks_asked = 0;
  editor.gutter = editor.area.parentElement.querySelector('.gutter');
  editor.lines = 1;
  editor.bad_line = 0;
  // The gutter follows the editor's text, scrolling and size (its corner drags it taller).
  new ResizeObserver(() => draw_gutter(editor)).observe(editor.area);
  editor.area.addEventListener('scroll', () => draw_gutter(editor));
  editor.area.addEventListener('input', () => {
    editor.lines = line_count(editor.area.value);
    draw_gutter(editor);
  });
}

// Shows a build's mistake beside the editor of the file it names, with its line marked; one that
// names none (the module ran out of memory) goes into the note.
function show_error(error) {
  let shown = !error;
  for (const [part, editor] of Object.entries(editors)) {
    editor.section.querySelector('.error').textContent = '';
    editor.area.parentElement.classList.remove('bad');
    editor.bad_line = 0;
    unmark_mistake(editor);
    const [, file, line, column] = (error && /^(.*?):(?:(\d+):)?(?:(\d+):)? /.exec(error)) || [];
    if (file === source_name(part)) {
      show_refusal(part, error);
      editor.bad_line = Number(line ?? 0);
      if (line) mark_mistake(editor, Number(line), Number(column ?? 1));
      shown = true;
    }
    draw_gutter(editor);
  }
  if (!shown) set_note(error);
}

// One line beside a part's editor: what it cannot build, or a file it did not take.
function show_refusal(part, line) {
  editors[part].section.querySelector('.error').textContent = line;
  editors[part].area.parentElement.classList.add('bad');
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

const binary_font_notes = {
  psf: 'A PSF console font; load another or go back to the built-in one to edit it here.',
  gzip: 'A gzipped font, which the build takes only unpacked: load it with "Load font…", or go back to the built-in one.',
};

// Puts sources into the editors.
async function show_sources() {
  set_text(editors.crawl, sources.crawl);
  $('align').value = sources.align;
  set_text(editors.message, sources.message);
  const table = sources.plane.table;
  $('settings').hidden = table;
  $('plane-table').hidden = !table;
  $('plane-settings').hidden = !table;
  if (table) {
    set_text(editors.plane, sources.plane.text);
  } else {
    const values = plane_values(inf, sources.plane.text);
    for (const s of plane_settings) {
      $(`${s.name}-slider`).value = values[s.name];
      $(`${s.name}-number`).value = values[s.name];
    }
  }
  const font = sources.font;
  // Only text art is text; the bytes of any other font stay as they are.
  const kind = font ? font_kind(inf, font.bytes) : 'text_art';
  $('font-name').textContent = font ? font.name : '(built-in)';
  $('font-text').hidden = kind !== 'text_art';
  $('font-binary').hidden = kind === 'text_art';
  $('font-binary').textContent = binary_font_notes[kind] ?? '';
  if (kind === 'text_art') set_text(editors.font, new TextDecoder().decode((font ?? (await builtin_font())).bytes));
  count_crawl();
  count_message();
  glyph_editor?.show();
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
  if (!font || font_kind(inf, font.bytes) === 'text_art') {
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
// last good file plays on. Sources within the command's limits are kept (see remember), unless
// keep is false: they are the kept ones, or the default demo's.
async function rebuild({ keep = true } = {}) {
  sources = await read_editors();
  const refused = studio_refusal(sources);
  if (keep && !refused) remember();
  const built = refused ? { error: refused } : build(inf, await with_font(sources));
  studio.builds++;
  studio.error = built.error ?? null;
  show_error(built.error);
  mistake = built.error ?? null;
  $('last-good').hidden = !(mistake && good);
  if (built.error) return;
  $('warnings').textContent = built.warnings.map((w) => `Quor.inf: warning: ${w}`).join('\n');
  const report = check(inf, built.bytes, 'Quor.inf');
  if (!report.sound) {
    mistake = report.lines.find((l) => l.fault).text;
    show_error(mistake);
    $('last-good').hidden = !good;
    return;
  }
  const keep_frame = $('keep-frame').checked && player.status.state === 'running';
  if (playing_default) set_note('');
  playing_default = false;
  play_good(built.bytes, sources, keep_frame ? player.status.frames : 0);
}

function play_good(bytes, from_sources, from_frame = 0) {
  good = bytes;
  good_sources = from_sources;
  studio.bytes = good;
  player.play(good, { from_frame });
  $('status').textContent = `Quor.inf: ${good.length} bytes`;
}

// Sources that open with a mistake (a link's, or those kept from the last visit) have no demo
// of their own that built: the default one plays meanwhile, as the player plays it, and a note
// says so until they build.
async function play_default_demo() {
  const defaults = await default_sources();
  const built = build(inf, await with_font(defaults));
  if (built.error || good) return;
  play_good(built.bytes, defaults);
  playing_default = true;
  $('last-good').hidden = false;
  set_note(`The sources do not build (${mistake}); here is the default demo.`);
}

// The sources as they are now, kept for the next visit; or, while the user's own are kept
// aside, in the address, so that a reload shows them again.
async function remember() {
  const encoded = await encode_share(sources);
  try {
    if (kept_aside) {
      history.replaceState(null, '', `#${encoded}`);
      return;
    }
    // A link in the address no longer holds these sources.
    if (location.hash) history.replaceState(null, '', location.pathname);
    localStorage.setItem(storage_key, encoded);
  } catch {
    // Storage full or off, an address too long: the sources stay in the editors all the same.
  }
}

function stored_sources() {
  try {
    return localStorage.getItem(storage_key);
  } catch {
    return null;
  }
}

function set_kept_aside(aside) {
  kept_aside = aside;
  $('link-choice').hidden = !aside;
  set_note(aside ? 'These sources come from a link; yours are kept as they were.' : '');
}

function download(blob, name) {
  const link = Object.assign(document.createElement('a'), { href: URL.createObjectURL(blob), download: name });
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// A Quor.inf into the editors (dump) and onto the canvas; one line when it cannot be.
async function open_file(file) {
  const read = await read_file_start(file, await resource_read_limit());
  if (read.fault) {
    set_note(read.fault);
    return;
  }
  const report = check(inf, read.bytes, file.name);
  if (!report.sound) {
    set_note(report.lines.find((l) => l.fault).text);
    return;
  }
  sources = dumped_sources(dump(inf, read.bytes, file.name));
  set_note(`${file.name} opened`);
  await show_sources();
  await rebuild();
}

// What the studio starts with: a link's sources, else those kept from the last visit, else the
// default demo's; the note says in one line what could not be taken.
async function start_sources() {
  const stored = stored_sources();
  const kept = stored && (await decode_for_studio(stored));
  if (location.hash.length > 1) {
    const fragment = location.hash.slice(1);
    if (fragment === stored && kept.sources) return kept.sources;
    const shared = await decode_for_studio(fragment);
    if (shared.sources) {
      if (kept?.sources) set_kept_aside(true);
      return shared.sources;
    }
    history.replaceState(null, '', location.pathname);
    set_note(`This link cannot be opened: ${shared.fault}; here is ${kept?.sources ? 'your own demo' : 'the default demo'}.`);
  } else if (kept?.fault) {
    set_note(`The sources kept from your last visit cannot be opened: ${kept.fault}; here is the default demo.`);
  }
  return kept?.sources ?? default_sources();
}

// A picked file is read afresh each time, also when the same one is picked again.
function picked(event) {
  const file = event.target.files[0];
  event.target.value = '';
  return file;
}

// The font's glyphs as the build reads them, parsed once for each text of the font editor.
let parsed_font = { text: null, glyphs: null };
function current_glyphs() {
  const font = sources?.font;
  if (font && font_kind(inf, font.bytes) !== 'text_art') return { note: 'Painting takes a text-art font; this one is a console font.' };
  const text = editors.font.area.value;
  if (parsed_font.text !== text) parsed_font = { text, glyphs: font_glyphs(inf, font?.name ?? 'font.txt', text) };
  return parsed_font.glyphs;
}
// The glyph editor is loaded when first opened, with the glyph chosen by then.
let glyph_editor = null;
let chosen_code = 65;
$('glyph-details').addEventListener('toggle', async () => {
  if (!$('glyph-details').open || glyph_editor) return;
  const { GlyphEditor } = await import('./glyph_editor.js');
  glyph_editor ??= new GlyphEditor($('glyphs'), {
    characters: cp437_characters(inf),
    code: chosen_code,
    read: current_glyphs,
    paint(code, rows) {
      const painted = font_with_glyph(inf, sources.font?.name ?? 'font.txt', editors.font.area.value, code, rows);
      if (painted.error) return;
      type_text(editors.font, painted.text);
    },
  });
});
editors.font.area.addEventListener('input', () => glyph_editor?.show());
// A character clicked (or reached) in the crawl or the message is the glyph the editor shows: the
// one selected, else the one after the caret, else the one before it.
const code_of = new Map(cp437_characters(inf).map((character, code) => [character, code]));
for (const area of [editors.crawl.area, editors.message.area]) {
  const choose = () => {
    const text = area.value;
    const at = area.selectionStart;
    const after = text.codePointAt(at);
    const before = at > 0 ? [...text.slice(Math.max(0, at - 2), at)].pop() : undefined;
    const character = after !== undefined && text[at] !== '\n' ? String.fromCodePoint(after) : before;
    if (!code_of.has(character)) return;
    chosen_code = code_of.get(character);
    glyph_editor?.choose(chosen_code);
  };
  area.addEventListener('click', choose);
  area.addEventListener('keyup', choose);
}

const count_crawl = crawl_counter(inf, editors.crawl.area, $('crawl-count'));
const count_message = message_counter(inf, editors.message.area, $('message-count'));
tab_types_tab(editors.crawl.area);

// The help, help.html's, is fetched when first asked for, with the limits the module gives.
let help_text = null;
$('help-button').addEventListener('click', async () => {
  const help = $('help');
  help_text ??= fetch('help.html').then((response) => response.text()).then((text) => {
    const page = new DOMParser().parseFromString(text, 'text/html');
    help.replaceChildren(...page.querySelectorAll('style'), ...page.querySelector('main').children);
    for (const span of help.querySelectorAll('[data-limit]')) {
      const [kind, limit] = span.dataset.limit.split('.');
      span.textContent = new Intl.NumberFormat('en').format(source_limits(inf)[kind][limit]);
    }
  });
  await help_text;
  help.hidden = !help.hidden;
  $('help-button').setAttribute('aria-expanded', String(!help.hidden));
  if (!help.hidden) help.scrollIntoView({ block: 'nearest' });
});

// The examples the build put beside the page (examples/index.json: [{ name, files }]), in the menu
// by their folders' names as the list arrives; none when it cannot be had.
let examples = [];
fetch('examples/index.json', { cache: 'no-cache' })
  .then((response) => (response.ok ? response.json() : []))
  .catch(() => [])
  .then((list) => {
    examples = list;
    for (const example of examples) {
      $('examples').append(Object.assign(document.createElement('option'), { value: example.name, textContent: example.name.replaceAll('-', ' ') }));
    }
  });
$('examples').addEventListener('change', async () => {
  const example = examples.find((e) => e.name === $('examples').value);
  $('examples').value = '';
  if (!example) return;
  const { example_sources } = await import('./examples.js');
  sources = await example_sources(example);
  set_note(`The example "${example.name.replaceAll('-', ' ')}"`);
  await show_sources();
  await rebuild();
});

make_settings();
make_controls_accessible();
for (const part of ['crawl', 'message', 'font', 'plane']) editors[part].area.addEventListener('input', edited);
$('align').addEventListener('change', edited);

$('download-inf').addEventListener('click', () => {
  if (!good) return;
  set_note(carried() ?? '');
  download(new Blob([good]), 'Quor.inf');
});
// The zip's writer is loaded when first used; the sources are those of the demo at the click.
$('download-sources').addEventListener('click', async () => {
  if (!good) return;
  const bytes = good;
  set_note(carried() ?? '');
  const { zip_texts } = await import('./zip.js');
  download(zip_texts('quor-sources', dump(inf, bytes, 'Quor.inf').files), 'quor-sources.zip');
});
$('open-inf').addEventListener('change', (event) => {
  const file = picked(event);
  if (file) open_file(file);
});
$('share').addEventListener('click', async () => {
  if (!good_sources) {
    set_note('No demo has built yet: there is nothing to share.');
    return;
  }
  const link = `${location.origin}${location.pathname}#${await encode_share(good_sources)}`;
  history.replaceState(null, '', link);
  await navigator.clipboard?.writeText(link).catch(() => {});
  set_note(carried() ?? 'The link to these sources is in the address bar (and copied), until the next edit.');
});
$('reset').addEventListener('click', async () => {
  history.replaceState(null, '', location.pathname);
  localStorage.removeItem(storage_key);
  set_kept_aside(false);
  sources = await default_sources();
  await show_sources();
  rebuild({ keep: false });
});
$('back-to-kept').addEventListener('click', async () => {
  const kept = await decode_for_studio(stored_sources() ?? '');
  history.replaceState(null, '', location.pathname);
  set_kept_aside(false);
  if (kept.fault) set_note(`Your kept sources cannot be opened: ${kept.fault}; here is the default demo.`);
  sources = kept.sources ?? (await default_sources());
  await show_sources();
  rebuild({ keep: false });
});
$('keep-link').addEventListener('click', () => {
  set_kept_aside(false);
  remember();
  set_note('These sources are now the ones kept.');
});
$('load-font').addEventListener('change', async (event) => {
  const file = picked(event);
  if (!file) return;
  const font = await read_font(inf, file);
  const next = font.bytes && { ...(await read_editors()), font: { name: file.name, bytes: font.bytes } };
  const fault = font.fault ?? studio_refusal(next);
  if (fault) {
    show_refusal('font', fault);
    return;
  }
  sources = next;
  await show_sources();
  edited();
});
$('builtin-font').addEventListener('click', async () => {
  sources = { ...(await read_editors()), font: null };
  await show_sources();
  edited();
});
$('load-plane').addEventListener('change', async (event) => {
  const file = picked(event);
  if (!file) return;
  const most = source_limits(inf).plane_table.bytes;
  const read = await read_file_start(file, most + 1);
  const next = read.bytes && { ...(await read_editors()), plane: { name: file.name, table: true, text: new TextDecoder().decode(read.bytes) } };
  const fault = read.fault ?? (read.bytes.length > most ? refusal(inf, 'plane_table', 'bytes', file.name) : studio_refusal(next));
  if (fault) {
    show_refusal('plane', fault);
    return;
  }
  sources = next;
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
const inspector = new InspectorPanel($('inspector'), player);
$('timeline').append(fullscreen_button(document.querySelector('.stage')));
canvas.addEventListener('keydown', (event) => {
  if (stage_key(event, player, timeline, inspector)) event.preventDefault();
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
await rebuild({ keep: false });
if (!good) await play_default_demo();
