// The demo's module (quor.js and quor.wasm, src/web): its code fetched and compiled once, and
// instantiated afresh for every run, whose globals start zeroed as the demo expects. A page of
// its own (standalone.js) holds the wasm itself.

// Bytes that a page of its own holds as base64.
export function embedded_bytes(text) {
  return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
}

let compiled = null;
function compiled_module() {
  const embedded = window.quor_embedded?.wasm;
  compiled ??= embedded
    ? WebAssembly.compile(embedded_bytes(embedded))
    : WebAssembly.compileStreaming(fetch('quor.wasm'));
  return compiled;
}

// A fresh instance with these settings of emscripten's Module (quor.js's createQuor); on_error
// hears why the code could not be fetched, compiled or instantiated.
export function create_demo(settings, on_error) {
  return createQuor({
    ...settings,
    instantiateWasm(imports, receive) {
      compiled_module()
        .then((module) => WebAssembly.instantiate(module, imports))
        .then((instance) => receive(instance), on_error);
      return {};
    },
  });
}
