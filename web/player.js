// The demo on a canvas, for the player page and the studio: runs a Quor.inf in a fresh
// instance of the module, feeds it keys and the timeline's commands (src/web/playback.cpp),
// shows the text screen it leaves, and starts another run on a click or key. A new file
// replaces the run in progress at once.
import { create_demo } from './demo_module.js';
import { demo_rules_ready, end_keystroke } from './demo_rules.js';
import { bios_keystroke } from './keystroke.js';

const text_mode = 0x03;
const graphics_mode = 0x13;
// The text screen: 80x25 cells of 9x16 pixels, blank after the mode set; the cursor on rows
// 13 and 14 of its cell, light grey (attribute 07h), blinking every 16 refreshes.
const text_screen = { width: 720, height: 400, cell_width: 9, cell_height: 16, cursor_top: 13, cursor_rows: 2 };
const cursor_blink_ms = (16 * 1000) / 70.086;

// Keys the browser keeps, which never reach the PC (as the window keeps Alt+Enter): F11 is its
// full screen.
const browser_keys = new Set(['F11']);

export class Player {
  // canvas: where the demo shows; message: where a failed run's lines go; hint: shown under
  // the text screen's cursor once the demo has ended.
  constructor({ canvas, message, hint }) {
    this.canvas = canvas;
    this.message = message;
    this.hint = hint;
    this.context = canvas.getContext('2d', { alpha: false });
    // What the tests and a curious reader can see of the run in progress.
    // frames: the frame ends before the refresh shown; refreshes: its number since the mode set,
    // as a recording counts them; seeking: on the way to a frame asked for; seek_time: how long
    // the last one took to show.
    // inspector: whether it is open, and how often it was drawn, with its lines of text and the
    // names of the views it keeps as PNGs.
    this.status = {
      runs: 0, state: 'idle', mode: text_mode, refreshes: 0, frames: 0, frame_time: 0, first_refresh_time: 0,
      paused: false, seeking: false, seek_time: 0, inspector: { open: false, draws: 0, registers: '', facts: '', views: [] },
    };
    // Hear each drawing of the inspector's panel, (rgba, width, height), and the names of its views.
    this.on_inspector = null;
    this.on_inspector_views = null;
    this.file = null;
    this.file_name = null;
    this.run = null;
    this.cursor_timer = 0;
    this.watchers = [];
    // Whether runs play in the module with the inspector: once it has been opened.
    this.with_inspector = false;
  }

  // Calls back whenever what the player shows may have changed: a refresh drawn, a pause, a run
  // started or ended.
  watch(callback) {
    this.watchers.push(callback);
  }

  changed() {
    for (const callback of this.watchers) callback();
  }

  // Plays bytes (a Quor.inf) from frame 1, or racing unseen to from_frame first; paused, it
  // shows that frame and holds. name is what its mistakes call the file.
  play(bytes, { from_frame = 0, name = 'Quor.inf' } = {}) {
    this.file = bytes;
    this.file_name = name;
    this.start_run(from_frame);
  }

  // The timeline: each a command that the run takes as it next waits on the clock.
  command(kind, frame = 0, more = {}) {
    if (this.status.state !== 'running') return;
    if (kind === 'seek' || kind === 'step-frame') {
      this.run.seek = { asked: performance.now(), frame: kind === 'seek' ? frame : null };
      this.status.seeking = true;
    }
    this.run.commands.push({ kind, frame, ...more });
  }

  // The inspector (src/web/inspector_view.cpp): drawn by the run only while open, from this run
  // on and in every run after. First opened, the run goes on in the module that has it, from
  // the frame shown (a run is the same run in either module).
  inspect(open) {
    this.status.inspector.open = open;
    if (open && !this.with_inspector) {
      this.with_inspector = true;
      if (this.status.state === 'running') this.start_run(Math.max(1, this.status.frames));
      return;
    }
    this.command('inspect', open ? 1 : 0);
  }

  // The pointer over the inspector's panel, in its pixels; null: off it.
  point(where) {
    if (this.status.inspector.open) this.command('point', where ? where.x : -1, { y: where ? where.y : 0 });
  }

  // A view of the inspector as a PNG ('virtual-screen', 'plane-0'..'plane-3', 'palette',
  // 'panel'): its bytes, or null when no run shows it.
  inspector_png(view) {
    if (this.status.state !== 'running' || !this.status.inspector.open) return Promise.resolve(null);
    return new Promise((resolve) => {
      this.run.inspector_png_wanted.push(resolve);
      this.run.commands.push({ kind: 'inspect-png', view });
    });
  }

  pause(paused) {
    this.status.paused = paused;
    this.command(paused ? 'pause' : 'play');
    this.changed();
  }

  // The picture of frame n; after the end, a run that races there.
  seek(frame) {
    if (this.status.state === 'running') this.command('seek', frame);
    else if (this.file && this.status.state === 'ended') this.start_run(frame);
  }

  step_frame(delta) {
    this.pause(true);
    this.command('step-frame', delta);
  }

  step_refresh() {
    this.pause(true);
    this.command('step-refresh');
  }

  restart() {
    if (this.status.state === 'running') this.seek(1);
    else if (this.file) this.start_run(0);
  }

  // The refresh shown as a PNG, as the window's screenshot makes it: { bytes, frame }, or null
  // when no run shows one.
  png() {
    if (this.status.state !== 'running' || this.status.mode !== graphics_mode) return Promise.resolve(null);
    return new Promise((resolve) => {
      this.run.png_wanted.push(resolve);
      this.run.commands.push({ kind: 'png' });
    });
  }

  // A keydown for the demo: buffered while it runs, a fresh run once it has ended. True when
  // the key was the PC's.
  key(event) {
    if (browser_keys.has(event.code)) return false;
    const keystroke = bios_keystroke(event);
    if (keystroke === null) return false;
    if (this.status.state === 'running') this.run.keystrokes.push(keystroke);
    else if (this.status.state === 'ended' && !event.repeat) this.start_run(0);
    return true;
  }

  click() {
    if (this.status.state === 'ended') this.start_run(0);
  }

  // A tap on a touch screen, which has no keys: what a key does, ending the run or starting
  // another.
  tap() {
    const keystroke = end_keystroke();
    if (this.status.state === 'running' && keystroke !== null) this.run.keystrokes.push(keystroke);
    else this.click();
  }

  show_message(text) {
    this.message.textContent += text + '\n';
    this.message.hidden = false;
    this.canvas.hidden = true;
  }

  clear_message() {
    this.message.textContent = '';
    this.message.hidden = true;
    this.canvas.hidden = false;
  }

  // A run that fails shows its stderr in place of the screen, as the terminal would.
  fail(run, ...lines) {
    if (run !== this.run) return;
    clearInterval(this.cursor_timer);
    this.status.state = 'failed';
    for (const line of [...run.error_lines, ...lines]) this.show_message(line);
    run.error_lines = [];
  }

  draw_text_screen(cursor, cursor_on) {
    const { context, canvas } = this;
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
    if (!cursor_on) return;
    context.fillStyle = '#aaa';
    context.fillRect(cursor.column * text_screen.cell_width,
      cursor.row * text_screen.cell_height + text_screen.cursor_top,
      text_screen.cell_width - 1, text_screen.cursor_rows);
  }

  set_mode(mode, cursor_column = 0, cursor_row = 0) {
    clearInterval(this.cursor_timer);
    this.status.mode = mode;
    const { canvas, context } = this;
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
    this.draw_text_screen(cursor, cursor_on);
    this.cursor_timer = setInterval(() => this.draw_text_screen(cursor, (cursor_on = !cursor_on)), cursor_blink_ms);
    // Placed in text-screen cells, so it follows the canvas at any size.
    this.hint.style.top = `${((cursor_row + 1) * text_screen.cell_height * 100) / text_screen.height}%`;
    this.hint.style.left = `${(cursor_column * text_screen.cell_width * 100) / text_screen.width}%`;
  }

  start_run(from_frame) {
    // The run before ends at its next call into the page: 'unwind' is how the module's
    // runtime lets a program go quietly.
    if (this.run) {
      this.run.stale = true;
      for (const resolve of [...this.run.png_wanted.splice(0), ...this.run.inspector_png_wanted.splice(0)]) resolve(null);
    }
    const run = {
      stale: false, keystrokes: [], commands: [], error_lines: [], seek: null, png_wanted: [], inspector_png_wanted: [],
    };
    if (this.status.paused) run.commands.push({ kind: 'pause' });
    if (this.status.inspector.open) run.commands.push({ kind: 'inspect', frame: 1 });
    if (from_frame > 0) run.commands.push({ kind: 'seek', frame: from_frame });
    this.run = run;
    this.clear_message();
    this.hint.hidden = true;
    this.set_mode(text_mode);
    Object.assign(this.status, {
      runs: this.status.runs + 1, state: 'running', refreshes: 0, frames: 0, frame_time: 0, first_refresh_time: 0,
      seeking: from_frame > 0,
    });
    if (from_frame > 0) run.seek = { asked: performance.now(), frame: from_frame };
    this.changed();
    const status = this.status;
    const player = this;
    const live = () => {
      if (run.stale) throw 'unwind';
    };
    // The handlers that the module's front end calls (src/web/page_front_end.cpp).
    const page = {
      mode_set(mode, column, row) {
        live();
        player.set_mode(mode, column, row);
      },
      refresh(rgba, start_address, frame, number) {
        live();
        const now = performance.now();
        if (frame !== status.frames) status.frame_time = now;
        status.frames = frame;
        status.refreshes = number;
        player.context.putImageData(new ImageData(rgba, 320, 200), 0, 0);
        if (!status.first_refresh_time) status.first_refresh_time = now;
        // Nothing shows on the way to a frame asked for: the first refresh after is that frame's.
        if (run.seek && (run.seek.frame === null || run.seek.frame === frame)) {
          status.seek_time = now - run.seek.asked;
          status.seeking = false;
          run.seek = null;
        }
        player.changed();
      },
      next_keystroke() {
        live();
        return run.keystrokes.length ? run.keystrokes.shift() : -1;
      },
      take_command() {
        live();
        return run.commands.shift() ?? null;
      },
      png(bytes, frame) {
        run.png_wanted.shift()?.({ bytes, frame });
      },
      inspector(rgba, width, height, registers, facts) {
        live();
        Object.assign(status.inspector, { draws: status.inspector.draws + 1, registers, facts });
        player.on_inspector?.(rgba, width, height);
      },
      inspector_views(names) {
        status.inspector.views = names;
        player.on_inspector_views?.(names);
      },
      inspector_png(bytes) {
        run.inspector_png_wanted.shift()?.(bytes.length ? bytes : null);
      },
      exit(code) {
        for (const resolve of [...run.png_wanted.splice(0), ...run.inspector_png_wanted.splice(0)]) resolve(null);
        if (run.stale) return;
        if (code === 0) {
          status.state = 'ended';
          player.hint.hidden = false;
        } else {
          player.fail(run);
        }
        player.changed();
      },
    };
    const file = this.file;
    const file_name = this.file_name;
    const failed = (error) => player.fail(run, `quor: ${error}`);
    const kind = this.with_inspector ? 'inspect' : 'demo';
    // Started once the rules answer, so that every key from the demo's first frame on is asked.
    demo_rules_ready.then(() => {
      if (run.stale) return;
      create_demo({
        quor_page: page,
        // The demo reads Quor.inf from its current directory, as on the PC; its one argument is
        // only the name its line of a mistake gives.
        preRun: [(module) => file && module.FS.writeFile('Quor.inf', file)],
        arguments: [file_name],
        // Only what the program itself writes: not the loader's notes on how it got the wasm.
        onRuntimeInitialized: () => (run.error_lines = []),
        print: (line) => console.log(line),
        printErr: (line) => {
          if (run.stale) return;
          console.error(line);
          if (status.state === 'failed') player.show_message(line);
          else run.error_lines.push(line);
        },
        onAbort: () => player.fail(run),
      }, failed, kind).catch(failed);
    });
  }
}

// The smallest the stage is drawn, in CSS pixels: the PC's 320x200 shown at 4:3.
const least_width = 320;

// The largest 4:3 box that fits width x height CSS pixels, in whole device pixels, but never
// under least_width wide (the page scrolls instead).
export function fit_canvas(canvas, width, height) {
  const ratio = window.devicePixelRatio || 1;
  const w = Math.floor(Math.max(least_width, Math.min(width, (height * 4) / 3)) * ratio);
  const h = Math.floor((w * 3) / 4);
  canvas.style.width = `${w / ratio}px`;
  canvas.style.height = `${h / ratio}px`;
}
