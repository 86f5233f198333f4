// An example demo the build puts beside the pages (content/examples/NAME/, listed in
// examples/index.json), as sources for the studio's editors; loaded when one is chosen.
import { builtin_font } from './sources.js';

async function fetch_bytes(address) {
  const response = await fetch(address, { cache: 'no-cache' });
  if (!response.ok) throw new Error(`${address}: ${response.status} ${response.statusText}`);
  return new Uint8Array(await response.arrayBuffer());
}

// An example's sources (see inf.js's build), its folder read as the command reads content/: a
// font.txt that is the built-in font's is the built-in font (null), as it is for the default demo.
export async function example_sources({ name, files }) {
  const texts = Object.fromEntries(await Promise.all(files.map(async (file) => [file, await fetch_bytes(`examples/${name}/${file}`)])));
  const decoder = new TextDecoder();
  const table = !texts['plane.conf'];
  const font = texts['font.txt'];
  const builtin = (await builtin_font()).bytes;
  const same = font && font.length === builtin.length && font.every((b, k) => b === builtin[k]);
  return {
    crawl: decoder.decode(texts['crawl.txt']),
    align: 'centre',
    message: decoder.decode(texts['message.txt']),
    plane: { name: table ? 'plane.csv' : 'plane.conf', table, text: decoder.decode(texts[table ? 'plane.csv' : 'plane.conf']) },
    font: !font || same ? null : { name: 'font.txt', bytes: font },
  };
}
