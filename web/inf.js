// quor-inf's library in the page (src/web/inf/inf_glue.cpp): build, dump and check on bytes
// and texts in memory, with the command's own results and messages.

const encoder = new TextEncoder();
const decoder = new TextDecoder();

let loaded = null;

// The module, loaded once on first use; the player page needs it only for a shared demo.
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
  }).then(() => createQuorInf());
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
    const at = inf._inf_input(bytes.length);
    inf.HEAPU8.set(bytes, at);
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

// The texts dump writes for a resource file, { crawl, message, font, plane }, else { error }.
export function dump(inf, bytes, name) {
  const { ok, outputs } = call(inf, 'dump', [name, bytes]);
  const texts = outputs.map((o) => decoder.decode(o));
  if (!ok) return { error: texts[0] };
  const [crawl, message, font, plane] = texts;
  return { crawl, message, font, plane };
}

// check's verdict and lines, each { fault, text }.
export function check(inf, bytes, name) {
  const { ok, outputs } = call(inf, 'check', [name, bytes]);
  const lines = outputs.map((o) => decoder.decode(o)).map((l) => ({ fault: l[0] === '!', text: l.slice(1) }));
  return { sound: ok, lines };
}

// The settings a plane.conf must give, in its order, and the values each takes:
// [{ name, least, most, least_excluded }], least_excluded meaning above least.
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

// Whether a font's bytes (unpacked) are a PSF font, which the build reads as one.
export function is_psf(inf, bytes) {
  return call(inf, 'is_psf', [bytes]).ok;
}

// A gzipped font unpacked by the browser's own stream, as the command unpacks it with zlib;
// other bytes as they are. Throws for a broken gzip stream.
export async function unpack_font(bytes) {
  if (bytes.length < 2 || bytes[0] !== 0x1f || bytes[1] !== 0x8b) return bytes;
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}
