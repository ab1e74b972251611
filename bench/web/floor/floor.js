// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of the game's page on an idle board, each on its own as the address asks, done as
// the page does them: `timer` a timer at the game's 30 frames a second, `canvas` a small part of
// a 240 x 320 canvas (the speaker button's size) changed on every other timer frame, `audio` an
// AudioContext at 22050 Hz and the page's output buffer playing silence through the page's own
// worklet (sound.js), and `post` the timer posting it 100 ms of samples ahead as the page does.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const FRAME_MS = 1000 / 30;
  const RATE = 22050;
  const LATENCY_SECONDS = 0.04; // as web/page.js
  const LEAD_SECONDS = 0.1;
  const PART = { x: 160, y: 272, w: 8, h: 14 };

  const canvas = document.getElementById('screen');
  const scale = Math.max(1, Math.floor(Math.min(innerWidth / 240, innerHeight / 320)));
  canvas.style.width = 240 * scale + 'px';
  canvas.style.height = 320 * scale + 'px';
  const context = canvas.getContext('2d', { alpha: false, desynchronized: true });
  const picture = new ImageData(240, 320);
  picture.data.fill(128);
  context.putImageData(picture, 0, 0);

  let audio = null;
  let output = null;
  let written = 0;
  let frame = 0;
  function tick() {
    frame++;
    if (params.has('canvas') && frame % 2 === 0) {
      for (let i = 0; i < picture.data.length; i += 4 * 240 + 4) {
        picture.data[i] ^= 0x40;
      }
      context.putImageData(picture, 0, 0, PART.x, PART.y, PART.w, PART.h);
    }
    if (output && params.has('post')) {
      const now = Math.floor(audio.currentTime * RATE);
      written = Math.max(written, now);
      const frames = now + Math.ceil(RATE * LEAD_SECONDS) - written;
      if (frames > 0) {
        const samples = new Int16Array(2 * frames);
        output.port.postMessage({ at: written, samples }, [samples.buffer]);
        written += frames;
      }
    }
    setTimeout(tick, FRAME_MS);
  }
  if (params.has('timer')) {
    setTimeout(tick, FRAME_MS);
  }

  window.floorReady = !params.has('audio');
  if (params.has('audio')) {
    audio = new AudioContext({ sampleRate: RATE, latencyHint: LATENCY_SECONDS });
    audio.audioWorklet.addModule('sound.js').then(() => {
      output = new AudioWorkletNode(audio, 'zindara-output', {
        numberOfInputs: 0, outputChannelCount: [2], processorOptions: { rate: RATE },
      });
      output.connect(audio.destination);
      return audio.resume();
    }).then(() => { window.floorReady = audio.state === 'running'; });
  }
})();
