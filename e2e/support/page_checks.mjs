// What a person notices is wrong on a page without doing anything on it: a resource that did
// not load, a script error, an image shown as an empty box, a button or link a screen reader
// cannot name, text cut off inside its control, a page no heading names, and what axe-core
// rates a serious or critical accessibility fault. Used by the crawler, which opens every page of every user and collects
// these findings under the page's name.
import { mkdirSync, mkdtempSync } from 'node:fs';
import AxeBuilder from '@axe-core/playwright';
import { tmpdir } from 'node:os';
import path from 'node:path';

// Watches every page of `context` (popups too) for failed resources, console errors and
// script errors, filed under `where()` (the name of the page being looked at) in `problems`.
// Addresses outside `origin` (the maker's web pages of the Help menu) are answered with an
// empty page: the machine running the tests has no internet, and those pages are not ours.
export async function watchContext(context, origin, problems, where) {
  await context.route((url) => url.origin !== origin, (route) => route.fulfill({ status: 200, contentType: 'text/html', body: '' }));
  const watch = (page) => {
    page.on('console', (message) => {
      // A failed resource also logs a console error; the response check names it with its address.
      if (message.type() === 'error' && !/^Failed to load resource/.test(message.text())) {
        problems.push(`${where()}: console error: ${message.text()}`);
      }
    });
    page.on('pageerror', (error) => problems.push(`${where()}: script error: ${error.message}`));
    // The application's own messages use its in-page dialog, never the browser's.
    page.on('dialog', (dialog) => {
      problems.push(`${where()}: native ${dialog.type()} dialog: ${dialog.message()}`);
      dialog.dismiss().catch(() => {});
    });
  };
  context.pages().forEach(watch);
  context.on('page', watch);
  // A failed resource is filed under the page that asked for it, named by the walk's user and
  // that page's title (a new window's under the page that opened it): an image that fails
  // while the walk has already moved on is still blamed on the right page.
  context.on('response', async (response) => {
    if (response.status() < 400) return;
    const request = response.request();
    let on = where();  // a new window's first page has no frame yet: the page that opened it
    try {
      const page = request.frame().page();
      const asker = request.isNavigationRequest() ? (await page.opener()) ?? page : page;
      on = `${where().split(' ')[0]} page "${await asker.title()}"`;
    } catch { /* as above */ }
    problems.push(`${on}: ${request.method()} ${new URL(response.url()).pathname} answered ${response.status()}`);
  });
  context.on('requestfailed', (request) => {
    // Aborted: a page replaced or closed while loading, which a person never sees.
    if (request.failure()?.errorText !== 'net::ERR_ABORTED') {
      problems.push(`${where()}: ${request.method()} ${request.url()} failed: ${request.failure()?.errorText}`);
    }
  });
}

// The folder for the screenshots: QUORVAL_SCREENSHOTS names it ("1" means e2e/screenshots);
// without it a new temporary folder, so a run never leaves pictures in the checkout.
export function screenshotFolder() {
  const chosen = process.env.QUORVAL_SCREENSHOTS;
  if (!chosen) return mkdtempSync(path.join(tmpdir(), 'quorval-screenshots-'));
  const folder = chosen === '1' ? path.resolve(import.meta.dirname, '..', 'screenshots') : path.resolve(chosen);
  mkdirSync(folder, { recursive: true });
  return folder;
}

// Saves the whole page as <folder>/<user>/<name>.png.
export async function screenshot(page, folder, user, name) {
  const slug = name.toLowerCase().replace(/[^a-z0-9]+/g, '-').replace(/^-|-$/g, '');
  const file = path.join(folder, user, `${slug}.png`);
  mkdirSync(path.dirname(file), { recursive: true });
  await page.screenshot({ path: file, fullPage: true });
  return file;
}

// Waits until every image of the page has loaded or failed, as a person waits for a page to
// finish drawing.
export async function imagesSettled(page) {
  await page.waitForFunction(() => [...document.images].every((img) => img.complete));
}

// The roles a person operates or follows; each must have a name a screen reader can say.
const NAMED_ROLES = new Set(['button', 'link', 'menuitem', 'menuitemcheckbox', 'menuitemradio', 'tab',
  'checkbox', 'radio', 'combobox', 'textbox', 'listbox', 'spinbutton', 'searchbox', 'image']);

// Controls without an accessible name, as the browser itself computes names (aria-labelledby,
// aria-label, an associated label, a contained image's alt, the text, title): one line each,
// naming the control by its id or its nearest ancestor's.
async function unnamedControls(page) {
  const cdp = await page.context().newCDPSession(page);
  try {
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    const found = [];
    for (const node of nodes) {
      if (node.ignored || !NAMED_ROLES.has(node.role?.value) || (node.name?.value ?? '').trim() !== '') continue;
      if (node.backendDOMNodeId === undefined) continue;
      const { object } = await cdp.send('DOM.resolveNode', { backendNodeId: node.backendDOMNodeId });
      const { result } = await cdp.send('Runtime.callFunctionOn', {
        objectId: object.objectId,
        returnByValue: true,
        functionDeclaration: `function () {
          const owner = this.id ? '' : (this.closest('[id]')?.id ?? '');
          const image = this.querySelector?.('img')?.getAttribute('src');
          return this.tagName.toLowerCase() + (this.id ? '#' + this.id : '') + (owner ? ' in #' + owner : '') +
            (image ? ' (image ' + image + ')' : '');
        }`,
      });
      found.push(`${node.role.value} ${result.value} has no accessible name`);
    }
    return found;
  } finally {
    await cdp.detach();
  }
}

// Broken images, cut-off text and the page's heading, found in the page itself.
//
// Images: an <img> whose loading ended without a picture (complete, naturalWidth 0), and a CSS
// background image of a shown element that does not load.
//
// Cut-off text, the rule: a control's text is cut when its content is wider or taller than the
// box it is drawn in and the box does not let the person reach the rest.
//   - buttons, links, labels, tabs, menu entries and table cells: scrollWidth/scrollHeight
//     beyond clientWidth/clientHeight + 1 px, when the element hides its overflow (overflow
//     not "visible", or text-overflow "ellipsis"); a button also when its text spills past
//     its border, since the text then runs over its neighbours;
//   - text fields: the value is wider than the field (scrollWidth > clientWidth + 1) - the
//     person sees only part of what the page put there;
//   - pull-downs: the chosen entry needs a wider pull-down than the one drawn (measured by a
//     same-styled pull-down of automatic width holding just that entry); lists shown open
//     (size > 1): an entry wider than the list;
// Elements that scroll (overflow "auto" or "scroll"), text areas, and the booking items of the
// planner (which shorten their texts by design and show them whole in the tooltip and the
// editor) are left out: the person can reach what they hold.
function inPageFindings(own) {
  const found = [];
  const shown = (el) => el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
  const describe = (el) => {
    const owner = el.id ? '' : el.closest('[id]')?.id;
    const text = (el.matches('input, select') ? (el.selectedOptions?.[0]?.text ?? el.value) : el.textContent)
      .replace(/\s+/g, ' ').trim().slice(0, 50) || el.getAttribute('aria-label') || el.title;
    return `${el.tagName.toLowerCase()}${el.id ? `#${el.id}` : ''}${owner ? ` in #${owner}` : ''} "${text}"`;
  };

  for (const img of document.images) {
    if (img.complete && img.naturalWidth === 0 && shown(img)) {
      found.push(`broken image ${img.getAttribute('src') || '(no address)'} in ${describe(img.closest('button, a') ?? img)}`);
    }
  }
  const backgrounds = new Map();
  for (const el of document.querySelectorAll('body *')) {
    const image = getComputedStyle(el).backgroundImage;
    for (const [, url] of image.matchAll(/url\("?([^")]+)"?\)/g)) {
      if (!url.startsWith('data:') && !backgrounds.has(url) && shown(el)) backgrounds.set(url, el);
    }
  }

  // A page wider than the window makes the person scroll sideways to reach its controls (the
  // planner's own scrolling body aside): named by the innermost elements that stick out.
  const width = document.documentElement.clientWidth;
  if (document.documentElement.scrollWidth > width + 1) {
    const out = [...document.querySelectorAll('body [id]')].filter((el) => shown(el) && !el.closest('.q-pbody') &&
      el.getBoundingClientRect().right > width + 1);
    const innermost = out.filter((el) => !out.some((other) => other !== el && el.contains(other)));
    found.push(`the page is ${document.documentElement.scrollWidth} px wide in a window of ${width}: ` +
      `${innermost.map((el) => `#${el.id}`).join(', ') || 'no element with an id'} reach past its right edge`);
  }

  // One visible top heading (an h1, or an element of role heading at level 1) names the page,
  // so a person, or a screen reader's list of headings, learns where they are. Pages not
  // ours (the maker's web pages) are not asked.
  if (own) {
    const tops = [...document.querySelectorAll('h1, [role=heading][aria-level="1"]')].filter(shown);
    const texts = tops.map((el) => el.textContent.replace(/\s+/g, ' ').trim());
    if (tops.length === 0) found.push('no heading names the page (an h1 or a level-1 role=heading)');
    else if (tops.length > 1) found.push(`${tops.length} top headings (${texts.map((t) => `"${t}"`).join(', ')}), not one`);
    else if (texts[0] === '') found.push(`the heading ${describe(tops[0])} is empty`);
  }

  // An image button says what it does in a caption beside its image or in a tooltip.
  for (const el of document.querySelectorAll('button, [role=button], a')) {
    if (shown(el) && el.querySelector('img') && el.textContent.trim() === '' && !el.title.trim()) {
      found.push(`image button ${describe(el)} has neither a caption nor a tooltip`);
    }
  }

  const clips = (style) => !['visible'].includes(style.overflowX) || style.textOverflow === 'ellipsis';
  const scrolls = (style) => ['auto', 'scroll'].includes(style.overflowX) || ['auto', 'scroll'].includes(style.overflowY);
  const textual = 'button, a, label, .q-label, [role=tab], [role^=menuitem], th, td, legend, .q-ph, .q-pside > div';
  for (const el of document.querySelectorAll(textual)) {
    if (!shown(el) || el.closest('.q-pi') || el.textContent.trim() === '') continue;
    const style = getComputedStyle(el);
    if (scrolls(style)) continue;
    const wide = el.scrollWidth > el.clientWidth + 1;
    const tall = el.scrollHeight > el.clientHeight + 1;
    if ((wide || tall) && (clips(style) || el.matches('button'))) {
      found.push(`text cut off in ${describe(el)} (needs ${el.scrollWidth}x${el.scrollHeight} px, has ${el.clientWidth}x${el.clientHeight})`);
    }
  }
  for (const el of document.querySelectorAll('input')) {
    // The date fields' own date pickers are hidden helpers of one pixel, not fields.
    if (el.closest('[aria-hidden=true]')) continue;
    if (!shown(el) || !['text', 'password', 'email', 'number', 'search', 'tel', 'url', 'date', 'time'].includes(el.type)) continue;
    if (el.scrollWidth > el.clientWidth + 1) {
      found.push(`value cut off in ${describe(el)} (needs ${el.scrollWidth} px, has ${el.clientWidth})`);
    }
  }
  for (const el of document.querySelectorAll('select')) {
    if (!shown(el)) continue;
    const style = getComputedStyle(el);
    if (el.multiple || el.size > 1) {
      const context = document.createElement('canvas').getContext('2d');
      context.font = style.font;
      const room = el.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
      for (const option of el.options) {
        const width = context.measureText(option.text).width + parseFloat(getComputedStyle(option).paddingLeft || '0') +
          parseFloat(getComputedStyle(option).paddingRight || '0');
        if (!option.hidden && width > room + 1) found.push(`entry "${option.text}" cut off in ${describe(el)}`);
      }
      continue;
    }
    const chosen = el.selectedOptions[0]?.text ?? '';
    if (chosen === '') continue;
    const probe = document.createElement('select');
    probe.className = el.className;
    for (const property of ['font', 'padding', 'border', 'box-sizing', 'letter-spacing', 'appearance']) {
      probe.style.setProperty(property, style.getPropertyValue(property));
    }
    probe.style.cssText += ';position:absolute;visibility:hidden;width:auto;min-width:0;max-width:none;';
    probe.append(new Option(chosen));
    el.parentNode.append(probe);
    const needed = probe.getBoundingClientRect().width;
    probe.remove();
    if (needed > el.getBoundingClientRect().width + 1) {
      found.push(`chosen entry cut off in ${describe(el)} (needs ${Math.ceil(needed)} px, has ${Math.floor(el.getBoundingClientRect().width)})`);
    }
  }
  return { found, backgrounds: [...backgrounds].map(([url, el]) => [url, describe(el)]) };
}

// Loads each background image address in the page; answers those that fail.
function brokenBackgrounds(list) {
  return Promise.all(list.map(([url, where]) => new Promise((resolve) => {
    const img = new Image();
    img.onload = () => resolve(img.naturalWidth === 0 ? `broken background image ${url} of ${where}` : null);
    img.onerror = () => resolve(`broken background image ${url} of ${where}`);
    img.src = url;
  }))).then((all) => all.filter(Boolean));
}

// The faults axe-core rates "serious" or "critical" on the page as shown now (an open dialog
// included), checked against WCAG 2.1 A and AA and axe's best practices: one line per rule and
// element, naming the rule, the element by its CSS path and what the rule asks for.
const BLOCKING = new Set(['serious', 'critical']);
async function accessibilityViolations(page) {
  const { violations } = await new AxeBuilder({ page })
    .withTags(['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'best-practice'])
    .analyze();
  return violations.filter((violation) => BLOCKING.has(violation.impact)).flatMap((violation) =>
    violation.nodes.map((node) => `axe ${violation.id} (${violation.impact}): ${node.target.join(' ')}: ${violation.help}`));
}

// Every finding on the page as shown now, each prefixed with `where`. `own`: the page is one of
// ours, which must name itself with a heading. `layoutOnly`: only what depends on the
// window's size (cut-off text, a page wider than the window, the heading shown), for a second
// look at another size; the rest does not change with it.
export async function inspect(page, where, { own = true, layoutOnly = false } = {}) {
  await imagesSettled(page);
  const { found, backgrounds } = await page.evaluate(inPageFindings, own);
  if (layoutOnly) return found.map((finding) => `${where}: ${finding}`);
  const broken = await page.evaluate(brokenBackgrounds, backgrounds);
  const unnamed = await unnamedControls(page);
  const axe = await accessibilityViolations(page);
  return [...found, ...broken, ...unnamed, ...axe].map((finding) => `${where}: ${finding}`);
}
