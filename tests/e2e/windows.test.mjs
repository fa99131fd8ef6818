// The secondary windows in Chromium, opened from the real main page: about,
// language and statistics.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, startApp } from './view_app.mjs';
import { reg } from './wine_registry.mjs';

const kProduct = 'HKLM\\SOFTWARE\\QuentorEraser';
const kLanguages = `${kProduct}\\Internationalization`;
const kStatistics = `${kProduct}\\Statistics`;

let app;
let browser;
let page;

const panel = (title) =>
  page.locator('.qe-panel', { has: page.locator('.qe-title', { hasText: title }) });
const frameOf = (title) => panel(title).frameLocator('iframe');
const main = () => frameOf('Quentor Erase');

async function removeOwnKeys() {
  await reg('delete', kLanguages, '/f');
  await reg('delete', kStatistics, '/f');
  await reg('delete', `${kProduct}\\Plugins`, '/v', 'IEHistory', '/f');
  await reg('delete', `${kProduct}\\Plugins`, '/v', 'WinRecUsed', '/f');
  await reg('delete', kProduct, '/v', 'StatisticsEnabled', '/f');
}

before(async () => {
  await removeOwnKeys();
  // Two installed languages, none chosen yet.
  await reg('add', kLanguages, '/v', 'LanguageNumber', '/t', 'REG_DWORD', '/d', '2', '/f');
  await reg('add', kLanguages, '/v', 'Item1', '/t', 'REG_SZ', '/d', 'English', '/f');
  await reg('add', kLanguages, '/v', 'Item2', '/t', 'REG_SZ', '/d', 'Testish', '/f');
  app = await startApp(process.env.QE_WINDOWS_APP);
  browser = await launchBrowser();
  page = browser.context.pages()[0] ?? await browser.context.newPage();
  await page.addInitScript(() => {
    window.print = () => {
      window.top.printed = window.top.printed || [];
      window.top.printed.push(document.body.innerText);
    };
  });
  await page.goto(app.address);
  await main().locator('[cid="btn_scan"]').waitFor();
});

after(async () => {
  await browser?.close();
  await app?.stop();
  await removeOwnKeys();
});

test('the about window shows the program version and closes by its button', async () => {
  await main().locator('[cid="btn_about"]').click();
  const about = frameOf('About Quentor Erase');
  await about.locator('#AboutInfo', { hasText: `Version ${process.env.QE_PROGRAM_VERSION}` }).waitFor();
  assert.equal(await about.locator('#url').count(), 1);
  await about.locator('[cid="btn_close"]').click();
  await panel('About Quentor Erase').waitFor({ state: 'detached' });
});

async function chooseLanguage(index) {
  await main().locator('[cid="btn_hslanguage"]').click();
  const window = frameOf('Language');
  await window.locator('.lang-row').first().waitFor();
  const names = (await window.locator('.lang-row').allInnerTexts()).map((name) => name.trim());
  const marked = await window.locator('input:checked').getAttribute('cid').catch(() => null);
  await window.locator(`[cid="rbLang${index}"]`).click();
  await window.locator(`[cid="rbLang${index}"]:checked`).waitFor();
  await window.locator('[cid="btn_apply"]').click();
  await panel('Language').waitFor({ state: 'detached' });
  return { names, marked };
}

test('a language chosen and applied in the language window redraws the main page', async () => {
  const first = await chooseLanguage(1);
  assert.deepEqual(first, { names: ['English', 'Testish (test language)'], marked: null });
  await main().locator('#WelcomeMsg', { hasText: 'Testish welcome' }).waitFor();
  assert.match(await reg('query', kLanguages, '/v', 'CurrentLanguage'), /Testish/);

  // The window now speaks the chosen language and marks it.
  const second = await chooseLanguage(0);
  assert.deepEqual(second, { names: ['English', 'Testish'], marked: 'rbLang1' });
  await main().locator('#WelcomeMsg', { hasText: 'Quentor Erase looks for' }).waitFor();
  assert.match(await reg('query', kLanguages, '/v', 'CurrentLanguage'), /English/);
});

test('statistics after an erase: shown, printed, switched off and cleared on close', async () => {
  await main().locator('[cid="btn_scan"]').click();
  await main().locator('[cid="btn_settings"]').click();
  await main().locator('[cid="btn_clean"]').click();
  await main().locator('[cid="btn_finish"]').waitFor();
  await main().locator('[cid="btn_statistics"]').click();

  const statistics = frameOf('Statistics');
  const rows = statistics.locator('#StatArea tbody tr');
  await rows.first().waitFor();
  assert.deepEqual(await rows.nth(0).locator('td').allInnerTexts(),
      ['Web <b>history</b>', '0', '0 B', '0', '0 B', '0', '0 B']);
  assert.deepEqual(await rows.nth(1).locator('td').allInnerTexts(),
      ['Recent documents', '3', '3.00 MB', '3', '3.00 MB', '3', '3.00 MB']);
  assert.doesNotMatch(await statistics.locator('.stat-last').innerText(), /never/);
  const box = statistics.locator('[cid="cbStatEnabled"]');
  assert.equal(await box.isChecked(), true);

  await statistics.locator('[cid="btn_print"]').click();
  await page.waitForFunction(() => (window.printed || []).length === 1);
  const printed = await page.evaluate(() => window.printed[0]);
  assert.match(printed, /Recent documents\s+3\s+3\.00 MB/);
  assert.doesNotMatch(printed, /Keep statistics/);

  await box.click();
  await statistics.locator('[cid="btn_clean"]').click();
  const recent = statistics.locator('#StatArea tbody tr', { hasText: 'Recent documents' });
  await recent.locator('td', { hasText: '3.00 MB' }).first().waitFor({ state: 'detached' });
  assert.deepEqual(await recent.locator('td').allInnerTexts(),
      ['Recent documents', '0', '0 B', '0', '0 B', '0', '0 B']);
  assert.equal(await statistics.locator('[cid="cbStatEnabled"]').isChecked(), false);
  // Nothing reaches the registry before the window closes.
  assert.notEqual(await reg('query', `${kStatistics}\\WinRecUsed`), null);
  assert.match(await reg('query', kProduct, '/v', 'StatisticsEnabled'), /0x1/);

  await statistics.locator('[cid="btn_close"]').click();
  await panel('Statistics').waitFor({ state: 'detached' });
  assert.match(await reg('query', kProduct, '/v', 'StatisticsEnabled'), /0x0/);
  assert.equal(await reg('query', `${kStatistics}\\WinRecUsed`), null);
  assert.match(await reg('query', kStatistics, '/v', 'LastCleanupDT'), /LastCleanupDT/);

  // Opened again, the box shows the switch as it now is.
  await main().locator('[cid="btn_statistics"]').click();
  await frameOf('Statistics').locator('#StatArea tbody tr').first().waitFor();
  assert.equal(await frameOf('Statistics').locator('[cid="cbStatEnabled"]').isChecked(), false);
  await frameOf('Statistics').locator('[cid="btn_close"]').click();
  await panel('Statistics').waitFor({ state: 'detached' });
});

test('with no language list written, the language window offers the language folders',
    async () => {
      // A fresh copy of the program: the list is read once per run.
      await app.stop();
      await reg('delete', kLanguages, '/f');
      app = await startApp(process.env.QE_WINDOWS_APP);
      await page.goto(app.address);
      await main().locator('[cid="btn_scan"]').waitFor();
      const chosen = await chooseLanguage(0);
      assert.deepEqual(chosen, { names: ['English', 'Testish (test language)'], marked: null });
      assert.match(await reg('query', kLanguages, '/v', 'CurrentLanguage'), /English/);
      assert.match(await reg('query', kLanguages, '/v', 'LanguageNumber'), /0x0/);
    });
