// A demo's sources in a link: JSON, deflated by the browser's CompressionStream, base64url, in
// the address's fragment, which never reaches a server.

const encoder = new TextEncoder();
const decoder = new TextDecoder();

async function through(bytes, transform) {
  const stream = new Blob([bytes]).stream().pipeThrough(transform);
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

function to_base64url(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text).replaceAll('+', '-').replaceAll('/', '_').replace(/=+$/, '');
}

function from_base64url(text) {
  const binary = atob(text.replaceAll('-', '+').replaceAll('_', '/'));
  return Uint8Array.from(binary, (c) => c.charCodeAt(0));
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
  return to_base64url(await through(encoder.encode(JSON.stringify(shared)), new CompressionStream('deflate')));
}

// The sources of a link's fragment, or null when it does not decode to them.
export async function decode_share(fragment) {
  try {
    const json = decoder.decode(await through(from_base64url(fragment), new DecompressionStream('deflate')));
    const s = JSON.parse(json);
    const text = (v) => typeof v === 'string';
    if (!text(s.crawl) || !text(s.message) || !['centre', 'left'].includes(s.align)) return null;
    if (!s.plane || !text(s.plane.name) || !text(s.plane.text) || typeof s.plane.table !== 'boolean') return null;
    if (s.font !== null && (!s.font || !text(s.font.name) || !text(s.font.data))) return null;
    return {
      crawl: s.crawl,
      align: s.align,
      message: s.message,
      plane: { name: s.plane.name, table: s.plane.table, text: s.plane.text },
      font: s.font && { name: s.font.name, bytes: from_base64url(s.font.data) },
    };
  } catch {
    return null;
  }
}
