// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the game: the canvas at its scale, the pointer as the stylus, storage, sound,
// one tab at a time, and (with ?test in the address) the replay commands for browser tests.
'use strict';

(function () {
  const canvas = document.getElementById('screen');
  const note = document.getElementById('note');
  const params = new URLSearchParams(location.search);
  const testMode = params.has('test');
  const LOGICAL_W = 480; // the stylus space the game is told about, as on the desktop
  const LOGICAL_H = 640;

  const say = (text) => { note.textContent = text; };
  const zindara = { ready: false, testMode, notes: [] };
  window.zindara = zindara;
  const tell = (text) => { zindara.notes.push(text); say(text); };

  // The largest whole scale of 240 x 320 that fits, in device pixels; on a touch screen, or
  // where a whole scale does not fit at all, the largest that fits.
  function fit() {
    const dpr = window.devicePixelRatio || 1;
    const w = window.innerWidth * dpr;
    const h = window.innerHeight * dpr;
    let scale = Math.min(w / 240, h / 320);
    const touch = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    if (scale >= 1 && !touch) {
      scale = Math.floor(scale);
    }
    canvas.style.width = (240 * scale / dpr) + 'px';
    canvas.style.height = (320 * scale / dpr) + 'px';
  }
  window.addEventListener('resize', fit);
  fit();
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  document.getElementById('full').addEventListener('click', () => {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
    canvas.focus();
  });

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    tell('Zindara needs a browser that runs WebAssembly, and this one does not.');
    return;
  }

  const context = canvas.getContext('2d', { alpha: false });
  const picture = context.createImageData(240, 320);
  let edition = 0;
  let audio = null;
  let audioRate = 0;
  let audioRefused = false;
  let audioPaused = false;
  let analyser = null;
  let storageWorks = false;
  let syncing = false;
  let syncAgain = false;

  // Module is emscripten's configuration object; zindara.js reads it when it loads.
  const Module = {
    canvas,
    zindaraTestMode: testMode,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    preRun: [() => {
      FS.mkdir('/zindara');
      if (testMode) {
        return;
      }
      let store = null;
      try {
        store = window.indexedDB;
      } catch (e) {
        store = null; // some private windows refuse even the look
      }
      if (!store) {
        tell('Your progress cannot be saved in this browser window.');
        return;
      }
      try {
        FS.mount(IDBFS, {}, '/zindara');
      } catch (e) {
        tell('Your progress cannot be saved in this browser window.');
        return;
      }
      addRunDependency('zindara-store');
      FS.syncfs(true, (error) => {
        storageWorks = !error;
        if (error) {
          tell('Your progress cannot be saved in this browser window.');
        }
        removeRunDependency('zindara-store');
      });
    }],
    zindaraStarted(address) {
      edition = address;
      zindara.ready = true;
      zindara.startedAt = performance.now();
    },
    zindaraShow(pixels, width, height) {
      picture.data.set(pixels);
      context.putImageData(picture, 0, 0);
      if (zindara.firstFrameAt === undefined && zindara.ready) {
        zindara.firstFrameAt = performance.now();
      }
      zindara.frames = (zindara.frames || 0) + 1;
    },
    // The store wrote zindara.dat: IndexedDB takes the whole file in one transaction, so a
    // closed tab keeps the old file or the new one.
    zindaraPersist() {
      if (!storageWorks) {
        return;
      }
      // A page being hidden may be closed or reloaded before a callback runs, and a sync waits
      // for one (it reads what IndexedDB holds first): the file goes in at once instead.
      if (document.visibilityState === 'hidden' && storeNow()) {
        return;
      }
      if (syncing) {
        syncAgain = true;
        return;
      }
      syncing = true;
      FS.syncfs(false, (error) => {
        syncing = false;
        zindara.saves = (zindara.saves || 0) + 1;
        if (error && !zindara.saveFailed) {
          zindara.saveFailed = true;
          tell('Your progress could not be saved in this browser window.');
        }
        if (syncAgain) {
          syncAgain = false;
          Module.zindaraPersist();
        }
      });
    },
    zindaraEnded() {
      say('Zindara has ended. Reload the page to play again.');
    },
    // The program could not be compiled (an older browser, for example one without WebAssembly
    // SIMD) or stopped on an error: a sentence instead of a blank or frozen screen.
    onAbort() {
      if (zindara.ready) {
        tell('Zindara has stopped because of an error. Reload the page to play again.');
      } else {
        tell('Zindara could not start in this browser; a newer browser may run it.');
      }
    },
    // The output itself is made by the first tap or key (makeAudio): browsers start sound only
    // then, and making an AudioContext takes tens of milliseconds the first frame need not wait.
    zindaraAudioOpen(rate) {
      if (audioRate) {
        return audioRate === rate;
      }
      if (!(window.AudioContext || window.webkitAudioContext)) {
        return false;
      }
      audioRate = rate;
      return true;
    },
    zindaraAudioPause(paused) {
      audioPaused = paused;
      if (!audio) {
        return;
      }
      if (paused) {
        audio.suspend().catch(() => {});
      } else {
        audio.resume().catch(() => {});
      }
    },
  };
  window.Module = Module;

  // zindara.dat into IndexedDB in one transaction started and committed within this call, in the
  // entry IDBFS's own sync writes. False when the store is not open yet.
  const storedFile = '/zindara/zindara.dat';
  function storeNow() {
    const db = IDBFS.dbs['/zindara'];
    if (!db || !FS.analyzePath(storedFile).exists) {
      return false;
    }
    let stored = false;
    IDBFS.loadLocalEntry(storedFile, (error, entry) => {
      if (error) {
        return;
      }
      try {
        const transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        transaction.objectStore(IDBFS.DB_STORE_NAME).put(entry, storedFile);
        transaction.oncomplete = () => { zindara.saves = (zindara.saves || 0) + 1; };
        transaction.onerror = () => {
          if (!zindara.saveFailed) {
            zindara.saveFailed = true;
            tell('Your progress could not be saved in this browser window.');
          }
        };
        if (transaction.commit) {
          transaction.commit();
        }
        stored = true;
      } catch (e) {
        stored = false;
      }
    });
    return stored;
  }

  // The game's output at the rate it asked for; refused or failing, the game plays silently.
  function makeAudio() {
    const Context = window.AudioContext || window.webkitAudioContext;
    try {
      audio = new Context({ sampleRate: audioRate, latencyHint: 'interactive' });
      const frames = 1024;
      const node = audio.createScriptProcessor(frames, 0, 2);
      node.onaudioprocess = (event) => {
        const left = event.outputBuffer.getChannelData(0);
        const right = event.outputBuffer.getChannelData(1);
        const at = Module._zindara_audio_render(edition, left.length) >> 1;
        const samples = Module.HEAP16;
        for (let i = 0; i < left.length; i++) {
          left[i] = samples[at + 2 * i] / 32768;
          right[i] = samples[at + 2 * i + 1] / 32768;
        }
      };
      if (testMode || params.has('probe')) {
        analyser = audio.createAnalyser();
        analyser.fftSize = 2048;
        node.connect(analyser);
        analyser.connect(audio.destination);
      } else {
        node.connect(audio.destination);
      }
    } catch (e) {
      audio = null;
      audioRefused = true;
    }
  }

  // Browsers start sound only within an event that activates the page: a key, a mouse button
  // pressed, or a finger or pen lifted (a touch only counts when it ends, not when it begins, so
  // a phone's first tap starts the sound on its way up). Earlier, the context would be made
  // suspended, with a warning in the console.
  function startAudio() {
    if (navigator.userActivation && !navigator.userActivation.isActive) {
      return;
    }
    if (!audio && audioRate && !audioRefused) {
      makeAudio();
    }
    if (audio && audio.state !== 'running' && !audioPaused) {
      audio.resume().catch(() => {});
    }
  }
  for (const type of ['keydown', 'pointerdown', 'pointerup', 'touchend', 'click']) {
    window.addEventListener(type, startAudio, true);
  }

  // The pointer (mouse, finger or pen) is the stylus, in the 480 x 640 space of the game.
  let stylus = null;
  function stylusEvent(kind, event) {
    const box = canvas.getBoundingClientRect();
    const x = Math.floor((event.clientX - box.left) * LOGICAL_W / box.width);
    const y = Math.floor((event.clientY - box.top) * LOGICAL_H / box.height);
    if (edition && !testMode) {
      Module._zindara_stylus(edition, kind, Math.min(Math.max(x, 0), LOGICAL_W - 1),
        Math.min(Math.max(y, 0), LOGICAL_H - 1));
    }
  }
  canvas.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    canvas.focus();
    if (stylus !== null || (event.pointerType === 'mouse' && event.button !== 0)) {
      return;
    }
    stylus = event.pointerId;
    canvas.setPointerCapture(event.pointerId);
    stylusEvent(0, event);
  });
  canvas.addEventListener('pointermove', (event) => {
    if (event.pointerId === stylus) {
      stylusEvent(1, event);
    }
  });
  const release = (event) => {
    if (event.pointerId === stylus) {
      stylus = null;
      stylusEvent(2, event);
    }
  };
  canvas.addEventListener('pointerup', release);
  canvas.addEventListener('pointercancel', release);

  // What the browser tests read and drive.
  zindara.state = () => (edition ? JSON.parse(Module.UTF8ToString(Module._zindara_state(edition))) : null);
  zindara.frameBytes = () => {
    const at = Module._zindara_frame_pixels(edition);
    return Array.from(Module.HEAPU8.subarray(at, at + 240 * 320 * 2));
  };
  zindara.audioState = () => (audio ? audio.state : 'none');
  zindara.audioLevel = () => {
    if (!analyser) {
      return 0;
    }
    const samples = new Float32Array(analyser.fftSize);
    analyser.getFloatTimeDomainData(samples);
    return samples.reduce((peak, v) => Math.max(peak, Math.abs(v)), 0);
  };
  if (testMode) {
    // The replay tool's commands: frames N, tap X Y, down X Y, up X Y, dump, play N, quit.
    zindara.command = (line) => {
      const reply = JSON.parse(Module.UTF8ToString(Module.ccall('zindara_command', 'number',
        ['number', 'string'], [edition, line])));
      if (!reply.ok) {
        throw new Error(reply.error);
      }
      return reply.output;
    };
  }

  function start() {
    const script = document.createElement('script');
    script.src = 'zindara.js';
    script.onerror = () => tell('Zindara could not be loaded; check the connection and reload.');
    document.body.appendChild(script);
  }

  if ('serviceWorker' in navigator && !params.has('nocache')) {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }

  // One game at a time: a second tab would play against the same stored game.
  if (testMode || !navigator.locks) {
    start();
  } else {
    navigator.locks.request('zindara-game', { ifAvailable: true }, (lock) => {
      if (!lock) {
        zindara.secondTab = true;
        tell('Zindara is already open in another tab.');
        return undefined;
      }
      start();
      return new Promise(() => {}); // held while the page lives
    });
  }
})();
