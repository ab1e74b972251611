// SPDX-License-Identifier: GPL-3.0-or-later
// The page around the game: the canvas at its scale, the pointer as the stylus, storage, sound,
// one tab at a time, and (with ?test in the address) the replay commands for browser tests.
'use strict';

(function () {
  const canvas = document.getElementById('screen');
  const note = document.getElementById('note');
  const noteText = document.getElementById('note-text');
  const full = document.getElementById('full');
  const gauge = document.getElementById('gauge');
  const gaugeFill = document.getElementById('gauge-fill');
  const params = new URLSearchParams(location.search);
  const testMode = params.has('test');
  const LOGICAL_W = 480; // the stylus space the game is told about, as on the desktop
  const LOGICAL_H = 640;

  // The game's resources come in files of their own (packs.js names them), and so do its
  // languages. The page shows the first of the player's that the game has, from ?lang=xx and
  // then the browser's own; English when none.
  const PACKS = window.zindaraPacks || { languages: ['en'], packs: [] };
  const preferences = [params.get('lang') || ''].concat(navigator.languages || [navigator.language])
    .filter((l) => l);
  // As the program chooses (lang/Language.cpp): the name, its language without the region, then
  // that language in any region; the first preference the game has, English when none.
  function matchLanguage(name, available) {
    let region = false;
    const wanted = Array.from(name.split(/[.@]/)[0]).map((c) => {
      if (c === '-' || c === '_') {
        region = true;
        return '_';
      }
      return region ? c.toUpperCase() : c.toLowerCase();
    }).join('');
    if (wanted === 'c' || wanted === 'posix') {
      return 'en';
    }
    const base = wanted.split('_')[0];
    return [wanted, base].find((code) => code && available.includes(code))
      || available.find((code) => code.startsWith(base + '_')) || '';
  }
  const shownLanguage = preferences.map((p) => matchLanguage(p, PACKS.languages))
    .find((l) => l) || 'en';

  // Every word the page itself shows or speaks, in one place: all are in the game's catalogue
  // (po/, marked N_), and texts.js, which the build makes from it, has them in every language,
  // so that they are the page's language before the program runs, and without it.
  const N_ = (english) => english;
  const TEXT = {
    // TRANSLATORS: the browser page's title and the name a screen reader gives the game's
    // picture: the game's name, kept as it is.
    name: N_('Zindara'),
    // TRANSLATORS: the browser page's button that fills the screen with the game: its tooltip
    // and the name a screen reader gives it.
    fullScreen: N_('Full screen'),
    // TRANSLATORS: the loading gauge's name, and the word beside the game's picture while it
    // waits for pictures and sounds still on their way over the network (a percentage follows).
    // A few letters at most.
    loading: N_('Loading'),
    // TRANSLATORS: the name a screen reader gives the small button (an x) that puts away a note
    // of the browser page.
    dismiss: N_('Dismiss'),
    // TRANSLATORS: this and the next sentences are the browser page's notes, beside the game's
    // picture or in a strip under it, in the browser's font; a few lines long at most. This one
    // shows instead of the game in a browser that cannot run its program at all.
    noWebAssembly: N_('Zindara needs a browser that runs WebAssembly, and this one does not.'),
    // TRANSLATORS: a note of the browser page, in a window that keeps no stored data (some
    // private windows); the game plays on.
    cannotSave: N_('Your progress cannot be saved in this browser window.'),
    // TRANSLATORS: a note of the browser page: the browser refused to store the game just now.
    couldNotSave: N_('Your progress could not be saved in this browser window.'),
    // TRANSLATORS: a note of the browser page, over a game that has stopped for good.
    stopped: N_('Zindara has stopped because of an error. Reload the page to play again.'),
    // TRANSLATORS: a note of the browser page, instead of the game, when the browser cannot run
    // its program (it is too old, for example).
    cannotStart: N_('Zindara could not start in this browser; a newer browser may run it.'),
    // TRANSLATORS: a note of the browser page, after the player quit the game from its menu.
    ended: N_('Zindara has ended. Reload the page to play again.'),
    // TRANSLATORS: a note of the browser page: the game's files did not arrive over the network.
    cannotLoad: N_('Zindara could not be loaded; check the connection and reload.'),
    // TRANSLATORS: a note of the browser page in a second tab, which waits while the game plays
    // in the first; once that tab closes, the game starts in this one by itself.
    otherTab: N_('Zindara is already open in another tab. It starts here when that tab is closed.'),
    // TRANSLATORS: a note of the browser page: the browser's stored copy of the settings,
    // highscores and saved game could not be read; it is put aside untouched, and the game
    // starts afresh.
    setAside: N_('Your stored progress was damaged. It is kept aside, and Zindara saves afresh from now on.'),
    // TRANSLATORS: a note of the browser page: a new version arrived while the old one plays.
    updateReady: N_('A new version of Zindara is ready: it starts the next time you open it.'),
  };
  // The build writes this into each language's web app manifest: the page never shows it.
  // TRANSLATORS: the web app manifest's description, which a browser may show when it offers to
  // install the game as an app.
  N_('A pirate-themed tile-matching puzzle game.');
  const translated = (window.zindaraTexts || {})[shownLanguage] || {};
  for (const key of Object.keys(TEXT)) {
    TEXT[key] = translated[TEXT[key]] || TEXT[key];
  }

  // The room the page keeps around the picture, in CSS pixels.
  const MARGIN = 8;
  const BUTTON_ROOM = 36 + 2 * MARGIN; // the full-screen button and its margins
  const SIDE_NOTE_WIDTH = 180; // a side bar at least this wide takes the notes
  const NOTE_MS = 6000; // a note over a running game fades after this long
  const NOTE_FADE_MS = 800; // as page.css's transition
  const BUTTON_IDLE_MS = 3000; // a button over the picture fades after this long without input
  // The loading picture's gauge (as tools/pictures draws it), in its 240 x 320 pixels, and how
  // much larger than its compressed length zindara.wasm is where a server compresses it (and the
  // length says too little): about what gzip gives.
  const GAUGE = { x: 50, y: 276, w: 140, h: 6 };
  const WASM_PACKING = 1.25;

  const zindara = { ready: false, testMode, notes: [] };
  window.zindara = zindara;
  document.documentElement.lang = shownLanguage.replace('_', '-');
  document.title = TEXT.name;
  if (shownLanguage !== 'en') {
    document.querySelector('link[rel="manifest"]').href = 'manifest.' + shownLanguage + '.webmanifest';
  }
  canvas.setAttribute('aria-label', TEXT.name);
  full.title = TEXT.fullScreen;
  full.setAttribute('aria-label', TEXT.fullScreen);
  document.getElementById('note-close').setAttribute('aria-label', TEXT.dismiss);
  gauge.setAttribute('aria-label', TEXT.loading);

  // A note sits in the room around the picture, never over it; over a running game it fades
  // after a while, and a tap on it puts it away at once. Without a game it stays: it is then
  // all the page has to say.
  let noteTimer = 0;
  function hideNote() {
    clearTimeout(noteTimer);
    note.hidden = true;
    note.classList.remove('fading');
    layout();
  }
  const say = (text, lasting) => {
    clearTimeout(noteTimer);
    noteText.textContent = text;
    note.classList.remove('fading');
    note.hidden = false;
    layout();
    if (!lasting) {
      noteTimer = setTimeout(() => {
        note.classList.add('fading');
        noteTimer = setTimeout(hideNote, NOTE_FADE_MS);
      }, NOTE_MS);
    }
  };
  note.addEventListener('click', hideNote);
  zindara.noteShown = () => !note.hidden;
  const tell = (text, lasting) => { zindara.notes.push(text); say(text, lasting); };

  // The largest whole scale of 240 x 320 that fits, in device pixels; on a touch screen, or
  // where a whole scale does not fit at all, the largest that fits. Returns CSS pixels.
  const touch = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
  function fitted(width, height) {
    const dpr = window.devicePixelRatio || 1;
    let scale = Math.min(width * dpr / 240, height * dpr / 320);
    if (scale >= 1 && !touch) {
      scale = Math.floor(scale);
    }
    return [240 * scale / dpr, 320 * scale / dpr];
  }

  // The picture as large as it fits, with the button and a note in the black bars around it.
  // Where the bars have no room for them, a touch screen gives up a little of the picture's
  // size for a strip (its scale is not whole anyway); on a desktop the button sits over the
  // corner and fades while the mouse rests, and a note takes a strip while it shows.
  let buttonOver = false;
  function layout() {
    const width = window.innerWidth;
    const height = window.innerHeight;
    let [w, h] = fitted(width, height);
    let top = 0;
    let bottom = 0;
    const room = () => [(width - w) / 2, (height - top - bottom - h) / 2];
    let [side, bar] = room();
    buttonOver = false;
    if (!full.hidden && Math.max(side, bar) < BUTTON_ROOM) {
      if (touch) {
        top = BUTTON_ROOM;
      } else {
        buttonOver = true;
      }
    }
    if (top) {
      [w, h] = fitted(width, height - top);
      [side, bar] = room();
    }
    if (!note.hidden) {
      [side, bar] = room();
      if (side >= SIDE_NOTE_WIDTH) {
        note.style.left = (width - side + MARGIN) + 'px';
      } else {
        note.style.left = MARGIN + 'px';
        const need = note.offsetHeight + 2 * MARGIN;
        if (bar < need) { // a strip below the picture (the button's is above it)
          bottom = need;
          [w, h] = fitted(width, height - top - bottom);
        }
      }
    }
    document.body.style.paddingTop = top + 'px';
    document.body.style.paddingBottom = bottom + 'px';
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    placeGauge();
    showButton();
  }

  // The gauge over the loading picture's own, at the canvas's scale.
  function placeGauge() {
    if (gauge.hidden) {
      return;
    }
    const box = canvas.getBoundingClientRect();
    const unit = box.width / 240;
    gauge.style.left = (box.left + GAUGE.x * unit) + 'px';
    gauge.style.top = (box.top + GAUGE.y * unit) + 'px';
    gauge.style.width = (GAUGE.w * unit) + 'px';
    gauge.style.height = (GAUGE.h * unit) + 'px';
  }
  function showProgress(fraction) {
    const shown = Math.min(Math.max(fraction, 0), 1);
    gaugeFill.style.transform = 'scaleX(' + shown + ')';
    gauge.setAttribute('aria-valuenow', String(Math.round(shown * 100)));
    zindara.progress = shown;
  }

  let buttonTimer = 0;
  function showButton() {
    clearTimeout(buttonTimer);
    full.classList.remove('faded');
    if (buttonOver) {
      buttonTimer = setTimeout(() => full.classList.add('faded'), BUTTON_IDLE_MS);
    }
  }
  window.addEventListener('pointermove', (event) => {
    if (buttonOver && event.pointerType === 'mouse') {
      showButton();
    }
  });
  full.hidden = !document.documentElement.requestFullscreen;
  window.addEventListener('resize', layout);
  layout();
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  full.addEventListener('click', () => {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      document.documentElement.requestFullscreen().catch(() => {});
    }
    canvas.focus();
  });

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    tell(TEXT.noWebAssembly, true);
    return;
  }

  // The game's resources come in the order the game needs them: the first frame's with the
  // program, the rest one after another behind it, each written into the memory the program
  // keeps for it as its bytes arrive. Test mode takes every file, every language's too, before
  // the program starts.
  const packs = PACKS.packs.map((p, index) => Object.assign({
    index, received: 0, written: 0, address: 0, chunks: [], complete: false, told: false,
  }, p)).filter((p) => !p.language || testMode || p.language === shownLanguage)
    // By stage, a language's pictures before the stage's own file.
    .sort((a, b) => a.stage - b.stage || (b.language ? 1 : 0) - (a.language ? 1 : 0));
  const firstPacks = testMode ? packs : packs.filter((p) => p.stage === 0);
  const laterPacks = packs.filter((p) => !firstPacks.includes(p));
  let packFailed = false;
  zindara.language = shownLanguage;
  zindara.packsArrived = () => packs.filter((p) => p.told).map((p) => p.file);
  zindara.holding = false;

  function deliverPack(p) {
    if (p.address && p.complete && !p.told) {
      p.told = true;
      Module._zindara_pack_arrived(edition, p.index);
    }
  }
  function putPack(p, bytes) {
    if (p.written + bytes.length > p.size) {
      throw new Error(p.file + ': longer than ' + p.size);
    }
    if (p.address) {
      Module.HEAPU8.set(bytes, p.address + p.written);
      p.written += bytes.length;
    } else {
      p.chunks.push(bytes);
    }
  }
  // The first frame's files as a waiting tab took them, whole, by name: answers, or null
  // where that failed and the file is asked for again.
  const taken = new Map();
  // A file into the program's memory, or kept until the program has memory for it.
  function fetchPack(p) {
    const kept = taken.get(p.file);
    taken.delete(p.file);
    const ask = () => fetch(p.file, { credentials: 'same-origin' });
    return (kept ? kept.then((answer) => answer || ask()) : ask()).then((response) => {
      if (!response.ok || !response.body) {
        throw new Error(p.file + ': ' + response.status);
      }
      const reader = response.body.getReader();
      const next = () => reader.read().then(({ done, value }) => {
        if (done) {
          if (p.received !== p.size) {
            throw new Error(p.file + ': ' + p.received + ' bytes of ' + p.size);
          }
          p.complete = true;
          deliverPack(p);
          return undefined;
        }
        p.received += value.byteLength;
        putPack(p, value);
        loadingProgress();
        return next();
      });
      return next();
    }).catch((error) => {
      if (!packFailed) {
        packFailed = true;
        gauge.hidden = true;
        console.warn(String(error));
        tell(TEXT.cannotLoad, true);
      }
      throw error;
    });
  }
  const inTurn = (list) => list.reduce((before, p) => before.then(() => fetchPack(p)),
    Promise.resolve());
  // What the program calls once it keeps memory for the files: what has come so far goes in.
  function takePacks() {
    for (const p of packs) {
      if (!p.address) {
        p.address = Module._zindara_pack_memory(p.index);
        if (p.address) {
          const kept = p.chunks;
          p.chunks = [];
          kept.forEach((bytes) => putPack(p, bytes));
        }
      }
      deliverPack(p);
    }
  }
  // The gauge counts the program and the first frame's files; the word while the game waits
  // counts the rest.
  const loading = { received: 0, total: 0 };
  function loadingProgress() {
    const sum = (list, key) => list.reduce((n, p) => n + p[key], 0);
    // Until the program's length is known, the whole is not.
    if (loading.total) {
      const total = loading.total + sum(firstPacks, 'size');
      showProgress((loading.received + sum(firstPacks, 'received')) / total);
    }
    if (zindara.holding) {
      const later = laterPacks.length ? sum(laterPacks, 'received') / sum(laterPacks, 'size') : 1;
      noteText.textContent = TEXT.loading + ' ' + Math.floor(100 * later) + ' %';
    }
  }

  // Made at the first frame: a canvas without a context shows the loading picture behind it.
  let context = null;
  let picture = null; // the program's RGBA picture, read where it lies in the program's memory
  let edition = 0;
  let audio = null;
  let audioRate = 0;
  let audioRefused = false;
  let audioPaused = false;
  let audioResting = false; // suspended by us while nothing plays
  let output = null; // the worklet's node, once it runs
  let outputWritten = 0; // the game frame up to which the output has its samples
  let quietSince = 0;
  let audioGaps = 0; // game frames the output reached before their samples (for the tests)
  let analyser = null;
  // How far ahead of the output the game mixes: three game frames, so a main thread held up
  // for a frame still finds sound queued. And how long nothing plays before the output rests.
  // The output takes a whole buffer of samples at once, so the lead must also cover one buffer
  // (AUDIO_LATENCY_SECONDS): with 20 ms, a main thread held up for 80 ms still plays on.
  const AUDIO_LEAD_SECONDS = 0.1;
  const AUDIO_REST_MS = 2000;
  const AUDIO_LATENCY_SECONDS = 0.02;
  let storageWorks = false;
  let syncing = false;
  let syncAgain = false;

  // Module is emscripten's configuration object; zindara.js reads it when it loads.
  const Module = {
    canvas,
    zindaraTestMode: testMode,
    // The languages to show the game in, best first: ?lang=xx, then the browser's own.
    zindaraLanguages: preferences.join(':'),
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
        tell(TEXT.cannotSave);
        return;
      }
      try {
        FS.mount(IDBFS, {}, '/zindara');
      } catch (e) {
        tell(TEXT.cannotSave);
        return;
      }
      addRunDependency('zindara-store');
      setAsideDamaged('/zindara', () => FS.syncfs(true, (error) => {
        storageWorks = !error;
        if (error) {
          tell(TEXT.cannotSave);
        }
        removeRunDependency('zindara-store');
      }));
    }],
    zindaraStarted(address) {
      edition = address;
      zindara.ready = true;
      zindara.startedAt = performance.now();
      const own = Module.UTF8ToString(Module._zindara_language(edition));
      if (own !== shownLanguage) {
        console.warn('The page chose ' + shownLanguage + ' and the game ' + own);
      }
    },
    zindaraTakePacks: takePacks,
    // The game waits for files still on their way: a word in the room around the picture (the
    // gauge says it before the first frame).
    zindaraHolding(holding) {
      zindara.holding = holding;
      zindara.holds = (zindara.holds || 0) + (holding ? 1 : 0);
      if (holding && context) {
        say(TEXT.loading, true);
        loadingProgress();
      } else if (!holding && noteText.textContent.startsWith(TEXT.loading)) {
        hideNote();
      }
    },
    // The parts (left, top, right, bottom) of the picture at `rgba` that changed.
    zindaraShow(rgba, parts, count) {
      if (!context) {
        // Desynchronized: each change goes to the browser's display compositor by itself,
        // without a commit of the page's layers; in Chromium that halves what a changed frame
        // costs the machine (no compositor thread at all). Browsers without it ignore it.
        context = canvas.getContext('2d', { alpha: false, desynchronized: true });
        canvas.classList.remove('loading');
        gauge.hidden = true;
      }
      const heap = Module.HEAPU8;
      // A memory that grew is a new buffer; test mode shows its frames from another picture.
      if (!picture || picture.data.buffer !== heap.buffer || picture.data.byteOffset !== rgba) {
        picture = new ImageData(new Uint8ClampedArray(heap.buffer, rgba, 240 * 320 * 4), 240, 320);
      }
      const at = parts >> 2;
      const edges = Module.HEAP32;
      for (let i = at; i < at + 4 * count; i += 4) {
        context.putImageData(picture, 0, 0, edges[i], edges[i + 1], edges[i + 2] - edges[i],
          edges[i + 3] - edges[i + 1]);
      }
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
          tell(TEXT.couldNotSave);
        }
        if (syncAgain) {
          syncAgain = false;
          Module.zindaraPersist();
        }
      });
    },
    zindaraEnded() {
      say(TEXT.ended, true);
    },
    // The program could not be compiled (an older browser, for example one without WebAssembly
    // SIMD) or stopped on an error: a sentence instead of a blank or frozen screen.
    onAbort() {
      if (zindara.ready) {
        tell(TEXT.stopped, true);
      } else {
        tell(TEXT.cannotStart, true);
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
      } else if (!audioResting) {
        audio.resume().catch(() => {});
      }
    },
    // After a game frame: the game's mix up to a lead ahead of what the output plays, posted to
    // the worklet (`sounding`: anything plays at all; silence is not posted, the output plays
    // its gaps as silence). False when the output rests or there is none: the game calls again
    // only once something plays.
    zindaraAudioFeed(sounding) {
      if (!output || audioPaused) {
        return false;
      }
      if (sounding) {
        quietSince = 0;
        if (audioResting) {
          audioResting = false;
          audio.resume().catch(() => {});
        }
      } else if (!quietSince) {
        quietSince = performance.now();
      } else if (performance.now() - quietSince > AUDIO_REST_MS) {
        audioResting = true;
        audio.suspend().catch(() => {});
        return false;
      }
      const now = Math.floor(audio.currentTime * audioRate);
      if (outputWritten < now) {
        audioGaps += now - outputWritten;
        outputWritten = now;
      }
      const frames = now + Math.ceil(audioRate * AUDIO_LEAD_SECONDS) - outputWritten;
      if (frames > 0) {
        if (sounding) {
          const at = Module._zindara_audio_render(edition, frames) >> 1;
          const samples = Module.HEAP16.slice(at, at + 2 * frames);
          output.port.postMessage({ at: outputWritten, samples }, [samples.buffer]);
        }
        outputWritten += frames;
      }
      return true;
    },
  };
  window.Module = Module;

  // A stored entry that IDBFS cannot make into one of the game's files (no file mode, a folder,
  // contents that are not bytes, no time) would stop saving for good, or the game's start: it
  // moves to a database of its own (SET_ASIDE) under its name and the time, the game saves
  // afresh, and the player is told once.
  const SET_ASIDE = 'zindara-set-aside';
  function setAsideDamaged(folder, done) {
    const sound = (key, entry) => typeof key === 'string' && key.startsWith(folder + '/') &&
      !key.slice(folder.length + 1).includes('/') && entry && entry.timestamp instanceof Date &&
      !isNaN(entry.timestamp.getTime()) && FS.isFile(entry.mode) &&
      (entry.contents instanceof Int8Array || entry.contents instanceof Uint8Array);
    const damaged = [];
    const remove = () => IDBFS.getDB(folder, (error, db) => {
      try {
        const transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        damaged.forEach((d) => transaction.objectStore(IDBFS.DB_STORE_NAME).delete(d.key));
        transaction.oncomplete = () => {
          tell(TEXT.setAside);
          done();
        };
        transaction.onabort = () => done();
      } catch (e) {
        done();
      }
    });
    const keep = () => {
      let request = null;
      try {
        request = window.indexedDB.open(SET_ASIDE, 1);
      } catch (e) {
        remove();
        return;
      }
      request.onupgradeneeded = () => request.result.createObjectStore('files');
      request.onerror = remove;
      request.onsuccess = () => {
        const db = request.result;
        const when = new Date().toISOString();
        try {
          const transaction = db.transaction(['files'], 'readwrite');
          damaged.forEach((d) => transaction.objectStore('files').put(d.entry, d.key + ' ' + when));
          transaction.oncomplete = transaction.onabort = () => {
            db.close();
            remove();
          };
        } catch (e) {
          db.close();
          remove();
        }
      };
    };
    IDBFS.getDB(folder, (error, db) => {
      if (error) {
        done();
        return;
      }
      try {
        const transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readonly');
        transaction.objectStore(IDBFS.DB_STORE_NAME).openCursor().onsuccess = (event) => {
          const cursor = event.target.result;
          if (cursor) {
            if (!sound(cursor.key, cursor.value)) {
              damaged.push({ key: cursor.key, entry: cursor.value });
            }
            cursor.continue();
          }
        };
        transaction.oncomplete = () => (damaged.length ? keep() : done());
        transaction.onabort = () => done(); // unreadable: IDBFS's own sync says so
      } catch (e) {
        done();
      }
    });
  }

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
            tell(TEXT.couldNotSave);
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

  // The game's output. The context is asked for the game's rate (22050 Hz), which Chromium and
  // Firefox grant and resample to the device themselves; a browser that will not gets its own
  // rate, and the worklet resamples. Refused or failing, the game plays silently.
  function makeAudio() {
    const Context = window.AudioContext || window.webkitAudioContext;
    try {
      // 20 ms of output buffer (Chromium makes it 23): 40 ms saved 0.8 % of a core but had a
      // tap's sound heard about 50 ms later, and a longer one would need a longer lead too.
      const latencyHint = AUDIO_LATENCY_SECONDS;
      try {
        audio = new Context({ sampleRate: audioRate, latencyHint });
      } catch (e) {
        audio = new Context({ latencyHint });
      }
    } catch (e) {
      audio = null;
      audioRefused = true;
      return;
    }
    const connect = (node) => {
      if (testMode || params.has('probe')) {
        analyser = audio.createAnalyser();
        analyser.fftSize = 2048;
        node.connect(analyser);
        analyser.connect(audio.destination);
      } else {
        node.connect(audio.destination);
      }
    };
    if (!audio.audioWorklet) {
      // Worklets are for secure pages only (https:// or this computer); over plain http:// from
      // another device the old script node plays instead, pulling the mix when it needs it.
      connect(pullingOutput());
      return;
    }
    audio.audioWorklet.addModule('sound.js').then(() => {
      const node = new AudioWorkletNode(audio, 'zindara-output', {
        numberOfInputs: 0, outputChannelCount: [2], processorOptions: { rate: audioRate },
      });
      connect(node);
      output = node;
      outputWritten = Math.floor(audio.currentTime * audioRate);
    }).catch(() => { audioRefused = true; });
  }

  function pullingOutput() {
    const node = audio.createScriptProcessor(1024, 0, 2);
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
    return node;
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
    if (audio && audio.state !== 'running' && !audioPaused && !audioResting) {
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
  zindara.gameFrames = () => (edition ? Module._zindara_game_frames(edition) : 0);
  zindara.audioState = () => (audio ? audio.state : 'none');
  zindara.audioGaps = () => audioGaps;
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

  // zindara.wasm read as it arrives, for the gauge, and compiled while it downloads. Fetched
  // at once beside zindara.js rather than after it, which is where emscripten would start it.
  function counted(response) {
    const length = Number(response.headers.get('Content-Length')) || 0;
    const total = response.headers.get('Content-Encoding') ? length * WASM_PACKING : length;
    if (!response.body || !total) {
      return response;
    }
    const reader = response.body.getReader();
    loading.total = total;
    const stream = new ReadableStream({
      async pull(controller) {
        const { done, value } = await reader.read();
        if (done) {
          loading.received = loading.total;
          loadingProgress();
          controller.close();
          return;
        }
        loading.received = Math.min(loading.received + value.byteLength, total);
        loadingProgress();
        controller.enqueue(value);
      },
      cancel(reason) {
        return reader.cancel(reason);
      },
    });
    return new Response(stream, { headers: { 'Content-Type': 'application/wasm' } });
  }
  const compileError = (error) => error instanceof WebAssembly.CompileError
    || error instanceof WebAssembly.LinkError;
  function compileProgram() {
    return fetch('zindara.wasm', { credentials: 'same-origin' }).then((response) => {
      if (!response.ok) {
        throw new Error('zindara.wasm: ' + response.status);
      }
      const source = counted(response);
      return WebAssembly.compileStreaming ? WebAssembly.compileStreaming(source)
        : source.arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
    });
  }
  let compiling = null; // the program as a waiting tab compiles it
  function loadProgram() {
    // What a waiting tab could not fetch is fetched again; what it could not compile is not.
    const program = compiling ? compiling.catch((error) => (compileError(error)
      ? Promise.reject(error) : compileProgram())) : compileProgram();
    compiling = null;
    program.catch(() => {}); // said once zindara.js asks for it
    Module.instantiateWasm = (imports, receive) => {
      program.then((module) => WebAssembly.instantiate(module, imports)
        .then((instance) => ({ instance, module }))).then((result) => {
        programIn.resolve();
        receive(result.instance, result.module);
      }, (error) => {
        const compiled = compileError(error);
        gauge.hidden = true;
        tell(compiled ? TEXT.cannotStart : TEXT.cannotLoad, true);
      });
      return {};
    };
  }

  const promised = () => {
    const p = {};
    p.promise = new Promise((resolve, reject) => Object.assign(p, { resolve, reject }));
    p.promise.catch(() => {}); // said on the page already
    return p;
  };
  const packsLoaded = promised();
  const allPacks = packsLoaded.promise;
  const programIn = promised();
  function start() {
    gauge.hidden = false;
    layout();
    const first = Promise.all(firstPacks.map(fetchPack));
    // The later files follow the program and the first frame's, one at a time, so they never
    // take their bandwidth.
    Promise.all([first, testMode ? null : programIn.promise]).then(() => inTurn(laterPacks))
      .then(packsLoaded.resolve, packsLoaded.reject);
    const program = () => {
      loadProgram();
      const script = document.createElement('script');
      script.src = 'zindara.js';
      script.onerror = () => tell(TEXT.cannotLoad, true);
      document.body.appendChild(script);
    };
    if (testMode) {
      first.then(program, () => {});
    } else {
      program();
    }
  }

  // The offline worker (sw.js). A new build's worker takes over as soon as it has every file: a
  // page whose game runs plays on and says that the new version is ready for the next start; a
  // page whose game has not started yet (it waited for another tab, say) is the last build's
  // page, and loads the new build's instead.
  if ('serviceWorker' in navigator && !params.has('nocache')) {
    const workers = navigator.serviceWorker;
    const controlled = !!workers.controller;
    workers.addEventListener('controllerchange', () => {
      if (!controlled) {
        return; // the first visit's worker: the same build
      }
      if (!zindara.ready) {
        location.reload();
      } else if (!zindara.updateReady) {
        zindara.updateReady = true;
        tell(TEXT.updateReady);
      }
    });
    const register = () => {
      workers.register('sw.js', { updateViaCache: 'none' }).catch(() => {});
      // The first visit's own language came before the worker ran: it keeps that file now.
      const own = packs.filter((p) => p.language).map((p) => p.file);
      if (own.length) {
        workers.ready.then((registration) => {
          if (registration.active) {
            registration.active.postMessage({ keep: own });
          }
        }).catch(() => {});
      }
    };
    // A first visit's worker fetches every file of the build: only once the game has its own,
    // so that it never takes their bandwidth. A page it serves asks it for an update at once.
    if (controlled) {
      register();
    } else {
      allPacks.then(register, () => {});
    }
  }

  // A waiting tab takes what the page preloads (the same requests, so the browser hands it the
  // preloaded answers instead of warning that they went unused) and compiles the program, so
  // that its game starts at once when its turn comes; it starts nothing and opens no storage.
  function prepare() {
    compiling = compileProgram();
    compiling.catch(() => {}); // said, if need be, when the tab takes over
    for (const p of firstPacks) {
      taken.set(p.file, fetch(p.file, { credentials: 'same-origin' })
        .then((response) => (response.ok ? response.arrayBuffer() : null))
        .then((bytes) => (bytes ? new Response(bytes) : null), () => null));
    }
  }

  // One game at a time: a second tab would play against the same stored game. It waits for the
  // first to close, and then starts by itself.
  if (testMode || !navigator.locks) {
    start();
  } else {
    const play = () => {
      start();
      return new Promise(() => {}); // held while the page lives
    };
    navigator.locks.request('zindara-game', { ifAvailable: true }, (lock) => {
      if (lock) {
        return play();
      }
      zindara.secondTab = true;
      tell(TEXT.otherTab, true);
      prepare();
      navigator.locks.request('zindara-game', () => {
        zindara.secondTab = false;
        hideNote();
        return play();
      });
      return undefined;
    });
  }
})();
