// The accessible layer: real DOM elements over the canvas, one for each thing of the app's display tree
// that a screen reader should find, placed over what it stands for. Built only from the tree the app's
// dump gives (roles and names come from the app itself), so the desktop dump and the page read the same.

// --- The tree: the dump's stage reduced to what a reader is told.

const modalRoles = new Set(['dialog', 'alertdialog']);

function onScreen(bounds, content) {
  const [left, top, right, bottom] = bounds;
  return right > 0 && left < content.width && bottom > 0 && top < content.height && right > left && bottom > top;
}

// Things that share a line (their middles inside the first one's height) read left to right; lines read
// top to bottom.
export function readingOrder(items) {
  const byMiddle = [...items].sort((a, b) => a.bounds[1] + a.bounds[3] - (b.bounds[1] + b.bounds[3]));
  const lines = [];
  for (const item of byMiddle) {
    const middle = (item.bounds[1] + item.bounds[3]) / 2;
    const line = lines[lines.length - 1];
    if (line && middle <= line.bottom) line.items.push(item);
    else lines.push({ bottom: item.bounds[3], items: [item] });
  }
  return lines.map((line) => line.items.sort((a, b) => a.bounds[0] - b.bounds[0]));
}

// The texts of a subtree as spoken: a line's texts joined by spaces, the lines by commas.
function spokenText(texts) {
  return readingOrder(texts)
    .map((line) => line.map((text) => text.text.trim()).filter(Boolean).join(' '))
    .filter(Boolean)
    .join(', ');
}

// Every shown text under a node, on screen or not: a row half scrolled away still reads whole. A label
// says its name instead of what it shows (a bonus ball's number with the ball's name).
function textsUnder(node, out = []) {
  for (const child of node.children || []) {
    if (child.visible === false) continue;
    if (child.role === 'label' && child.name && child.alpha > 0) out.push({ text: child.name, bounds: child.bounds });
    else if (child.type === 'text' && child.alpha > 0 && String(child.text || '').trim())
      out.push({ text: String(child.text), bounds: child.bounds });
    textsUnder(child, out);
  }
  return out;
}

// A list's rows take their place in reading order by the list's own box: rows out of view lie far away.
const union = (items) => items.reduce((all, item) => {
  const b = item.list ? item.list.bounds : item.bounds;
  return [Math.min(all[0], b[0]), Math.min(all[1], b[1]), Math.max(all[2], b[2]), Math.max(all[3], b[3])];
}, [Infinity, Infinity, -Infinity, -Infinity]);

const inside = ([x, y], [left, top, right, bottom]) => x >= left && x <= right && y >= top && y <= bottom;
const middle = ([left, top, right, bottom]) => [(left + right) / 2, (top + bottom) / 2];

// A caption drawn beside the touch area that carries its name (a menu entry) is said once, by the button.
function withoutSpokenCaptions(items) {
  const named = items.filter((item) => item.role === 'button' && item.name);
  return items.filter((item) => item.role !== 'text' ||
    !named.some((button) => inside(middle(item.bounds), button.bounds) && button.name.includes(item.name)));
}

// A list's rows, every one in order (the dump's "rows"): a drawn row reads as it is drawn; a row out of view
// reads by the name its list gives it, placed where it would lie, until it is scrolled in. Each carries its
// index and its list, whose middle the app takes to find the list when the row is to be shown.
function listRows(node, content) {
  const drawn = new Map();
  const find = (child) => {
    if (child.index !== undefined) drawn.set(child.index, child);
    else (child.children || []).forEach(find);
  };
  (node.children || []).forEach(find);
  const list = { bounds: node.bounds, point: middle(node.bounds) };
  return node.rows.flatMap((row) => {
    const shown = drawn.has(row.index) ? collect(drawn.get(row.index), content) : [];
    const place = { index: row.index, rowName: row.name || '', list };
    if (shown.length) return shown.map((item) => ({ ...item, ...place }));
    const name = row.name || `Row ${row.index} of ${node.rows.length}`;
    const cells = row.role === 'row' || row.role === 'header' ? [{ text: name, bounds: row.bounds }] : [];
    return [{ role: row.role, name, bounds: row.bounds, texts: cells, children: [], ...place }];
  });
}

// A node of the stage as a list of what a reader is told, in reading order. Each group's children are read
// as blocks, so a list and a menu beside it do not interleave.
function collect(node, content) {
  // What the app marks as drawing only (its status strip, the phone's own bar stands for it) is not read.
  if (!node || node.visible === false || node.role === 'presentation') return [];
  if (Array.isArray(node.rows)) {
    if (!onScreen(node.bounds, content)) return [];
    const rows = listRows(node, content);
    return node.role ? [{ role: node.role, name: node.name || '', bounds: node.bounds, texts: [], children: rows }]
      : rows;
  }
  if (node.role === 'label')
    return node.name && node.alpha > 0 && onScreen(node.bounds, content)
      ? [{ role: 'text', name: node.name, bounds: node.bounds, texts: [], children: [] }] : [];
  if (node.role) {
    if (!onScreen(node.bounds, content)) return [];
    const texts = textsUnder(node);
    const own = node.type === 'text' ? String(node.text || '').trim() : '';
    const name = node.name || own || spokenText(texts);
    // Only a modal shows its texts as such (an alert's message); elsewhere they are the node's name.
    const keep = modalRoles.has(node.role) ? (item) => item.role !== 'text' || item.name !== name
      : (item) => item.role !== 'text';
    return [{
      role: node.role,
      name,
      ...(typeof node.expanded === 'boolean' ? { expanded: node.expanded } : {}),
      bounds: node.bounds,
      texts: readingOrder(texts).flat(),
      children: collect({ children: node.children }, content).filter(keep),
    }];
  }
  if (node.type === 'text') {
    const name = String(node.text || '').trim();
    if (node.alpha > 0 && name && onScreen(node.bounds, content))
      return [{ role: 'text', name, bounds: node.bounds, texts: [], children: [] }];
    return [];
  }
  const blocks = (node.children || []).map((child) => collect(child, content)).filter((items) => items.length)
    .map((items) => ({ items, bounds: union(items) }));
  return withoutSpokenCaptions(readingOrder(blocks).flat().flatMap((block) => block.items));
}

// The dump's stage as a tree of {role, name, bounds, texts, children}; texts that belong to no role are
// plain text nodes. Everything but the topmost modal (an alert, else a dialog) is marked inert beneath it.
export function semanticTree(dump) {
  const content = dump.content || { width: 320, height: 568 };
  const nodes = collect(dump.stage, content);
  const alert = nodes.filter((node) => node.role === 'alertdialog').pop();
  const top = alert || nodes.filter((node) => modalRoles.has(node.role)).pop();
  return top ? nodes.map((node) => (node === top ? node : { ...node, inert: true })) : nodes;
}

// What a reader is told of a screen shown as a picture, flat: a picture cannot be touched, so each thing
// is a line of text (a heading stays a heading) at its place in content units. The status strip's clock
// is no part of the page.
export function readerLines(dump) {
  const strip = dump.content.statusBarHeight || 0;
  const lines = [];
  const walk = (nodes) => {
    for (const node of nodes) {
      if (node.inert) continue;
      if (['table', 'row', 'header', 'dialog', 'alertdialog'].includes(node.role) && node.children.length) {
        walk(node.children);
        continue;
      }
      if (node.name && node.bounds[1] >= strip) lines.push({ heading: node.role === 'heading', text: node.name, bounds: node.bounds });
    }
  };
  walk(semanticTree(dump));
  return lines;
}

// The page's title as a browser's tab and a reader's page list show it: the bar's title, then the app's.
export function pageTitle(nodes, app = 'Tarnwick') {
  const find = (list) => {
    for (const node of list) {
      if (node.role === 'heading' && node.name) return node.name;
      const inner = find(node.children || []);
      if (inner) return inner;
    }
    return '';
  };
  const heading = find(nodes);
  return heading && heading !== app ? `${heading} \u2013 ${app}` : app;
}

// --- The DOM: one small function per role.

const pressable = (element, activate) => {
  element.tabIndex = 0;
  element.addEventListener('click', (event) => {
    event.preventDefault();
    activate();
  });
  // A div with a button's role answers the keys a button does.
  element.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      activate();
    }
  });
};

function button(document, node, tap) {
  const element = document.createElement('div');
  element.setAttribute('role', 'button');
  element.setAttribute('aria-label', node.name);
  pressable(element, () => tap(element));
  return element;
}

// The layer's own texts are for a reader only: the canvas shows them. Unseen (opacity 0, which leaves them
// in the accessibility tree), they are not taken for the page's content by the browser's paint timing.
const unseen = (element) => {
  element.style.opacity = '0';
  return element;
};

function heading(document, node) {
  const element = unseen(document.createElement('h1'));
  element.textContent = node.name;
  element.tabIndex = -1;
  return element;
}

function text(document, node) {
  const element = unseen(document.createElement('p'));
  element.textContent = node.name;
  return element;
}

function cells(document, row, cellRole) {
  for (const part of row.texts) {
    const cell = unseen(document.createElement('div'));
    cell.setAttribute('role', cellRole);
    cell.textContent = part.text;
    row.element.appendChild(cell);
  }
}

function tableRow(document) {
  const element = document.createElement('div');
  element.setAttribute('role', 'row');
  return element;
}

function table(document, node) {
  const element = document.createElement('div');
  element.setAttribute('role', 'table');
  element.setAttribute('aria-label', node.name);
  return element;
}

function dialog(document, node, role) {
  const element = document.createElement('div');
  element.setAttribute('role', role);
  element.setAttribute('aria-modal', 'true');
  element.setAttribute('aria-label', node.name);
  return element;
}

function elementFor(document, node, tap) {
  switch (node.role) {
    case 'button':
      return button(document, node, tap);
    case 'heading':
      return heading(document, node);
    case 'table':
      return table(document, node);
    case 'row':
    case 'header':
      return tableRow(document);
    case 'dialog':
    case 'alertdialog':
      return dialog(document, node, node.role);
    default:
      return text(document, node);
  }
}

const place = (element, bounds, origin, scale) => {
  const [left, top, right, bottom] = bounds;
  Object.assign(element.style, {
    position: 'absolute',
    left: (left - origin[0]) * scale + 'px',
    top: (top - origin[1]) * scale + 'px',
    width: (right - left) * scale + 'px',
    height: (bottom - top) * scale + 'px',
  });
};

// A node's key: what it is and says, so a redrawn row of the same content keeps its element (and focus); a
// list's row is its place in the list and the name its list gives it, so it keeps its element as it comes into
// view and reads in full.
const keyOf = (node) => node.role + '\u0000' +
  (node.index !== undefined ? '#' + node.index + '\u0000' + node.rowName : node.name);
const isModal = (element) => !element.inert && /dialog/.test(element.getAttribute('role') || '');

function build(document, nodes, parent, origin, scale, tap, old) {
  const seen = new Map();
  for (const node of nodes) {
    const base = keyOf(node);
    const count = seen.get(base) || 0;
    seen.set(base, count + 1);
    const key = base + '\u0000' + count;
    let element = old.get(key);
    if (element) old.delete(key);
    else element = elementFor(document, node, tap);
    if (element.hasAttribute('aria-label') && element.getAttribute('aria-label') !== node.name)
      element.setAttribute('aria-label', node.name);
    element.tarnwickKey = key;
    element.tarnwickNode = node;
    element.inert = Boolean(node.inert);
    if ('expanded' in node) element.setAttribute('aria-expanded', String(node.expanded));
    place(element, node.bounds, origin, scale);
    parent.appendChild(element);
    if (node.role === 'row' || node.role === 'header') {
      element.replaceChildren();
      const cellRole = node.role === 'header' ? 'columnheader' : 'cell';
      cells(document, { element, texts: node.texts }, cellRole);
    } else if (node.children.length) {
      const innerOld = new Map([...element.children].map((child) => [child.tarnwickKey, child]));
      element.replaceChildren();
      build(document, node.children, element, node.bounds, scale, tap, innerOld);
    }
  }
}

// The layer over a canvas. update() reads the dump and touches the DOM only when what a reader is told has
// changed; a page calls it after input and now and then. tap(x, y) in content units does what a tap there does;
// showRow(x, y, index) has the list under content point (x, y) scroll its row into view.
export function createAccessibleLayer({ document, canvas, dump, scale, tap, showRow = () => {} }) {
  const root = document.createElement('main');
  root.id = 'accessible-layer';
  canvas.setAttribute('aria-hidden', 'true');
  // Fixed over the canvas (the page never scrolls): a layer left wider than the screen for a moment, as
  // when the phone turns, must not widen the page, or a phone's browser zooms out to show it all.
  // It clips and never scrolls: a focused element out of view would scroll a hidden overflow, and the layer
  // would no longer lie over what it stands for.
  Object.assign(root.style, { position: 'fixed', overflow: 'clip', color: 'transparent', pointerEvents: 'none' });
  canvas.insertAdjacentElement('afterend', root);
  // What the app announces (typed numbers, a refresh's result), said when the reader is next idle. Beside
  // the layer, which is rebuilt, so the region stays the one the reader watches.
  const live = document.createElement('div');
  live.id = 'accessible-announcements';
  live.setAttribute('role', 'status');
  live.setAttribute('aria-live', 'polite');
  Object.assign(live.style, { position: 'fixed', left: '0', top: '0', width: '1px', height: '1px',
    overflow: 'hidden', opacity: '0', pointerEvents: 'none' });
  root.insertAdjacentElement('afterend', live);
  let spoken = 0;
  const announce = (message) => {
    // The same words twice in a row ("Each number once.") are a new announcement: the text changes first.
    live.textContent = '';
    clearTimeout(spoken);
    spoken = setTimeout(() => (live.textContent = message), 50);
  };

  // A focus ring is for a keyboard: after a touch or a click, focus that the layer moves (into a pad that
  // opened, say) shows none, until a key is used again.
  const style = document.createElement('style');
  style.textContent = '#accessible-layer[data-input="pointer"] :focus { outline: none; }';
  document.head.appendChild(style);
  // On the window, before anything on the way down can stop the event (the page keeps Tab from the app).
  const view = document.defaultView;
  const input = (kind) => () => (root.dataset.input = kind);
  for (const type of ['pointerdown', 'touchstart', 'mousedown'])
    view.addEventListener(type, input('pointer'), { capture: true, passive: true });
  view.addEventListener('keydown', input('keyboard'), true);

  let last = '';
  let shown = [];
  let modalKey = '';
  let opener = null;

  // A list's row is brought into view first: a finger can only tap what shows.
  const show = (node) => {
    if (node.index === undefined) return false;
    showRow(node.list.point[0], node.list.point[1], node.index);
    return true;
  };
  const activate = (element) => {
    if (show(element.tarnwickNode)) update();
    const [left, top, right, bottom] = element.tarnwickNode.bounds;
    tap((left + right) / 2, (top + bottom) / 2);
    update();
  };
  // A row that takes focus out of view (Tab, a reader's move) scrolls in, and the layer follows.
  // Focus the layer gives back while it rebuilds is no move of the user's.
  let rebuilding = false;
  root.addEventListener('focusin', (event) => {
    if (!rebuilding && event.target.tarnwickNode && show(event.target.tarnwickNode)) update();
  });

  // Focus lands where a sighted user looks: into an overlay or alert that opens, back on what opened it
  // when it closes, on the new page's title when the page changed under it.
  function placeFocus(hadFocus, lostFocus) {
    const modal = [...root.children].find(isModal);
    const key = modal ? modal.tarnwickKey : '';
    const title = () => root.querySelector('h1') || root.querySelector('[tabindex="0"]');
    if (key && key !== modalKey) {
      opener = hadFocus;
      const first = modal.querySelector('[tabindex="0"]') || modal;
      if (!first.hasAttribute('tabindex')) first.tabIndex = -1;
      first.focus();
    } else if (!key && modalKey) {
      const back = opener && opener.isConnected ? opener : title();
      opener = null;
      if (back) back.focus();
    } else if (lostFocus) {
      const first = title();
      if (first) first.focus();
    }
    modalKey = key;
  }

  function update() {
    const state = dump();
    if (!state || !state.stage) return false;
    const nodes = semanticTree(state);
    shown = nodes;
    const signature = JSON.stringify(nodes) + '|' + scale();
    if (signature === last) return false;
    last = signature;

    const rect = canvas.getBoundingClientRect();
    Object.assign(root.style, {
      left: rect.left + 'px',
      top: rect.top + 'px',
      width: rect.width + 'px',
      height: rect.height + 'px',
    });
    const focused = document.activeElement;
    const hadFocus = root.contains(focused) ? focused : null;
    const old = new Map([...root.children].map((child) => [child.tarnwickKey, child]));
    root.replaceChildren();
    build(document, nodes, root, [0, 0], scale(), activate, old);
    const lostFocus = Boolean(hadFocus) && !hadFocus.isConnected;
    rebuilding = true;
    try {
      if (hadFocus && !lostFocus && document.activeElement !== hadFocus) hadFocus.focus();
      placeFocus(hadFocus, lostFocus);
    } finally {
      rebuilding = false;
    }
    return true;
  }

  return { root, update, announce, title: () => pageTitle(shown) };
}
