// Renders the tool-button icons of Files/ (GIF, as the pages name them) from the SVG
// sources in assets/icons/. Run after changing an icon:
//   mkdir /tmp/icon-tools && cd /tmp/icon-tools && npm install @resvg/resvg-js gifenc
//   NODE_PATH=/tmp/icon-tools/node_modules node scripts/make-icons.mjs [name ...]
// With names (e.g. "save logout"), only those icons are rendered; the others keep their bytes.
// GIF keeps one transparent colour, so edges are blended onto the toolbar's white.
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

const require = createRequire(path.join(process.env.NODE_PATH ?? '.', 'x.js'));
const { Resvg } = require('@resvg/resvg-js');
const { GIFEncoder, quantize, applyPalette } = require('gifenc');

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const sources = path.join(root, 'assets', 'icons');
const wanted = process.argv.slice(2);
const chosen = (file) => wanted.length === 0 || wanted.includes(file.replace(/\.svg$/, ''));
for (const file of readdirSync(sources).filter((name) => name.endsWith('.svg') && chosen(name))) {
  const rendered = new Resvg(readFileSync(path.join(sources, file)), { fitTo: { mode: 'width', value: 48 } }).render();
  const { width, height } = rendered;
  const rgba = new Uint8Array(rendered.pixels);
  // Blend onto white; pixels that are (almost) fully transparent stay transparent.
  for (let i = 0; i < rgba.length; i += 4) {
    const alpha = rgba[i + 3] / 255;
    for (let c = 0; c < 3; c++) rgba[i + c] = Math.round(rgba[i + c] * alpha + 255 * (1 - alpha));
    rgba[i + 3] = alpha < 0.08 ? 0 : 255;
  }
  const palette = quantize(rgba, 255, { format: 'rgba4444', oneBitAlpha: true, clearAlpha: true, clearAlphaThreshold: 0 });
  const index = applyPalette(rgba, palette, 'rgba4444');
  const transparentIndex = palette.findIndex((colour) => colour[3] === 0);
  // The nearest colour of a transparent pixel can be an opaque one (a light fill, or white),
  // which would draw a box around the icon: transparent pixels take the transparent entry.
  if (transparentIndex >= 0) {
    for (let i = 0; i < index.length; i++) if (rgba[i * 4 + 3] === 0) index[i] = transparentIndex;
  }
  const gif = GIFEncoder();
  gif.writeFrame(index, width, height, { palette, transparent: transparentIndex >= 0, transparentIndex: Math.max(0, transparentIndex) });
  gif.finish();
  writeFileSync(path.join(root, 'Files', file.replace(/\.svg$/, '.gif')), gif.bytes());
  console.log(file.replace(/\.svg$/, '.gif'), width, 'x', height);
}
