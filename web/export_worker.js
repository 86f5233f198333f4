// The exports' worker: each export on an instance of the export module of its own
// (src/web/export_entry.cpp), which plays the demo from frame 1 on the virtual clock, as a
// recording does, while the page's own run goes on. One job a worker; the page ends the worker
// to cancel it.
// A job: { kind: 'gif', file: Quor.inf's bytes, from, to, width, height }.
// Messages back: { progress: { done, total } } now and then, then { done: Blob } or { error }.
importScripts('quor-export.js');

const progress_interval_ms = 100;

async function run(job) {
  const parts = [];
  const lines = [];
  let last_progress = 0;
  const module = await createQuorExport({
    quor_export: {
      bytes: (bytes) => parts.push(bytes),
      progress(done, total) {
        const now = performance.now();
        if (now - last_progress < progress_interval_ms && done < total) return;
        last_progress = now;
        postMessage({ progress: { done, total } });
      },
    },
    print: (line) => console.log(line),
    printErr: (line) => lines.push(line),
  });
  module.FS.writeFile('Quor.inf', job.file);
  const code = await module.ccall('quor_export_gif', 'number', ['number', 'number', 'number', 'number'],
    [job.from, job.to, job.width, job.height], { async: true });
  if (code !== 0) return { error: lines.join('\n') || `quor: the export ended with exit code ${code}` };
  return { done: new Blob(parts, { type: 'image/gif' }) };
}

onmessage = ({ data: job }) => {
  run(job).then(postMessage, (error) => postMessage({ error: `quor: ${error}` }));
};
