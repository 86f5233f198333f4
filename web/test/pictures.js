// Pictures for the page's test: the canvas as shown, and the refreshes the native program records.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { PNG } from 'pngjs';

// RGB bytes of a decoded PNG (pngjs gives RGBA, also for paletted files).
function rgb_of(png) {
  const rgb = Buffer.alloc(png.width * png.height * 3);
  for (let i = 0; i < png.width * png.height; i++) png.data.copy(rgb, i * 3, i * 4, i * 4 + 3);
  return { width: png.width, height: png.height, rgb };
}

// The screenshot of the canvas scaled back to width x height: the pixel at the centre of each
// source pixel's box. Throws if any shown pixel is a blend, not one of its neighbouring source
// pixels: the scaling must be sharp.
export function scale_back(screenshot, width, height) {
  const shown = rgb_of(PNG.sync.read(screenshot));
  const picture = Buffer.alloc(width * height * 3);
  const sx = shown.width / width;
  const sy = shown.height / height;
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const from = (Math.floor((y + 0.5) * sy) * shown.width + Math.floor((x + 0.5) * sx)) * 3;
      shown.rgb.copy(picture, (y * width + x) * 3, from, from + 3);
    }
  }
  const near = (u, scale, size) => [...new Set([u / scale - 0.5, u / scale, u / scale + 0.5].map(
    (v) => Math.min(size - 1, Math.max(0, Math.floor(v)))))];
  for (let j = 0; j < shown.height; j++) {
    for (let i = 0; i < shown.width; i++) {
      const at = (j * shown.width + i) * 3;
      const sharp = near(j + 0.5, sy, height).some((y) => near(i + 0.5, sx, width).some((x) =>
        shown.rgb.compare(picture, (y * width + x) * 3, (y * width + x) * 3 + 3, at, at + 3) === 0));
      if (!sharp) throw new Error(`shown pixel (${i}, ${j}) is a blend of source pixels`);
    }
  }
  return { width, height, rgb: picture };
}

// Runs the native program in folder (where Quor.inf is); returns its exit code and stderr.
export function run_native(quor, folder, args = []) {
  try {
    execFileSync(quor, args, { cwd: folder, stdio: ['ignore', 'ignore', 'pipe'], timeout: 60_000 });
    return { code: 0, stderr: '' };
  } catch (error) {
    if (error.status === null) throw error;
    return { code: error.status, stderr: error.stderr.toString() };
  }
}

// Frame n of the Quor.inf in folder as quor --record --from n --frames n writes it into out, as RGB.
export function recorded_frame(quor, folder, out, n) {
  const { code, stderr } = run_native(quor, folder, ['--record', out, '--from', String(n), '--frames', String(n)]);
  if (code !== 0) throw new Error(`quor --record failed: ${stderr}`);
  return rgb_of(PNG.sync.read(fs.readFileSync(path.join(out, `frame-${String(n).padStart(5, '0')}.png`)))).rgb;
}

// Records every refresh of the first `frames` demo frames into out; returns a function that
// reads refresh n as RGB.
export function record_refreshes(quor, folder, out, frames) {
  const { code, stderr } = run_native(quor, folder,
    ['--record', out, '--every-refresh', '--frames', String(frames)]);
  if (code !== 0) throw new Error(`quor --record failed: ${stderr}`);
  return (n) => {
    const file = path.join(out, `refresh-${String(n).padStart(5, '0')}.png`);
    return fs.existsSync(file) ? rgb_of(PNG.sync.read(fs.readFileSync(file))) : null;
  };
}

// Asserts that the canvas of page (its status in window.quor_status) shows, sharply scaled,
// one of the refreshes drawn while its screenshot was taken, exactly as native_refresh(n) holds
// them.
export async function assert_canvas_shows(page, native_refresh) {
  const status = () => page.evaluate(() => window.quor_status.refreshes);
  const first = await status();
  const shown = scale_back(await page.locator('canvas').screenshot(), 320, 200);
  const last = await status();
  if (!(first > 0 && native_refresh(last))) throw new Error(`refreshes ${first}..${last} not recorded`);
  for (let n = first; n <= last; n++) {
    if (native_refresh(n).rgb.equals(shown.rgb)) return;
  }
  throw new Error(`the canvas shows none of refreshes ${first}..${last}`);
}
