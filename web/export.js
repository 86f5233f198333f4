// The export panel, for the player page and the studio: the picture shown as a PNG (as the
// window's screenshot); a GIF of a range of frames, byte for byte what quor --record makes of the
// same file; and a WebM (VP9) or MP4 (H.264) video of them through the browser's encoder, where it
// has one. GIFs and videos are made in a worker (export_worker.js) on a module of their own, with
// their progress and a way to cancel, while the page's demo plays on. Besides: the player as a
// page of its own in one file (standalone.js), and the code that embeds the player in another
// page with the demo in its link.
import { largest_frame, recording_takes } from './demo_rules.js';
import { download } from './download.js';

// The kinds offered, each with the default size and what its sizes must be.
// A video's codec is asked of the browser as WebCodecs names it.
const kinds = {
  gif: { label: 'GIF', exact: true, size: '320x200', ranged: true, extension: 'gif' },
  png: { label: 'PNG of the picture shown', exact: true, size: '320x200', ranged: false },
  webm: { label: 'WebM video (VP9)', exact: false, size: '1280x960', ranged: true, extension: 'webm', codec: 'vp09.00.40.08', name: 'WebM (VP9)' },
  mp4: { label: 'MP4 video (H.264)', exact: false, size: '1280x960', ranged: true, extension: 'mp4', codec: 'avc1.640028', name: 'MP4 (H.264)' },
  page: { label: 'Web page of its own (one .html file)', exact: true, size: '', ranged: false },
};
const suggested_sizes = {
  exact: ['320x200', '640x400', '960x600', '1280x800', '1600x1200'],
  lossy: ['640x480', '960x720', '1280x960', '1440x1080', '1920x1440'],
};
const size_rules = {
  exact: 'keeps every pixel exact, so its size is a whole multiple of 320x200 per side, as 640x400 or 1600x1200',
  lossy: 'has even sides, from 2x2 up to 7680x4320, as 1280x960 (4:3)',
};

// Whether the browser's encoder takes the codec at the kind's default size.
async function can_encode(kind) {
  if (typeof VideoEncoder === 'undefined') return false;
  const [width, height] = kind.size.split('x').map(Number);
  try {
    return (await VideoEncoder.isConfigSupported({ codec: kind.codec, width, height, framerate: 35 })).supported === true;
  } catch {
    return false;
  }
}

function element(tag, properties = {}, ...children) {
  const e = Object.assign(document.createElement(tag), properties);
  e.append(...children);
  return e;
}

function labelled(text, control) {
  return element('label', {}, `${text} `, control);
}

function parse_size(text) {
  const match = /^\s*(\d+)\s*x\s*(\d+)\s*$/i.exec(text);
  return match ? { width: Number(match[1]), height: Number(match[2]) } : null;
}

const padded = (n) => String(n).padStart(5, '0');

export class ExportPanel {
  // demo(): what an export carries, { bytes, note, fragment } (or a promise of it): the file
  // playing or, in the studio, the last one that built, with a line that says so when the
  // sources have a mistake; fragment: the share link's part after # that holds it, empty for the
  // Quor.inf beside the player.
  constructor(container, { player, timeline, demo }) {
    this.player = player;
    this.timeline = timeline;
    this.demo = demo;
    this.worker = null;
    this.starting = false;
    this.range_chosen = false;
    // What the tests look at.
    this.status = window.quor_export = { state: 'idle', done: 0, total: 0, name: null, bytes: 0 };

    this.kind = element('select', { className: 'kind' },
      ...Object.entries(kinds).map(([value, kind]) => element('option', { value, textContent: kind.label })));
    this.kind.addEventListener('change', () => this.kind_changed());
    const sizes = (this.sizes = element('datalist', { id: `${container.id}-sizes` }));
    this.size = element('input', { className: 'size', value: kinds.gif.size, size: 9, spellcheck: false });
    this.size.setAttribute('list', sizes.id);
    this.from = element('input', { type: 'number', className: 'from', min: 1, value: 1 });
    this.to = element('input', { type: 'number', className: 'to', min: 1, value: 1 });
    for (const input of [this.from, this.to]) input.addEventListener('input', () => (this.range_chosen = true));
    const shown = () => Math.max(1, player.status.frames);
    const from_here = element('button', { type: 'button', textContent: 'From the frame shown' });
    from_here.addEventListener('click', () => this.choose(shown(), Math.max(shown(), Number(this.to.value))));
    const to_here = element('button', { type: 'button', textContent: 'To the frame shown' });
    to_here.addEventListener('click', () => this.choose(Math.min(shown(), Number(this.from.value)), shown()));
    const whole = element('button', { type: 'button', textContent: 'Whole pass' });
    whole.addEventListener('click', () => {
      this.range_chosen = false;
      this.follow_pass();
    });
    this.range = element('span', { className: 'range' },
      labelled('Frames', this.from), labelled('to', this.to), from_here, to_here, whole);
    this.go = element('button', { type: 'button', className: 'go', textContent: 'Export' });
    this.go.addEventListener('click', () => this.start());
    this.cancel_button = element('button', { type: 'button', className: 'cancel', textContent: 'Cancel', hidden: true });
    this.cancel_button.addEventListener('click', () => this.cancel());
    this.bar = element('progress', { hidden: true, max: 1, value: 0 });
    this.progress_text = element('span', { className: 'progress-text' });
    this.progress_text.setAttribute('role', 'status');
    this.message = element('div', { className: 'export-message' });
    this.message.setAttribute('role', 'alert');

    const embed_button = element('button', { type: 'button', className: 'embed-code', textContent: 'Embed code' });
    embed_button.addEventListener('click', () => this.show_embed_code());
    this.embed_code = element('textarea', { className: 'embed', readOnly: true, rows: 3, hidden: true, spellcheck: false });
    this.embed_code.setAttribute('aria-label', 'Code that embeds the player, with this demo, in another page');

    const panel = element('div', { className: 'export-panel' },
      labelled('Kind', this.kind), labelled('Size', this.size), sizes, this.range,
      element('span', { className: 'actions' }, this.go, this.cancel_button, this.bar, this.progress_text, embed_button),
      this.embed_code, this.message);
    const details = element('details', { className: 'export' }, element('summary', { textContent: 'Export…' }), panel);
    container.replaceChildren(details);
    setInterval(() => this.follow_pass(), 500);
    this.follow_pass();
    this.kind_changed();
    this.offer_videos();
  }

  // Videos only where the browser encodes them; one line says which it cannot.
  async offer_videos() {
    const missing = [];
    for (const option of this.kind.options) {
      const kind = kinds[option.value];
      if (!kind.codec || (await can_encode(kind))) continue;
      option.disabled = true;
      missing.push(kind.name);
    }
    this.status.videos = [...this.kind.options].filter((o) => kinds[o.value].codec && !o.disabled).map((o) => o.value);
    if (missing.length) this.say(`This browser cannot encode ${missing.join(' or ')} video; the other kinds are offered.`);
  }

  choose(from, to) {
    this.range_chosen = true;
    this.from.value = from;
    this.to.value = to;
  }

  // The whole pass until the user picks frames.
  follow_pass() {
    if (this.range_chosen || !this.timeline.pass) return;
    this.from.value = 1;
    this.to.value = this.timeline.pass;
  }

  kind_changed() {
    const kind = kinds[this.kind.value];
    this.size.value = kind.size;
    this.sizes.replaceChildren(...suggested_sizes[kind.exact ? 'exact' : 'lossy'].map((value) => element('option', { value })));
    this.size.disabled = !kind.ranged;
    this.range.hidden = !kind.ranged;
  }

  say(text) {
    this.message.textContent = text;
  }

  // A second click while the first is still asking for its demo would start a second export,
  // which Cancel would not reach.
  async start() {
    if (this.worker || this.starting) return;
    this.starting = true;
    try {
      await this.start_one();
    } finally {
      this.starting = false;
    }
  }

  async start_one() {
    this.say('');
    const { bytes, note } = await this.demo();
    if (!bytes) {
      this.say('There is no demo to export yet.');
      return;
    }
    if (this.kind.value === 'png') {
      await this.export_png(note);
      return;
    }
    if (this.kind.value === 'page') {
      // Its maker is loaded when first used.
      const { standalone_page } = await import('./standalone.js');
      const page = await standalone_page(bytes);
      if (note) this.say(note);
      Object.assign(this.status, { state: 'done', name: 'quor.html', bytes: page.size });
      download(page, 'quor.html');
      return;
    }
    const kind = kinds[this.kind.value];
    const size = parse_size(this.size.value);
    if (!size || !(await recording_takes(size.width, size.height, kind.exact))) {
      const rule = size_rules[kind.exact ? 'exact' : 'lossy'];
      this.say(`${this.size.value.trim() || 'The size'}: a ${kind.name ?? kind.label} ${rule}.`);
      return;
    }
    const from = Math.floor(Number(this.from.value));
    const to = Math.floor(Number(this.to.value));
    const last = await largest_frame();
    if (!(from >= 1 && to >= from && to <= last)) {
      this.say(`Frames ${this.from.value} to ${this.to.value}: the first is 1 or more, the last no earlier and at most ${last}.`);
      return;
    }
    if (note) this.say(note);
    this.run_worker({ kind: this.kind.value, file: bytes, from, to, ...size }, `quor-${from}-${to}.${kind.extension}`);
  }

  async export_png(note) {
    const shot = await this.player.png();
    if (!shot) {
      this.say('There is no picture of the demo on the screen to export.');
      return;
    }
    if (note) this.say(note);
    const name = `quor-frame-${padded(shot.frame)}.png`;
    Object.assign(this.status, { state: 'done', name, bytes: shot.bytes.length });
    download(new Blob([shot.bytes], { type: 'image/png' }), name);
  }

  // An <iframe> of the player with the demo in its link, in the box and on the clipboard.
  async show_embed_code() {
    const { fragment, note } = await this.demo();
    const link = new URL(`index.html?embed${fragment ? `#${fragment}` : ''}`, location.href);
    const code = `<iframe src="${link.href.replaceAll('"', '%22')}" width="640" height="480" title="Quor" ` +
      'style="border: 0" allow="fullscreen" allowfullscreen></iframe>';
    this.embed_code.value = code;
    this.embed_code.hidden = false;
    this.embed_code.select();
    await navigator.clipboard?.writeText(code).catch(() => {});
    this.say(note ?? 'The embed code is in the box (and copied).');
  }

  run_worker(job, name) {
    const worker = (this.worker = new Worker('export_worker.js'));
    const started = performance.now();
    Object.assign(this.status, { state: 'running', done: 0, total: 0, name: null, bytes: 0 });
    this.busy(true);
    this.progress_text.textContent = 'starting…';
    const end = (state, text) => {
      worker.terminate();
      if (this.worker === worker) this.worker = null;
      this.status.state = state;
      this.busy(false);
      this.progress_text.textContent = text;
    };
    worker.onmessage = ({ data }) => {
      if (data.progress) {
        const { done, total } = data.progress;
        Object.assign(this.status, { done, total });
        this.bar.value = done / total;
        const left = done > 0 ? ((performance.now() - started) * (total - done)) / done / 1000 : NaN;
        // A GIF counts each picture twice: once for its colours, once for its image.
        const gif = job.kind === 'gif';
        const pictures = gif ? total / 2 : total;
        const phase = !gif ? `${done}` : done < pictures ? `colours: ${done}` : `images: ${done - pictures}`;
        this.progress_text.textContent = `${phase} of ${pictures} pictures` +
          (Number.isFinite(left) ? `, about ${Math.ceil(left)} s left` : '');
      } else if (data.done) {
        Object.assign(this.status, { name, bytes: data.done.size });
        end('done', `${name}: ${data.done.size} bytes in ${((performance.now() - started) / 1000).toFixed(1)} s`);
        download(data.done, name);
      } else {
        end('failed', '');
        this.say(data.error);
      }
    };
    worker.onerror = (event) => {
      event.preventDefault();
      end('failed', '');
      this.say(`quor: ${event.message || 'the export could not start'}`);
    };
    worker.postMessage(job);
  }

  cancel() {
    if (!this.worker) return;
    this.worker.terminate();
    this.worker = null;
    this.status.state = 'cancelled';
    this.busy(false);
    this.progress_text.textContent = 'cancelled';
  }

  busy(running) {
    this.go.disabled = running;
    this.cancel_button.hidden = !running;
    this.bar.hidden = !running;
  }
}
