// The inspector, for the player page and the studio: the PC's video memory, planes, DAC and
// registers beside the stage, as the run draws them (src/inspect/panel.h): live while the demo
// plays, the held frame while it is paused or stepped. Closed, the run draws nothing for it;
// until it is first opened the page has not even loaded its module (demo_module.js).
// The pointer over the panel shows what lies under it; each view can be kept as a PNG.
import { inspector_available } from './demo_module.js';
import { download } from './download.js';

// The key that opens and closes it when the stage has the keyboard; the demo never gets it.
export const inspector_key_text = 'I opens and closes the inspector';

// A view's name as the C++ gives it ('virtual-screen', 'plane-0', ...), as the list shows it.
const label_of = (name) => name.replace('-', ' ');

export class InspectorPanel {
  // container: where the panel opens, among the controls; its button goes before it.
  constructor(container, player) {
    this.player = player;
    // A page of its own holds the demo's module alone.
    this.available = inspector_available();
    container.hidden = true;
    if (!this.available) return;
    this.button = Object.assign(document.createElement('button'), {
      type: 'button', textContent: 'Inspector', title: 'Inspector (I): the PC\'s memory, planes, DAC and registers',
    });
    this.button.setAttribute('aria-pressed', 'false');
    this.button.addEventListener('click', () => this.toggle());
    container.before(this.button);

    container.classList.add('inspector');
    this.container = container;
    // The latest drawing only, once per frame of the browser's.
    this.pending = null;
    player.on_inspector = (rgba, width, height) => {
      if (!this.pending) requestAnimationFrame(() => this.paint());
      this.pending = { rgba, width, height };
    };
  }

  // Made each time it opens and taken away when it closes: closed, the page holds nothing of it.
  mount() {
    const { player } = this;
    // Sized by its first drawing, which the C++ lays out.
    this.canvas = Object.assign(document.createElement('canvas'), { width: 0, height: 0, className: 'inspector-panel' });
    this.canvas.setAttribute('role', 'img');
    this.canvas.setAttribute('aria-label', 'The inspector: virtual screen, planes, DAC and registers');
    this.context = this.canvas.getContext('2d', { alpha: false });
    this.text = Object.assign(document.createElement('pre'), { className: 'inspector-text' });
    this.text.setAttribute('aria-live', 'polite');
    const view = document.createElement('select');
    view.setAttribute('aria-label', 'View to keep as PNG');
    // The run names them (src/inspect/panel.h) once it has the inspector.
    const list = (names) => view.replaceChildren(...names.map((name) => new Option(label_of(name), name)));
    list(player.status.inspector.views);
    player.on_inspector_views = list;
    const save = Object.assign(document.createElement('button'), { type: 'button', textContent: 'PNG' });
    save.title = 'The view chosen as a PNG: the panel as shown, or the view\'s own pixels and palette';
    save.addEventListener('click', () => this.save(view.value));
    const tour = Object.assign(document.createElement('a'), { href: 'docs/how-the-demo-draws.md', textContent: 'how the demo draws', target: '_blank' });
    const bar = Object.assign(document.createElement('div'), { className: 'inspector-bar' });
    bar.append(view, save, tour);
    this.container.replaceChildren(bar, this.canvas, this.text);
    let pointed = null;
    const point = (where) => {
      if (pointed === null) requestAnimationFrame(() => {
        player.point(pointed === 'off' ? null : pointed);
        pointed = null;
      });
      pointed = where;
    };
    this.canvas.addEventListener('pointermove', (event) => {
      const scale = this.canvas.width / this.canvas.clientWidth;
      point({ x: Math.floor(event.offsetX * scale), y: Math.floor(event.offsetY * scale) });
    });
    this.canvas.addEventListener('pointerleave', () => point('off'));
  }

  get open() {
    return this.player.status.inspector.open;
  }

  toggle() {
    const open = !this.open;
    this.player.inspect(open);
    if (open) this.mount();
    else this.container.replaceChildren();
    this.container.hidden = !open;
    this.button.setAttribute('aria-pressed', String(open));
  }

  // A keydown on the stage: true when the inspector took it.
  key(event) {
    if (!this.available || event.code !== 'KeyI' || event.ctrlKey || event.altKey || event.metaKey || event.shiftKey) return false;
    if (!event.repeat) this.toggle();
    return true;
  }

  paint() {
    const { rgba, width, height } = this.pending;
    this.pending = null;
    if (!this.open) return;
    if (this.canvas.width !== width || this.canvas.height !== height) Object.assign(this.canvas, { width, height });
    this.context.putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer), width, height), 0, 0);
    const { registers, facts } = this.player.status.inspector;
    this.text.textContent = facts ? `${facts}\n${registers}` : registers;
  }

  async save(view) {
    const bytes = await this.player.inspector_png(view);
    if (!bytes) return;
    const frame = Math.max(1, this.player.status.frames);
    download(new Blob([bytes], { type: 'image/png' }), `quor-${view}-frame-${frame}.png`);
  }
}
