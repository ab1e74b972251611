// SPDX-License-Identifier: GPL-3.0-or-later
// The game's sound output, on the browser's audio thread. The game mixes on the page's main
// thread once a frame, a little ahead of what plays, and posts each piece here with the frame of
// its own clock (the rate it mixes at, counted like the context's frames) at which it starts;
// this plays every frame at its time. What comes too late is dropped and a gap is silence, so
// the sound never drifts from the clock, however the main thread is held up.
'use strict';

// Frames of the game's clock kept ahead: far more than the page keeps in flight.
const RING = 16384;

class ZindaraOutput extends AudioWorkletProcessor {
  constructor(options) {
    super();
    // Game frames per output frame: 1 where the browser runs the context at the game's rate.
    this.step = options.processorOptions.rate / sampleRate;
    this.left = new Float32Array(RING);
    this.right = new Float32Array(RING);
    this.played = -1; // the first game frame not yet played
    this.port.onmessage = (event) => this.take(event.data.at, event.data.samples);
  }

  // Interleaved 16-bit stereo frames from game frame `at` on.
  take(at, samples) {
    const first = this.played < 0 ? at : this.played;
    const frames = samples.length >> 1;
    for (let i = Math.max(0, first - at); i < frames; i++) {
      const f = at + i;
      if (f >= first + RING) {
        break;
      }
      const k = f % RING;
      this.left[k] = samples[2 * i] / 32768;
      this.right[k] = samples[2 * i + 1] / 32768;
    }
  }

  process(inputs, outputs) {
    const out = outputs[0];
    const left = out[0];
    const right = out.length > 1 ? out[1] : out[0];
    const n = left.length;
    const start = currentFrame * this.step;
    if (this.played < 0) {
      this.played = Math.floor(start);
    }
    // Frames the clock passed without playing them (none while the context runs) are stale.
    this.clear(this.played, Math.floor(start));
    if (this.step === 1) {
      for (let i = 0; i < n; i++) {
        const k = (start + i) % RING;
        left[i] = this.left[k];
        right[i] = this.right[k];
      }
      this.clear(start, start + n);
      return true;
    }
    // Another rate: linear between the two game frames around each output frame.
    for (let i = 0; i < n; i++) {
      const p = start + i * this.step;
      const f = Math.floor(p);
      const t = p - f;
      const a = f % RING;
      const b = (f + 1) % RING;
      left[i] = this.left[a] + (this.left[b] - this.left[a]) * t;
      right[i] = this.right[a] + (this.right[b] - this.right[a]) * t;
    }
    this.clear(this.played, Math.floor(start + n * this.step));
    return true;
  }

  // Game frames [from, to) are played: their slots go silent for the frames RING later.
  clear(from, to) {
    if (to <= from) {
      return;
    }
    if (to - from >= RING) {
      this.left.fill(0);
      this.right.fill(0);
    } else {
      for (let f = from; f < to; f++) {
        this.left[f % RING] = 0;
        this.right[f % RING] = 0;
      }
    }
    this.played = to;
  }
}

registerProcessor('zindara-output', ZindaraOutput);
