// The exports' worker: each export on an instance of the export module of its own
// (src/web/export_entry.cpp), which plays the demo from frame 1 on the virtual clock, as a
// recording does, while the page's own run goes on. A GIF's bytes come from the module; a video's
// pictures go to the browser's encoder (WebCodecs) and into a WebM or MP4 file through the
// muxer, which is loaded only for a video. One job a worker; the page ends the worker to cancel.
// A job: { kind: 'gif' | 'webm' | 'mp4', file: Quor.inf's bytes, from, to, width, height }.
// Messages back: { progress: { done, total } } now and then, then { done: Blob } or { error }.
importScripts('quor-export.js');

const progress_interval_ms = 100;

// The video kinds: the codec and the file they make.
const videos = {
  webm: { codec: 'vp9', type: 'video/webm', format: (mb) => new mb.WebMOutputFormat() },
  mp4: { codec: 'avc', type: 'video/mp4', format: (mb) => new mb.Mp4OutputFormat({ fastStart: 'in-memory' }) },
};
// The VGA's frames: 25.175 MHz over two refreshes of 800 x 449 dots.
const frames_per_second = 25_175_000 / (2 * 800 * 449);

// The muxer's side of a video: pictures in, a file out.
async function video_output(kind, width, height) {
  const mb = await import('./mediabunny.min.mjs');
  const video = videos[kind];
  const target = new mb.BufferTarget();
  const output = new mb.Output({ format: video.format(mb), target });
  const source = new mb.VideoSampleSource({ codec: video.codec, quality: mb.QUALITY_HIGH, keyFrameInterval: 2 });
  output.addVideoTrack(source, { frameRate: frames_per_second });
  await output.start();
  return {
    // pixels: 0xAARRGGBB words, so B, G, R, A in memory; start and duration in microseconds.
    // Shown at 4:3 whatever the size, as the monitor showed it.
    async picture(pixels, w, h, start, duration) {
      const sample = new mb.VideoSample(pixels, {
        format: 'BGRX', codedWidth: w, codedHeight: h, timestamp: start / 1e6, duration: duration / 1e6,
        displayWidth: Math.round((h * 4) / 3), displayHeight: h,
      });
      try {
        await source.add(sample);
      } finally {
        sample.close();
      }
    },
    async finish() {
      source.close();
      await output.finalize();
      return new Blob([target.buffer], { type: video.type });
    },
  };
}

async function run(job) {
  const parts = [];
  const lines = [];
  let last_progress = 0;
  const video = job.kind === 'gif' ? null : await video_output(job.kind, job.width, job.height);
  const module = await createQuorExport({
    quor_export: {
      bytes: (bytes) => parts.push(bytes),
      picture: (...args) => video.picture(...args),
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
  const entry = video ? 'quor_export_video' : 'quor_export_gif';
  const code = await module.ccall(entry, 'number', ['number', 'number', 'number', 'number'],
    [job.from, job.to, job.width, job.height], { async: true });
  if (code !== 0) return { error: lines.join('\n') || `quor: the export ended with exit code ${code}` };
  return { done: video ? await video.finish() : new Blob(parts, { type: 'image/gif' }) };
}

onmessage = ({ data: job }) => {
  run(job).then(postMessage, (error) => postMessage({ error: `quor: ${error.message ?? error}` }));
};
