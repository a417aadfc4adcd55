// The page as an app a phone keeps: the service worker that lets it start offline, the accessible layer
// over the canvas, and the browser's colour following the state's. Runs beside web/page.js and reads only
// window.tarnwick.
import { createAccessibleLayer, readerLines } from './accessible_layer.mjs';
import { startAlerts } from './alerts_page.mjs';

const tarnwick = window.tarnwick;
const canvas = document.getElementById('canvas');

// Once the page's later images are in (web/later_images.js), which the worker keeps too, or a while after.
async function registerWorker() {
  if (!('serviceWorker' in navigator)) return;
  const laterImages = window.tarnwickLaterImages?.settled;
  if (laterImages) await Promise.race([laterImages.catch(() => {}), new Promise((done) => setTimeout(done, 30000))]);
  navigator.serviceWorker.register('service_worker.js', { scope: './' })
    .catch((error) => console.info('tarnwick: no offline start here', error.message));
}

// A tap where the canvas shows content point (x, y): the touches a finger makes there, the lift a frame
// later as a finger's comes. A browser that cannot make touches gets the mouse's press there instead. The
// lift is made with the press, so it carries the quick tap's time however late a busy page hands it on.
function tap(x, y) {
  const rect = canvas.getBoundingClientRect();
  const clientX = rect.left + x * tarnwick.scale;
  const clientY = rect.top + y * tarnwick.scale;
  const later = (event) => requestAnimationFrame(() => requestAnimationFrame(() => canvas.dispatchEvent(event)));
  if (typeof Touch !== 'function' || typeof TouchEvent !== 'function') {
    const init = { bubbles: true, cancelable: true, clientX, clientY, button: 0, view: window };
    canvas.dispatchEvent(new MouseEvent('mousemove', { ...init, buttons: 0 }));
    const lift = new MouseEvent('mouseup', { ...init, buttons: 0 });
    canvas.dispatchEvent(new MouseEvent('mousedown', { ...init, buttons: 1 }));
    later(lift);
    return;
  }
  const touch = new Touch({ identifier: 1, target: canvas, clientX, clientY, pageX: clientX + window.scrollX,
    pageY: clientY + window.scrollY, screenX: clientX, screenY: clientY });
  const made = (type, touches) => new TouchEvent(type, {
    bubbles: true, cancelable: true, touches, targetTouches: touches, changedTouches: [touch] });
  const lift = made('touchend', []);
  canvas.dispatchEvent(made('touchstart', [touch]));
  later(lift);
}

// The app's key handling cancels every key's default, Tab's too; Tab moves through the accessible layer
// and means nothing to the app, so the app never sees it.
function keepTab(event) {
  if (event.key === 'Tab') event.stopPropagation();
}

function followThemeColor(state) {
  const rgb = state && state.context && state.context.firstColor;
  const meta = document.querySelector('meta[name="theme-color"]');
  if (!Array.isArray(rgb) || !meta) return;
  const hex = '#' + rgb.map((part) => Math.round(Math.min(1, Math.max(0, part)) * 255).toString(16).padStart(2, '0')).join('');
  if (meta.content !== hex) meta.content = hex;
}

function startLayer() {
  window.addEventListener('keydown', keepTab, true);
  window.addEventListener('keyup', keepTab, true);
  let latest = null;
  const layer = createAccessibleLayer({
    document,
    canvas,
    dump: () => (latest = tarnwick.dump()),
    scale: () => tarnwick.scale,
    tap,
    showRow: (x, y, index) => tarnwick.showRow(x, y, index),
  });
  tarnwick.accessibleLayer = layer;
  const refresh = () => {
    layer.update();
    followThemeColor(latest);
    const title = layer.title();
    if (document.title !== title) document.title = title;
  };
  document.addEventListener('tarnwick-announce', (event) => layer.announce(event.detail));
  // The tree is read after what may change it (a touch, a key, a resize) and now and then for what changes
  // by itself (an answer arriving); the DOM is touched only when what a reader is told has changed.
  let pending = 0;
  const soon = () => {
    clearTimeout(pending);
    pending = setTimeout(refresh, 120);
  };
  for (const type of ['pointerup', 'keyup', 'resize', 'orientationchange', 'popstate'])
    window.addEventListener(type, soon, true);
  setInterval(() => {
    if (document.visibilityState === 'visible') refresh();
  }, 500);
  refresh();
}

// After the first frame, so the worker's copy of the shell never competes with the page's own loading.
function started() {
  startLayer();
  // The first screen as drawn now, for the next start from the same saved data (web/saved_first_paint.js).
  window.tarnwickSavedFirstPaint?.keep(readerLines);
  registerWorker();
  startAlerts();
}
if (tarnwick.ready) started();
else document.addEventListener('tarnwick-ready', started, { once: true });
