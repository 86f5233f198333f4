// The timeline under the stage, for the player page and the studio: play and pause, restart,
// one frame back or on and one refresh on while paused, the frame shown (type one to go there)
// and a scrub bar over one pass of the crawl. The run goes to a frame at its next frame end,
// from its nearest snapshot (src/session/timeline.h), and shows exactly that frame's picture.
import { largest_frame, one_pass } from './demo_rules.js';
import { inspector_key_text } from './inspector.js';

// The keys the timeline takes from the stage; with the inspector's, the stage's list. Every
// other key still reaches the demo.
export const timeline_keys_text = 'Space pauses and plays, ← and → step a frame, Shift+→ a refresh, Home restarts';
const stage_keys_text = `${timeline_keys_text}, ${inspector_key_text}`;

// While the demo plays, the counter and the bar move on at most this often: each move repaints
// the controls, and at all 35 frames a second that was near a third of the page's processor
// time, for a number no one reads changing that fast. Paused or asked for a frame, they show it
// at once.
const playing_update_ms = 250;

// Icons as paths in a 16x16 box: drawn alike by every browser, whatever its fonts.
const icons = {
  play: 'M4 2.5 13.5 8 4 13.5z',
  pause: 'M3.5 3h3v10h-3zM9.5 3h3v10h-3z',
  restart: 'M2 3h2v10H2zM9 3 4 8l5 5zM15 3l-5 5 5 5z',
  back: 'M10.5 3 4 8l6.5 5zM11.5 3h2v10h-2z',
  on: 'M2.5 3h2v10h-2zM5.5 3 12 8l-6.5 5z',
  refresh: 'M6 4.5 10.5 8 6 11.5z',
  fullscreen: 'M2 2h4v2H4v2H2zM10 2h4v4h-2V4h-2zM2 10h2v2h2v2H2zM12 10h2v4h-4v-2h2z',
  'fullscreen-exit': 'M4 2h2v4H2V4h2zM10 2h2v2h2v2h-4zM2 10h4v4H4v-2H2zM10 10h4v2h-2v2h-2z',
};

export function set_icon(element, name) {
  element.innerHTML = `<svg viewBox="0 0 16 16" width="14" height="14" aria-hidden="true"><path fill="currentColor" d="${icons[name]}"/></svg>`;
}

export function button(icon, label, action) {
  const b = Object.assign(document.createElement('button'), { type: 'button', title: label });
  set_icon(b, icon);
  b.setAttribute('aria-label', label);
  b.addEventListener('click', action);
  return b;
}

export class Timeline {
  constructor(container, player) {
    this.player = player;
    this.pass = 0;
    this.file = null;
    // The stage says which of its keys the page takes.
    const stage_label = `${player.canvas.getAttribute('aria-label')}, but for the page's keys: ${stage_keys_text}`;
    player.canvas.setAttribute('aria-label', stage_label);
    player.canvas.title = stage_label;
    container.classList.add('timeline');
    container.setAttribute('role', 'group');
    container.setAttribute('aria-label', `Timeline (${timeline_keys_text})`);
    this.play_button = button('pause', 'Pause (Space)', () => this.toggle());
    this.play_button.classList.add('play');
    this.shown_paused = false;
    const restart = button('restart', 'Restart (Home)', () => player.restart());
    const back = button('back', 'One frame back (←)', () => player.step_frame(-1));
    const on = button('on', 'One frame on (→)', () => player.step_frame(1));
    const refresh = button('refresh', 'One refresh on (Shift+→)', () => player.step_refresh());
    this.scrub = Object.assign(document.createElement('input'), { type: 'range', min: 1, max: 1, value: 1, className: 'scrub' });
    this.scrub.setAttribute('aria-label', 'Frame, over one pass of the crawl');
    this.scrub.addEventListener('input', () => player.seek(Number(this.scrub.value)));
    this.frame = Object.assign(document.createElement('input'), { type: 'number', min: 1, value: 1, className: 'frame' });
    this.frame.setAttribute('aria-label', 'Frame shown; type one and press Enter to go to it');
    largest_frame().then((last) => (this.frame.max = last));
    this.frame.addEventListener('change', () => {
      const n = Math.floor(Number(this.frame.value));
      if (n >= 1 && n <= Number(this.frame.max)) player.seek(n);
    });
    // What was typed and not taken gives way to the frame shown.
    this.frame.addEventListener('blur', () => this.show_again());
    this.pass_text = Object.assign(document.createElement('span'), { className: 'pass' });
    container.replaceChildren(this.play_button, restart, back, on, refresh, this.scrub, this.frame, this.pass_text);
    this.shown_frame = 0;
    this.shown_at = -Infinity;
    this.later = 0;
    player.watch(() => this.show());
    this.show();
  }

  toggle() {
    this.player.pause(!this.player.status.paused);
  }

  // A keydown on the stage: true when the timeline took it.
  key(event) {
    if (event.ctrlKey || event.altKey || event.metaKey) return false;
    if (event.code === 'Space') {
      if (!event.repeat) this.toggle();
    } else if (event.code === 'ArrowRight') {
      if (event.shiftKey) this.player.step_refresh();
      else this.player.step_frame(1);
    } else if (event.code === 'ArrowLeft' && !event.shiftKey) {
      this.player.step_frame(-1);
    } else if (event.code === 'Home') {
      this.player.restart();
    } else {
      return false;
    }
    return true;
  }

  async learn_pass(file) {
    this.file = file;
    const pass = await one_pass(file.length);
    if (file !== this.file) return;
    this.pass = pass;
    this.scrub.max = pass;
    this.pass_text.textContent = `/ ${pass}`;
    this.show_again();
  }

  show_again() {
    this.shown_frame = 0;
    this.show();
  }

  show() {
    const { status, file } = this.player;
    if (file && file !== this.file) this.learn_pass(file);
    const paused = status.paused;
    if (paused !== this.shown_paused) {
      this.shown_paused = paused;
      set_icon(this.play_button, paused ? 'play' : 'pause');
      const label = paused ? 'Play (Space)' : 'Pause (Space)';
      this.play_button.title = label;
      this.play_button.setAttribute('aria-label', label);
    }
    const frame = Math.max(1, status.frames);
    if (frame === this.shown_frame) return;
    const wait = status.paused || status.seeking ? 0 : this.shown_at + playing_update_ms - performance.now();
    if (wait > 0) {
      this.later ||= setTimeout(() => {
        this.later = 0;
        this.show();
      }, wait);
      return;
    }
    clearTimeout(this.later);
    this.later = 0;
    this.shown_frame = frame;
    this.shown_at = performance.now();
    // Not while the user types a frame or drags the bar.
    if (document.activeElement !== this.frame) this.frame.value = frame;
    if (!this.scrub.matches(':active')) this.scrub.value = Math.min(frame, this.pass || 1);
  }
}
