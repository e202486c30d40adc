// The page: one <ostrel-kalto> filling the window at the largest whole
// scale, set from the address (page-query.js), with a status line, a help
// panel, a pause button and the page's own keys: F full screen, S saves
// the frame, H hides the status line, ? the help.
import './ostrel-kalto.js';
import { readQuery, QueryError } from './page-query.js';

const StatusMilliseconds = 250;

// The page's state: the element, its options, and the parts around it.
class Page {
  constructor(options) {
    this.options = options;
    this.scene = document.getElementById('scene');
    this.status = document.getElementById('status');
    this.help = document.getElementById('help');
    this.playButton = document.getElementById('play');
    this.statusShown = !options.bare;
    this.rate = { since: null, frame: 0, perSecond: 0 };
  }

  start() {
    this.setScene();
    this.listen();
    // The status line a few times a second, never per frame.
    setInterval(() => this.updateStatus(), StatusMilliseconds);
    this.showState();
  }

  // The element's attributes from the address; with reduced motion a live
  // run starts paused.
  setScene() {
    const { options, scene } = this;
    if (options.frame !== null) scene.setAttribute('frame', options.frame);
    if (options.keys !== null) scene.setAttribute('keys', options.keys);
    if (!options.simd) scene.setAttribute('simd', 'off');
    if (options.fourByThree) scene.setAttribute('aspect', '4:3');
    if (options.frame === null && matchMedia('(prefers-reduced-motion: reduce)').matches) {
      scene.setAttribute('paused', '');
    }
    scene.keyboardTarget = window;
  }

  listen() {
    const { options, scene } = this;
    document.body.classList.toggle('bare', options.bare);
    if (!options.bare) {
      this.fit();
      window.addEventListener('resize', () => this.fit());
    }
    scene.addEventListener('statechange', () => this.showState());
    window.addEventListener('keydown', (event) => this.onKey(event));
    this.playButton.addEventListener('click', () => {
      if (scene.paused || scene.state === 'still') scene.play();
      else scene.pause();
    });
    document.getElementById('help-button').addEventListener('click', () => this.toggleHelp());
    document.getElementById('help-close').addEventListener('click', () => this.toggleHelp(false));
    this.help.addEventListener('keydown', (event) => keepFocusIn(this.help, event));
    // Escape closes the dialog by itself. Focus that was on the page before
    // goes back there as it closes; focus that was not (the help opened by
    // a key) would stay on the hidden close button until the browser's next
    // fix-up, and keys would go to it: it goes to the page at once.
    this.help.addEventListener('close', () => {
      if (this.help.contains(document.activeElement)) document.activeElement.blur();
      document.getElementById('help-button').setAttribute('aria-expanded', 'false');
    });
  }

  // The largest whole-number scale that fits, in device pixels; below 1,
  // the picture shrinks to fit.
  fit() {
    const ratio = window.devicePixelRatio || 1;
    const pictureHeight = this.options.fourByThree ? 240 : 200;
    const room = [window.innerWidth * ratio, window.innerHeight * ratio];
    let scale = Math.floor(Math.min(room[0] / 320, room[1] / pictureHeight));
    if (scale < 1) scale = Math.min(room[0] / 320, room[1] / pictureHeight);
    this.scene.style.width = `${(320 * scale) / ratio}px`;
    this.scene.style.height = `${(pictureHeight * scale) / ratio}px`;
  }

  showState() {
    const { scene } = this;
    const state = { running: 'running', paused: 'running', still: 'ready', error: 'error',
      unsupported: 'fallback' }[scene.state];
    if (scene.state === 'error') showMessage(scene.error);
    if (state !== undefined) document.body.dataset.state = state;
    if (scene.build !== null) document.body.dataset.module = scene.build;
    const stopped = scene.state === 'paused' || scene.state === 'still';
    this.playButton.textContent = stopped ? '▶' : '❚❚';
    this.playButton.setAttribute('aria-label', stopped ? 'Play' : 'Pause');
    this.playButton.hidden = !['running', 'paused', 'still'].includes(scene.state)
      || (this.options.bare && scene.state !== 'paused');
    document.getElementById('help-button').hidden = this.options.bare
      || ['error', 'unsupported'].includes(scene.state);
    document.getElementById('controls').hidden = this.playButton.hidden
      && document.getElementById('help-button').hidden;
    this.status.hidden = !this.statusShown
      || !['running', 'paused', 'still', 'computing'].includes(scene.state);
    this.updateStatus();
  }

  updateStatus() {
    const { scene, rate } = this;
    const now = performance.now();
    if (rate.since === null || now - rate.since >= 1000) {
      if (rate.since !== null) rate.perSecond = ((scene.currentFrame - rate.frame) * 1000) / (now - rate.since);
      rate.since = now;
      rate.frame = scene.currentFrame;
    }
    if (!this.statusShown) return;
    const build = scene.build === 'simd' ? 'WebAssembly SIMD' : 'WebAssembly (no SIMD)';
    const text = {
      computing: `computing frame ${this.options.frame}: ${scene.currentFrame} steps made`,
      still: `frame ${scene.currentFrame} (still) · ${build}`,
      paused: `paused (Space steps, P resumes) · frame ${scene.currentFrame} · ${build} · ? help`,
      running: `${rate.perSecond.toFixed(0)} steps/s · frame ${scene.currentFrame} · ${build} · ? help`,
    }[scene.state] ?? '';
    if (this.status.textContent !== text) this.status.textContent = text;
  }

  onKey(event) {
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    if (event.key === '?') this.toggleHelp();
    else if (event.repeat) return;
    else if (event.key === 'f' || event.key === 'F') toggleFullScreen();
    else if (event.key === 's' || event.key === 'S') this.saveFrame();
    else if (event.key === 'h' || event.key === 'H') {
      this.statusShown = !this.statusShown;
      this.showState();
    } else return;
    event.preventDefault();
  }

  // The help as a modal dialog: the page behind it cannot be reached
  // until it closes, by its button, ? or Escape.
  toggleHelp(open = !this.help.open) {
    if (open === this.help.open) return;
    if (open) this.help.showModal();
    else this.help.close();
    document.getElementById('help-button').setAttribute('aria-expanded', String(open));
  }

  saveFrame() {
    const canvas = document.createElement('canvas');
    canvas.width = 320;
    canvas.height = 200;
    canvas.getContext('2d').putImageData(new ImageData(this.scene.frameRGBA(), 320, 200), 0, 0);
    const name = `kalto-frame-${String(this.scene.currentFrame).padStart(6, '0')}.png`;
    canvas.toBlob((blob) => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    }, 'image/png');
  }
}

// Tab and Shift+Tab go round the controls of `dialog` and do not leave it.
function keepFocusIn(dialog, event) {
  if (event.key !== 'Tab') return;
  const controls = [...dialog.querySelectorAll('button, a[href], input, select, textarea, [tabindex]')]
    .filter((control) => control.tabIndex >= 0 && control.checkVisibility());
  if (controls.length === 0) return;
  const at = controls.indexOf(document.activeElement);
  const next = event.shiftKey ? (at <= 0 ? controls.length - 1 : at - 1) : (at + 1) % controls.length;
  controls[next].focus();
  event.preventDefault();
}

function toggleFullScreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else document.documentElement.requestFullscreen?.().catch(() => {});
}

function showMessage(text) {
  const message = document.getElementById('message');
  message.textContent = text;
  message.hidden = false;
  for (const id of ['scene', 'status', 'controls']) document.getElementById(id).hidden = true;
  document.body.dataset.state = 'error';
}

try {
  new Page(readQuery(window.location.search)).start();
} catch (error) {
  if (!(error instanceof QueryError)) throw error;
  showMessage(`This page cannot show that: ${error.message}`);
}
