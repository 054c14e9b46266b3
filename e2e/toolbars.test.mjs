// The picture buttons of the booking editor, the reports page and the data manager as a
// person sees them on the real server: every picture drawn, every button named for a screen
// reader and with a caption or tooltip, and the help button opening a help page that exists.
// Pull-downs with nothing chosen say so.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from './support/browser.mjs';
import { startQuorval } from './quorval_server.mjs';
import { openPage } from './support/menus.mjs';
import { loggedInPage } from './support/session.mjs';

let server;
let browser;
let page;

before(async () => {
  server = await startQuorval();
  browser = await launchBrowser();
  server.sql(`INSERT INTO Resources (Resource,Category,Active) VALUES ('Room 1','Rooms',TRUE);`);
  page = await loggedInPage(browser, server);
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

// Checks each button named in `names`: shown, its picture loaded and drawn, and its name also
// visible as a caption or given as a tooltip.
async function checkPictureButtons(names) {
  for (const name of names) {
    const button = page.getByRole('button', { name, exact: true });
    await button.waitFor();
    const picture = button.locator('img');
    await picture.evaluate((img) => img.decode().catch(() => {}));
    const drawn = await picture.evaluate((img) => img.complete && img.naturalWidth > 0);
    assert.ok(drawn, `the picture of "${name}" is drawn`);
    const box = await picture.boundingBox();
    assert.ok(box && box.width >= 16 && box.height >= 16, `the picture of "${name}" has room`);
    const caption = (await button.innerText()).trim();
    const tooltip = await button.getAttribute('title');
    assert.ok(caption !== '' || tooltip === name, `"${name}" has a caption or tooltip`);
  }
}

// Clicks the help button and checks the help window shows a page with heading `heading`.
async function checkHelp(heading) {
  const [help] = await Promise.all([page.context().waitForEvent('page'), page.getByRole('button', { name: 'Get help' }).click()]);
  await help.getByRole('heading', { level: 1, name: heading }).waitFor();
  const broken = await help.locator('img').evaluateAll((imgs) => imgs.filter((i) => !(i.complete && i.naturalWidth > 0)).map((i) => i.src));
  assert.deepEqual(broken, [], 'every picture of the help page is drawn');
  await help.close();
}

test('the booking editor shows its save, cancel and help pictures', async () => {
  await page.locator('#btnAdd').click();
  await page.locator('#bitbtnOK').waitFor();
  await checkPictureButtons(['Save the booking', 'Cancel the booking', 'Help']);
  await page.getByRole('button', { name: 'Cancel the booking' }).click();
  await page.locator('#Planner1').waitFor();
});

test('the reports page shows its whole toolbar, its help page, and an unchosen resource as such', async () => {
  await page.getByRole('button', { name: 'View reports', exact: true }).click();
  await page.locator('#rgReport').waitFor();
  await checkPictureButtons(['Preview report', 'Return to schedule', 'set configuration options', 'Manage data',
    'Get help', 'Logout']);
  assert.equal(await page.locator('#cboRoom option:checked').textContent(), '-- No Selection --');
  await checkHelp('Reports');
});

test('the data manager shows its whole toolbar and its help page', async () => {
  await page.getByRole('button', { name: 'Manage data', exact: true }).click();
  await page.locator('#DBGrid1').waitFor();
  await checkPictureButtons(['Return to schedule', 'set configuration options', 'View reports', 'Get help', 'Logout']);
  await checkHelp('The data manager');
  await page.getByRole('button', { name: 'Return to schedule', exact: true }).click();
  await page.locator('#Planner1').waitFor();
});

test('the resources page with no resource chosen shows "-- No Selection --"', async () => {
  // The schedule has a #cboResource too: wait for a control of the resources page only.
  await openPage(page, 'Manage Resources', '#edtResource');
  assert.equal(await page.locator('#cboResource option:checked').textContent(), '-- No Selection --');
  assert.deepEqual(await page.locator('#cboResource option:not([hidden])').allTextContents(), ['Room 1']);
});
