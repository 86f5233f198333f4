// The demo's module (quor.js and quor.wasm, src/web): its code fetched and compiled once, and
// instantiated afresh for every run, whose globals start zeroed as the demo expects.

let compiled = null;
function compiled_module() {
  compiled ??= WebAssembly.compileStreaming(fetch('quor.wasm'));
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
