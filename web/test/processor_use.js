// The processor time that headless Chromium takes while a page plays: every process of the
// browser (its own, the tab's renderer, the GPU and utility processes) over the same wall-clock
// interval, beside a bare page whose canvas only draws a changing 320x200 picture 70 times a
// second, shown as large as the player shows the demo. Rounds take the two pages by turns, each
// alone in the browser, so that both see the same machine.

// A page of nothing but a 320x200 canvas at width x height CSS pixels, sharply scaled, that
// puts a new picture on it at the VGA's 70.086 refreshes a second, each at its own time as the
// demo paces itself.
export function bare_canvas_page(width, height) {
  return `<!doctype html><html><body style="margin:0;background:#000">
<canvas width="320" height="200" style="display:block;width:${width}px;height:${height}px;image-rendering:pixelated"></canvas>
<script>
const context = document.querySelector('canvas').getContext('2d', { alpha: false });
const picture = new ImageData(320, 200);
const pixels = new Uint32Array(picture.data.buffer);
const refresh_ms = 1000 / 70.086;
const start = performance.now();
let refresh = 0;
(function draw() {
  for (let i = 0; i < pixels.length; i++) pixels[i] = 0xff000000 | ((i + refresh) * 0x010203) & 0xffffff;
  context.putImageData(picture, 0, 0);
  refresh += 1;
  setTimeout(draw, Math.max(0, start + refresh * refresh_ms - performance.now()));
})();
</script></body></html>`;
}

// The processor seconds every process of the browser has taken so far, by process id.
async function processor_seconds(browser_session) {
  const { processInfo } = await browser_session.send('SystemInfo.getProcessInfo');
  return new Map(processInfo.map(({ id, cpuTime }) => [id, cpuTime]));
}

// The browser's processor seconds per wall-clock second over `seconds`, from now: what the
// processes alive at the end took in between (a process started meanwhile counts whole).
export async function processor_use(browser_session, seconds) {
  const before = await processor_seconds(browser_session);
  const started = performance.now();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const after = await processor_seconds(browser_session);
  const wall = (performance.now() - started) / 1000;
  let used = 0;
  for (const [id, total] of after) used += total - (before.get(id) ?? 0);
  return used / wall;
}
