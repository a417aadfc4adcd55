// The page's side of the alerts: the permission, asked only when the player turns an alert on in the app
// (the app calls window.tarnwick.requestAlerts), the browser's periodic background checks, a check by the
// worker on every visit, and a tapped notification's game opened in the app.
const syncTag = 'tarnwick-alerts';
const checkMessage = 'tarnwick-alerts-check';
const openMessage = 'tarnwick-open-game';
const quarterHour = 15 * 60 * 1000;

// The worker's registration, or nothing where the browser has no workers or did not register ours soon.
function workerReady() {
  if (!('serviceWorker' in navigator)) return Promise.resolve(null);
  return Promise.race([navigator.serviceWorker.ready, new Promise((done) => setTimeout(() => done(null), 10000))]);
}

// What the app's page says: 'granted' (checked with the app closed), 'no_background' (notifications, but
// the browser never wakes the worker to check: they come on visits), 'denied' or 'unsupported'.
async function requestAlerts() {
  if (!('Notification' in window)) return 'unsupported';
  let permission = Notification.permission;
  if (permission === 'default') permission = await Notification.requestPermission();
  if (permission !== 'granted') return 'denied';
  const registration = await workerReady();
  if (!registration) return 'unsupported';
  // The choice just made reaches the worker's checks through IndexedDB.
  await window.tarnwick.saved();
  registration.active?.postMessage({ type: checkMessage });
  if (!registration.periodicSync) return 'no_background';
  try {
    await registration.periodicSync.register(syncTag, { minInterval: quarterHour });
    return 'granted';
  } catch {
    return 'no_background';
  }
}

function openGame(gameId) {
  const tarnwick = window.tarnwick;
  if (!gameId) return;
  if (tarnwick.openAlertGame) tarnwick.openAlertGame(gameId);
  else document.addEventListener('tarnwick-alert-links', () => tarnwick.openAlertGame(gameId), { once: true });
}

export function startAlerts() {
  window.tarnwick.requestAlerts = requestAlerts;
  // A notification tapped while no page was open starts the app on "?alert=ID".
  openGame(new URL(window.location.href).searchParams.get('alert'));
  if (!('serviceWorker' in navigator)) return;
  navigator.serviceWorker.addEventListener('message', (event) => {
    if (event.data && event.data.type === openMessage) openGame(String(event.data.gameId || ''));
  });
  workerReady().then((registration) => registration?.active?.postMessage({ type: checkMessage }));
}
