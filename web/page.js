// The page around the demo: loads Quor.inf, runs the demo on the canvas, feeds it keys, shows
// the text screen it leaves, and starts a fresh run on a click or key.
import { bios_keystroke } from './keystroke.js';

const canvas = document.getElementById('screen');
const message = document.getElementById('message');
const context = canvas.getContext('2d', { alpha: false });

const text_mode = 0x03;
const graphics_mode = 0x13;
// The text screen: 80x25 cells of 9x16 pixels, blank after the mode set; the cursor on rows
// 13 and 14 of its cell, light grey (attribute 07h), blinking every 16 refreshes.
const text_screen = { width: 720, height: 400, cell_width: 9, cell_height: 16, cursor_top: 13, cursor_rows: 2 };
const cursor_blink_ms = (16 * 1000) / 70.086;

// What the test and a curious reader can see of the run in progress.
const status = (window.quor_status = {
  runs: 0, state: 'loading', mode: text_mode, refreshes: 0, frames: 0, frame_time: 0,
});

let resource_file = null; // the bytes of Quor.inf, or null when it could not be fetched
let keystrokes = []; // typed during the run, not yet in the keyboard buffer
let error_lines = []; // what the run wrote to stderr
let last_start_address = -1;
let cursor_timer = 0;

// The largest 4:3 box that fits the window, in whole device pixels.
function fit() {
  const ratio = window.devicePixelRatio || 1;
  const width = Math.floor(Math.min(window.innerWidth, (window.innerHeight * 4) / 3) * ratio);
  const height = Math.floor((width * 3) / 4);
  canvas.style.width = `${width / ratio}px`;
  canvas.style.height = `${height / ratio}px`;
}

function show_message(text) {
  message.textContent += text + '\n';
  message.hidden = false;
  canvas.hidden = true;
}

// A run that fails shows its stderr in place of the screen, as the terminal would.
function fail(...lines) {
  clearInterval(cursor_timer);
  status.state = 'failed';
  for (const line of [...error_lines, ...lines]) show_message(line);
  error_lines = [];
}

function write_error(line) {
  console.error(line);
  if (status.state === 'failed') show_message(line);
  else error_lines.push(line);
}

function draw_text_screen(cursor, cursor_on) {
  context.fillStyle = '#000';
  context.fillRect(0, 0, canvas.width, canvas.height);
  if (!cursor_on) return;
  context.fillStyle = '#aaa';
  context.fillRect(cursor.column * text_screen.cell_width,
    cursor.row * text_screen.cell_height + text_screen.cursor_top,
    text_screen.cell_width - 1, text_screen.cursor_rows);
}

function set_mode(mode, cursor_column = 0, cursor_row = 0) {
  clearInterval(cursor_timer);
  status.mode = mode;
  if (mode === graphics_mode) {
    canvas.width = 320;
    canvas.height = 200;
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
    return;
  }
  canvas.width = text_screen.width;
  canvas.height = text_screen.height;
  const cursor = { column: cursor_column, row: cursor_row };
  let cursor_on = true;
  draw_text_screen(cursor, cursor_on);
  cursor_timer = setInterval(() => draw_text_screen(cursor, (cursor_on = !cursor_on)), cursor_blink_ms);
}

// The handlers that the module's front end calls (src/web/page_front_end.cpp).
const page = {
  mode_set: set_mode,
  refresh(rgba, start_address) {
    context.putImageData(new ImageData(rgba, 320, 200), 0, 0);
    status.refreshes++;
    // Every demo frame shows a new page, so a new start address begins a frame.
    if (start_address !== last_start_address) {
      status.frames++;
      status.frame_time = performance.now();
    }
    last_start_address = start_address;
  },
  next_keystroke: () => (keystrokes.length ? keystrokes.shift() : -1),
  exit(code) {
    if (code === 0) status.state = 'ended';
    else fail();
  },
};

function start_run() {
  set_mode(text_mode);
  keystrokes = [];
  error_lines = [];
  last_start_address = -1;
  Object.assign(status, { runs: status.runs + 1, state: 'running', refreshes: 0, frames: 0, frame_time: 0 });
  createQuor({
    quor_page: page,
    // The demo reads Quor.inf from its current directory, as on the PC.
    preRun: [(module) => resource_file && module.FS.writeFile('Quor.inf', resource_file)],
    // Only what the program itself writes: not the loader's notes on how it got the wasm.
    onRuntimeInitialized: () => (error_lines = []),
    print: (line) => console.log(line),
    printErr: write_error,
    onAbort: () => fail(),
  }).catch((error) => fail(`quor: ${error}`));
}

window.addEventListener('resize', fit);

window.addEventListener('keydown', (event) => {
  const keystroke = bios_keystroke(event);
  if (keystroke === null) return;
  // Keep the browser's shortcuts; every other keystroke belongs to the PC.
  if (!event.ctrlKey && !event.metaKey) event.preventDefault();
  if (status.state === 'running') keystrokes.push(keystroke);
  else if (status.state === 'ended' && !event.repeat) start_run();
});

canvas.addEventListener('click', () => {
  if (status.state === 'ended') start_run();
});

fit();
canvas.focus();
if (location.protocol === 'file:') {
  show_message('This page reads Quor.inf from its web server: serve its folder over HTTP.');
} else {
  const response = await fetch('Quor.inf', { cache: 'no-cache' }).catch(() => null);
  if (response?.ok) resource_file = new Uint8Array(await response.arrayBuffer());
  start_run();
}
