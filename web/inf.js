// quor-inf's library in the page (src/web/inf/inf_glue.cpp): build, dump and check on bytes
// and texts in memory, with the command's own results, limits and messages.
import { read_file_start, unpack } from './bounded_read.js';
import { builtin_font } from './sources.js';

const encoder = new TextEncoder();
const decoder = new TextDecoder();

let loaded = null;

// The module, loaded once on first use and given the built-in font (content/font.txt, which the
// pages serve) rather than carrying a copy; the player page needs it only for a shared demo.
export function load_inf() {
  loaded ??= new Promise((resolve, reject) => {
    if (typeof createQuorInf === 'function') {
      resolve();
      return;
    }
    const script = document.createElement('script');
    script.src = 'quor-inf.js';
    script.onload = resolve;
    script.onerror = () => reject(new Error('quor-inf.js could not be loaded'));
    document.head.append(script);
  }).then(async () => {
    const [inf, font] = await Promise.all([createQuorInf(), builtin_font()]);
    const { ok, outputs } = call(inf, 'builtin_font', [font.bytes]);
    if (!ok) throw new Error(decoder.decode(outputs[0]));
    return inf;
  });
  return loaded;
}

function as_bytes(input) {
  return typeof input === 'string' ? encoder.encode(input) : input;
}

// Runs one of the glue's commands on inputs (strings or bytes); its result and outputs.
function call(inf, command, inputs, ...args) {
  inf._inf_clear();
  for (const input of inputs) {
    const bytes = as_bytes(input);
    // Null when the module has no room for it: the command then says so.
    const at = inf._inf_input(bytes.length);
    if (at) inf.HEAPU8.set(bytes, at);
  }
  const result = inf[`_inf_${command}`](...args);
  const outputs = [];
  for (let n = 0; n < inf._inf_output_count(); n++) {
    const at = inf._inf_output(n);
    outputs.push(inf.HEAPU8.slice(at, at + inf._inf_output_size(n)));
  }
  inf._inf_clear();
  return { ok: result === 1, outputs };
}

// sources: { crawl, align, message, font: { name, bytes } (unpacked), plane: { name, table, text } }.
// { bytes, warnings } when built, else { error: 'file:line:column: what' }.
export function build(inf, sources) {
  const { ok, outputs } = call(inf, 'build', [
    'crawl.txt', sources.crawl, 'message.txt', sources.message,
    sources.font.name, sources.font.bytes, sources.plane.name, sources.plane.text,
  ], sources.align === 'left' ? 1 : 0, sources.plane.table ? 1 : 0);
  if (!ok) return { error: decoder.decode(outputs[0]) };
  return { bytes: outputs[0], warnings: outputs.slice(1).map((w) => decoder.decode(w)) };
}

// What dump makes of a resource file, else { error }: the texts { crawl, message, font, plane },
// align ('centre' or 'left'), font_builtin, plane_table, plane_name, and files, the folder dump
// writes ([{ name, text }]).
export function dump(inf, bytes, name) {
  const { ok, outputs } = call(inf, 'dump', [name, bytes]);
  const texts = outputs.map((o) => decoder.decode(o));
  if (!ok) return { error: texts[0] };
  const [crawl, message, font, plane, align, font_builtin, plane_table, plane_name, ...folder] = texts;
  const files = [];
  for (let k = 0; k < folder.length; k += 2) files.push({ name: folder[k], text: folder[k + 1] });
  return { crawl, message, font, plane, align, font_builtin: font_builtin === '1', plane_table: plane_table === '1', plane_name, files };
}

// A dump as the studio holds sources (see build): the built-in font as null.
export function dumped_sources(dumped) {
  return {
    crawl: dumped.crawl,
    align: dumped.align,
    message: dumped.message,
    plane: { name: dumped.plane_name, table: dumped.plane_table, text: dumped.plane },
    font: dumped.font_builtin ? null : { name: 'font.txt', bytes: encoder.encode(dumped.font) },
  };
}

// check's verdict and lines, each { fault, text }.
export function check(inf, bytes, name) {
  const { ok, outputs } = call(inf, 'check', [name, bytes]);
  const lines = outputs.map((o) => decoder.decode(o)).map((l) => ({ fault: l[0] === '!', text: l.slice(1) }));
  return { sound: ok, lines };
}

// The settings a plane.conf must give, in its order, and the values each takes:
// [{ name, least, most, least_excluded, step }], least_excluded meaning above least, step the
// multiples a dump writes it in.
export function plane_setting_rules(inf) {
  const { outputs } = call(inf, 'plane_settings', []);
  return JSON.parse(decoder.decode(outputs[0]));
}

// Each setting's value as a plane.conf's text writes it, by name: '' where it sets none, and as
// written where the build refuses it.
export function plane_values(inf, text) {
  const { outputs } = call(inf, 'plane_values', [text]);
  return Object.fromEntries(plane_setting_rules(inf).map((rule, k) => [rule.name, decoder.decode(outputs[k])]));
}

// The plane.conf that sets these values (texts, by name).
export function plane_text(inf, values) {
  const { outputs } = call(inf, 'plane_text', plane_setting_rules(inf).map((rule) => values[rule.name]));
  return decoder.decode(outputs[0]);
}

// How the build reads a font's bytes: 'text_art', 'psf', or 'gzip' (which it refuses: they must
// be unpacked first).
export function font_kind(inf, bytes) {
  return decoder.decode(call(inf, 'font_kind', [bytes]).outputs[0]);
}

let limits = null;

// The command's limits for each kind of source: { crawl: { bytes, lines }, message: { bytes },
// font: { bytes } (unpacked too), plane_settings: { bytes }, plane_table: { bytes } }.
export function source_limits(inf) {
  limits ??= JSON.parse(decoder.decode(call(inf, 'source_limits', []).outputs[0]));
  return limits;
}

// The line the command refuses the source name of kind (as source_limits names it) with, for
// passing its limit: 'bytes', 'unpacked', 'lines' (the crawl's); or 'gzip' for a broken stream.
export function refusal(inf, kind, limit, name) {
  return decoder.decode(call(inf, 'refusal', [kind, limit, name]).outputs[0]);
}

// Whether text has more than n lines, as the library counts them (a final line break ends the
// last line), without splitting it.
export function more_lines_than(text, n) {
  let at = -1;
  for (let k = 0; k < n; k++) {
    at = text.indexOf('\n', at + 1);
    if (at === -1) return false;
  }
  return at + 1 < text.length;
}

// The line refusing sources (see build) that pass a limit of the command, in the order its
// build reads them, or null: sources from outside are held to them before an editor or the
// module's parsers see them.
export function refusal_of_sources(inf, sources) {
  const limit = source_limits(inf);
  const plane = sources.plane.table ? 'plane_table' : 'plane_settings';
  if (encoder.encode(sources.plane.text).length > limit[plane].bytes) return refusal(inf, plane, 'bytes', sources.plane.name);
  if (sources.font && sources.font.bytes.length > limit.font.bytes) return refusal(inf, 'font', 'bytes', sources.font.name);
  if (encoder.encode(sources.message).length > limit.message.bytes) return refusal(inf, 'message', 'bytes', 'message.txt');
  if (encoder.encode(sources.crawl).length > limit.crawl.bytes) return refusal(inf, 'crawl', 'bytes', 'crawl.txt');
  if (more_lines_than(sources.crawl, limit.crawl.lines)) return refusal(inf, 'crawl', 'lines', 'crawl.txt');
  return null;
}

// A font file as the build takes it, unpacked if gzipped, held to the command's limit packed and
// unpacked: { bytes }, or { fault } in the command's words.
export async function read_font(inf, file) {
  const most = source_limits(inf).font.bytes;
  const read = await read_file_start(file, most + 1);
  if (read.fault) return read;
  if (read.bytes.length > most) return { fault: refusal(inf, 'font', 'bytes', file.name) };
  if (font_kind(inf, read.bytes) !== 'gzip') return read;
  try {
    const bytes = await unpack(read.bytes, 'gzip', most);
    return bytes ? { bytes } : { fault: refusal(inf, 'font', 'unpacked', file.name) };
  } catch {
    return { fault: refusal(inf, 'font', 'gzip', file.name) };
  }
}

// The lines of text as the library counts them (a final line break ends the last line).
export function line_count(text) {
  let lines = text.length > 0 && !text.endsWith('\n') ? 1 : 0;
  for (let at = text.indexOf('\n'); at !== -1; at = text.indexOf('\n', at + 1)) lines++;
  return lines;
}

// The cells one line of the crawl takes as the build counts them (tabs, trailing spaces), also
// past the limit; null when it holds a character without a code.
export function crawl_line_cells(inf, line) {
  const { ok, outputs } = call(inf, 'crawl_line_cells', [line]);
  return ok ? Number(decoder.decode(outputs[0])) : null;
}

// The characters of a message file's message, also past the limit; null as above.
export function message_length(inf, text) {
  const { ok, outputs } = call(inf, 'message_length', [text]);
  return ok ? Number(decoder.decode(outputs[0])) : null;
}

// A text-art font's 256 glyphs as the build reads them, { rows } (8 bytes a glyph, the leftmost
// pixel in the top bit), else { error }.
export function font_glyphs(inf, name, text) {
  const { ok, outputs } = call(inf, 'font_glyphs', [name, text]);
  return ok ? { rows: outputs[0] } : { error: decoder.decode(outputs[0]) };
}

// The font's text with glyph code drawn as rows (8 bytes, as font_glyphs gives them), every other
// line as it was: { text }, else { error }.
export function font_with_glyph(inf, name, text, code, rows) {
  const { ok, outputs } = call(inf, 'font_with_glyph', [name, text, rows], code);
  return ok ? { text: decoder.decode(outputs[0]) } : { error: decoder.decode(outputs[0]) };
}

let characters = null;

// The character a text shows for each code 0..255 of code page 437.
export function cp437_characters(inf) {
  characters ??= call(inf, 'cp437_characters', []).outputs.map((o) => decoder.decode(o));
  return characters;
}
