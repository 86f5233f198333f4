// The default demo's sources, served beside the pages from content/, as the studio starts.

async function fetch_text(name) {
  const response = await fetch(`content/${name}`, { cache: 'no-cache' });
  if (!response.ok) throw new Error(`content/${name}: ${response.status} ${response.statusText}`);
  return new Uint8Array(await response.arrayBuffer());
}

let builtin = null;

// The built-in font's { name, bytes }.
export function builtin_font() {
  builtin ??= fetch_text('font.txt').then((bytes) => ({ name: 'font.txt', bytes }));
  return builtin;
}

// The default demo's sources (see inf.js's build); its font is the built-in one (null).
export async function default_sources() {
  const decoder = new TextDecoder();
  const [crawl, message, plane] = await Promise.all(['crawl.txt', 'message.txt', 'plane.conf'].map(fetch_text));
  return {
    crawl: decoder.decode(crawl),
    align: 'centre',
    message: decoder.decode(message),
    plane: { name: 'plane.conf', table: false, text: decoder.decode(plane) },
    font: null,
  };
}

// The sources with their font's bytes, the built-in font's when they have none of their own.
export async function with_font(sources) {
  return { ...sources, font: sources.font ?? (await builtin_font()) };
}
