// The demo's module (quor.js and quor.wasm, src/web): its code fetched and compiled once, and
// instantiated afresh for every run, whose globals start zeroed as the demo expects. The same
// with the inspector (quor-inspect.js and .wasm) is loaded only once the inspector is first
// opened, so that the page never loads it before. A page of its own (standalone.js) holds the
// demo's wasm itself, and no inspector.

// Bytes that a page of its own holds as base64.
export function embedded_bytes(text) {
  return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
}

const kinds = {
  demo: { script: 'quor.js', wasm: 'quor.wasm', factory: () => window.createQuor },
  inspect: { script: 'quor-inspect.js', wasm: 'quor-inspect.wasm', factory: () => window.createQuorInspect },
};
const compiled = {};
const scripts = {};

function compiled_module(kind) {
  const embedded = window.quor_embedded?.wasm;
  compiled[kind] ??= embedded && kind === 'demo'
    ? WebAssembly.compile(embedded_bytes(embedded))
    : WebAssembly.compileStreaming(fetch(kinds[kind].wasm));
  return compiled[kind];
}

// The script that defines the kind's factory: on the pages for the demo, added for the inspector.
function factory_of(kind) {
  scripts[kind] ??= new Promise((resolve, reject) => {
    if (kinds[kind].factory()) {
      resolve();
      return;
    }
    const script = Object.assign(document.createElement('script'), { src: kinds[kind].script });
    script.onload = resolve;
    script.onerror = () => reject(new Error(`${kinds[kind].script} could not be loaded`));
    document.head.append(script);
  }).then(() => kinds[kind].factory());
  return scripts[kind];
}

// Whether this page can load the inspector's module: not a page of its own.
export function inspector_available() {
  return !window.quor_embedded;
}

// A fresh instance with these settings of emscripten's Module; kind 'inspect' for the one with
// the inspector; on_error hears why the code could not be fetched, compiled or instantiated.
export async function create_demo(settings, on_error, kind = 'demo') {
  const create = await factory_of(kind);
  return create({
    ...settings,
    instantiateWasm(imports, receive) {
      compiled_module(kind)
        .then((module) => WebAssembly.instantiate(module, imports))
        .then((instance) => receive(instance), on_error);
      return {};
    },
  });
}
