// The contrast of every drawn text against what is drawn behind it, worked out from the dump's colours as
// the Web Content Accessibility Guidelines define it (relative luminance, (L1 + 0.05) / (L2 + 0.05)).

// sRGB channel to linear light.
const linear = (channel) => (channel <= 0.04045 ? channel / 12.92 : ((channel + 0.055) / 1.055) ** 2.4);
export const luminance = ([r, g, b]) => 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);

export function contrast(first, second) {
  const [light, dark] = [luminance(first), luminance(second)].sort((a, b) => b - a);
  return (light + 0.05) / (dark + 0.05);
}

const over = (top, alpha, beneath) => top.map((channel, i) => channel * alpha + beneath[i] * (1 - alpha));
const inside = ([x, y], [left, top, right, bottom]) => x >= left && x <= right && y >= top && y <= bottom;

// On the phone a content unit is 390 / 320 CSS pixels. Large text is 24 CSS pixels, or 18.66 in bold.
const cssPerUnit = 390 / 320;
const isLarge = (text) => {
  const size = text.fontSize * cssPerUnit;
  return size >= 24 || (/bold/i.test(text.font || '') && size >= 18.66);
};

// Every shown text on the screen whose backdrop the dump's colours tell (a text over an image is left out:
// an image's colours are not in the dump), with its colours, its ratio and the ratio it needs.
export function textContrasts(dump) {
  const { width, height } = dump.content;
  const painted = []; // rectangles and images in drawing order
  const found = [];
  const walk = (node) => {
    if (node.visible === false || node.alpha <= 0) return;
    if (node.type === 'rect' && Array.isArray(node.fill) && !node.image) painted.push({ kind: 'rect', node });
    else if (node.type === 'image' || (node.type === 'rect' && node.image)) painted.push({ kind: 'image', node });
    if (node.type === 'text' && String(node.text || '').trim() && Array.isArray(node.fill)) {
      const middle = [(node.bounds[0] + node.bounds[2]) / 2, (node.bounds[1] + node.bounds[3]) / 2];
      if (middle[0] >= 0 && middle[0] <= width && middle[1] >= 0 && middle[1] <= height)
        found.push({ node, middle, behind: painted.length });
    }
    for (const child of node.children || []) walk(child);
  };
  walk(dump.stage);
  return found.flatMap(({ node, middle, behind }) => {
    let backdrop = [0, 0, 0];
    let known = true;
    for (const { kind, node: paint } of painted.slice(0, behind)) {
      if (!inside(middle, paint.bounds)) continue;
      if (kind === 'image') {
        known = false;
        continue;
      }
      const alpha = paint.alpha * paint.fill[3];
      if (alpha >= 1) known = true;
      if (known) backdrop = over(paint.fill.slice(0, 3), alpha, backdrop);
    }
    if (!known) return [];
    const color = over(node.fill.slice(0, 3), node.alpha * node.fill[3], backdrop);
    return [{
      text: node.text,
      fill: node.fill.slice(0, 3),
      backdrop: backdrop.map((channel) => Math.round(channel * 1000) / 1000),
      ratio: Math.round(contrast(color, backdrop) * 100) / 100,
      needed: isLarge(node) ? 3 : 4.5,
    }];
  });
}
