// What the page shares with the C++, asked of the demo's own module (src/web/page_rules.cpp)
// instead of copied: an instance of it that never runs the demo answers at any time, also
// between runs.
import { create_demo } from './demo_module.js';

// Null until the instance answers, and for good when the module cannot be had: nothing plays
// then, and the run says why.
let rules = null;

// Resolves once the rules can be asked (or never will be).
export const demo_rules_ready = new Promise((resolve, reject) => {
  create_demo({ noInitialRun: true }, reject).then(resolve, reject);
}).then((module) => {
  rules = module;
}, (error) => console.error(`quor: ${error}`));

// The keystroke the keyboard BIOS buffers for the key named code (a KeyboardEvent.code) with
// these modifiers held and locks on, or null for none.
export function keystroke_of(code, { shift, ctrl, alt, caps_lock, num_lock }) {
  if (!rules) return null;
  const keystroke = rules.ccall('quor_keystroke', 'number',
    ['string', 'number', 'number', 'number', 'number', 'number'],
    [code, +shift, +ctrl, +alt, +caps_lock, +num_lock]);
  return keystroke < 0 ? null : keystroke;
}

// How many bytes of a resource file the demo's check reads: the longest playable file and one
// byte more, so that a huge dropped file is never read whole (nor at all without the module).
export async function resource_read_limit() {
  await demo_rules_ready;
  return rules ? rules._quor_resource_read_limit() : 0;
}

// The frames of one pass of the crawl over a resource file of this many bytes.
export async function one_pass(bytes) {
  await demo_rules_ready;
  return rules ? rules._quor_one_pass(bytes) : 0;
}

// The module takes 32-bit whole numbers: a larger one would come to it as another number.
const whole_32 = (n) => Number.isInteger(n) && (n | 0) === n;

// The last frame the timeline goes to and an export ends after.
export async function largest_frame() {
  await demo_rules_ready;
  return rules ? rules._quor_largest_frame() : 0;
}

// Whether a recording takes pictures of width x height: exact (a GIF) or a video.
export async function recording_takes(width, height, exact) {
  await demo_rules_ready;
  if (!whole_32(width) || !whole_32(height)) return false;
  return Boolean(rules?._quor_recording_takes(width, height, +exact));
}

// The keystroke that a tap puts into the buffer: the one a recording's end puts there.
export function end_keystroke() {
  return rules ? rules._quor_end_keystroke() : null;
}
