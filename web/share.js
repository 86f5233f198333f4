// A demo's sources in a link: JSON, deflated by the browser's CompressionStream, base64url, in
// the address's fragment, which never reaches a server. The studio keeps its sources in the same
// form. What a link or the storage holds is outside input: it is unpacked no further than any
// sources within the command's limits reach, and held to those limits.
import { unpack } from './bounded_read.js';
import { refusal_of_sources, source_limits } from './inf.js';

const encoder = new TextEncoder();
const decoder = new TextDecoder();

async function deflate(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

function to_base64url(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text).replaceAll('+', '-').replaceAll('/', '_').replace(/=+$/, '');
}

function from_base64url(text) {
  const binary = atob(text.replaceAll('-', '+').replaceAll('_', '/'));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// The most JSON that sources within the limits make: JSON writes a character in at most 6 bytes
// (\u0001), the font's bytes go in base64, and 64 KiB are room for the names and keys.
function most_json_bytes(limits) {
  const texts = limits.crawl.bytes + limits.message.bytes + Math.max(limits.plane_settings.bytes, limits.plane_table.bytes);
  return 6 * texts + Math.ceil((limits.font.bytes * 4) / 3) + (64 << 10);
}

// sources as the studio holds them (see inf.js's build); a font of null is the built-in one.
export async function encode_share(sources) {
  const shared = {
    crawl: sources.crawl,
    align: sources.align,
    message: sources.message,
    plane: sources.plane,
    font: sources.font && { name: sources.font.name, data: to_base64url(sources.font.bytes) },
  };
  return to_base64url(await deflate(encoder.encode(JSON.stringify(shared))));
}

// The sources a link's fragment (or the studio's storage) holds, { sources }; or { fault }, a
// phrase on why it holds none that may be played: a limit's refusal in the command's words.
export async function decode_share(inf, fragment) {
  const not_a_demo = { fault: 'it holds no demo (it may be cut short)' };
  const most = most_json_bytes(source_limits(inf));
  let json;
  try {
    json = await unpack(from_base64url(fragment), 'deflate', most);
  } catch {
    return not_a_demo;
  }
  if (!json) return { fault: `it unpacks to more than ${most} bytes, more than sources within quor-inf's limits` };
  let s;
  try {
    s = JSON.parse(decoder.decode(json));
  } catch {
    return not_a_demo;
  }
  const text = (v) => typeof v === 'string';
  if (!s || !text(s.crawl) || !text(s.message) || !['centre', 'left'].includes(s.align)) return not_a_demo;
  if (!s.plane || !text(s.plane.name) || !text(s.plane.text) || typeof s.plane.table !== 'boolean') return not_a_demo;
  if (s.font !== null && (!s.font || !text(s.font.name) || !text(s.font.data))) return not_a_demo;
  let font = null;
  try {
    // A font's bytes stay bytes, whatever their kind: only the studio's editor reads text art.
    font = s.font && { name: s.font.name, bytes: from_base64url(s.font.data) };
  } catch {
    return not_a_demo;
  }
  const sources = {
    crawl: s.crawl,
    align: s.align,
    message: s.message,
    plane: { name: s.plane.name, table: s.plane.table, text: s.plane.text },
    font,
  };
  const refused = refusal_of_sources(inf, sources);
  return refused ? { fault: refused } : { sources };
}
