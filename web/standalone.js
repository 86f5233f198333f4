// A page of its own: the player, its timeline and full screen in one self-contained .html file
// that plays from disk (file://), with its module's script, its wasm and the Quor.inf inside.
// Made in the browser from the site's own files: index.html with its style sheet and scripts
// put inline, and the page's ES modules as data: URLs that an import map names, since a page
// opened from disk may fetch nothing.

const encoder = new TextEncoder();

function base64(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

async function fetched(name, as = 'text') {
  const response = await fetch(name, { cache: 'no-cache' });
  if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
  return as === 'bytes' ? new Uint8Array(await response.arrayBuffer()) : response.text();
}

// The page's imports are all './NAME.js' (in either quotes, as the site's minified copies have
// them); in the file each is the bare name 'quor/NAME.js'.
const relative_import = /(\bfrom\s*|\bimport\s*)(['"])\.\/([\w-]+\.js)\2/g;

// Every module that `entry` reaches, each with its imports renamed.
async function modules_of(entry) {
  const modules = new Map();
  const visit = async (name) => {
    if (modules.has(name)) return;
    modules.set(name, null);
    const source = await fetched(name);
    const imports = [...source.matchAll(relative_import)].map((m) => m[3]);
    modules.set(name, source.replace(relative_import, '$1$2quor/$3$2'));
    for (const imported of imports) await visit(imported);
  };
  await visit(entry);
  return modules;
}

// Text put inside a <script> or <style> element, which ends at the first "</script" or
// "</style"; an escaped slash means the same in both languages.
function inline(text) {
  return text.replace(/<\/(script|style)/gi, '<\\/$1');
}

// The file's bytes, for the demo's resource file `inf`.
export async function standalone_page(inf) {
  const [page, style, script, wasm, modules] = await Promise.all([
    fetched('index.html'), fetched('controls.css'), fetched('quor.js'), fetched('quor.wasm', 'bytes'),
    modules_of('page.js'),
  ]);
  const imports = Object.fromEntries([...modules].map(([name, source]) =>
    [`quor/${name}`, `data:text/javascript;base64,${base64(encoder.encode(source))}`]));
  const embedded = `window.quor_embedded = ${JSON.stringify({ wasm: base64(wasm), inf: base64(inf) })};`;
  // The demo's bytes first of all, so that the page knows from the start that it has them.
  const parts = {
    '<link rel="stylesheet" href="controls.css">': `<script>${inline(embedded)}</script>\n<style>\n${inline(style)}</style>`,
    '<script src="quor.js"></script>': `<script>${inline(script)}</script>`,
    '<script type="module" src="page.js"></script>':
      `<script type="importmap">${inline(JSON.stringify({ imports }))}</script>\n` +
      `<script type="module">import 'quor/page.js';</script>`,
  };
  let html = page;
  for (const [from, to] of Object.entries(parts)) {
    if (!html.includes(from)) throw new Error(`index.html: no ${from} to put inline`);
    // A function, so that no "$" in the inlined text is taken for a pattern.
    html = html.replace(from, () => to);
  }
  return new Blob([html], { type: 'text/html' });
}
