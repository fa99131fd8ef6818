// The secondary windows in Chromium, opened from the real main page: about,
// language, statistics, the web domain lists, and the help page in a tab.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { launchBrowser, startApp } from './view_app.mjs';
import { reg } from './wine_registry.mjs';

const kProduct = 'HKLM\\SOFTWARE\\QuentorEraser';
const kLanguages = `${kProduct}\\Internationalization`;
const kStatistics = `${kProduct}\\Statistics`;
const kListPath = '/quentoreraser/blacklist.txt';

let app;
let browser;
let page;
let session;
// The web domain lists beside the test program.
const listFolder = join(dirname(process.env.QE_WINDOWS_APP ?? '.'), 'files');
const whiteListFile = join(listFolder, 'web_whitelist.txt');
const blackListFile = join(listFolder, 'web_blacklist.txt');
// Where the black list is downloaded from: the answer is set by each test.
const listServer = { answer: { status: 404, body: '' }, requests: [] };
const server = createServer((request, response) => {
  listServer.requests.push(request.url);
  response.writeHead(listServer.answer.status, { 'Content-Type': 'text/plain' });
  response.end(listServer.answer.body);
});

const exactly = (text) => new RegExp(`^${text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`);
const panels = (title) =>
  page.locator('.qe-panel', { has: page.locator('.qe-title', { hasText: exactly(title) }) });
// The main window's panel is the first; message boxes and the print window
// have its title too.
const panel = (title) => panels(title).first();
const frameOf = (title) => panel(title).frameLocator('iframe');
const main = () => frameOf('Quentor Erase');
const secondOf = (title) => panels(title).nth(1);

async function removeOwnKeys() {
  await reg('delete', kLanguages, '/f');
  await reg('delete', kStatistics, '/f');
  await reg('delete', `${kProduct}\\Plugins`, '/v', 'IEHistory', '/f');
  await reg('delete', `${kProduct}\\Plugins`, '/v', 'WinRecUsed', '/f');
  await reg('delete', kProduct, '/v', 'StatisticsEnabled', '/f');
  await reg('delete', kProduct, '/v', 'BlackListUrl', '/f');
}

before(async () => {
  await removeOwnKeys();
  session = await mkdtemp(join(tmpdir(), 'qe-windows-'));
  process.env.QE_SHELL_LOG = `Z:${join(session, 'shell.log').replaceAll('/', '\\')}`;
  await mkdir(listFolder, { recursive: true });
  await writeFile(whiteListFile, 'keep.example\r\nold.example\r\n');
  await writeFile(blackListFile, 'ads.example\r\n');
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = `http://127.0.0.1:${server.address().port}${kListPath}`;
  await reg('add', kProduct, '/v', 'BlackListUrl', '/t', 'REG_SZ', '/d', address, '/f');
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
  server.close();
  await removeOwnKeys();
  await rm(listFolder, { recursive: true, force: true });
  if (session) await rm(session, { recursive: true, force: true });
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

// The erase settings page, whose options open the two lists.
async function showEraseSettings() {
  const finish = main().locator('[cid="btn_finish"]');
  if (await finish.count() > 0) await finish.click();
  await main().locator('[cid="btn_scan"]').click();
  await main().locator('[cid="btn_settings"]').click();
  await main().locator('[cid="btn_whitelist"]').waitFor();
}

async function openLists(cid) {
  await main().locator(`[cid="${cid}"]`).click();
  const lists = frameOf('Web lists');
  await lists.locator('.domain-list').waitFor();
  return lists;
}

async function closeLists(lists) {
  await lists.locator('[cid="btn_close"]').click();
  await panel('Web lists').waitFor({ state: 'detached' });
}

const rows = (lists) => lists.locator('.domain-list td:first-child').allInnerTexts();
const row = (lists, domain) => lists.locator('.domain-list td', { hasText: exactly(domain) });

test('the white list: a name added and one deleted, on disk when the window closes', async () => {
  await showEraseSettings();
  const lists = await openLists('btn_whitelist');
  assert.deepEqual(await rows(lists), ['keep.example', 'old.example']);
  await lists.locator('#texNewDomain').fill('  www.added.example ');
  await lists.locator('[cid="btn_addnew"]').click();
  await row(lists, 'added.example').waitFor();
  await lists.locator('[cid="btDelold.example"]').click();
  await row(lists, 'old.example').waitFor({ state: 'detached' });
  assert.deepEqual(await rows(lists), ['added.example', 'keep.example']);
  await closeLists(lists);
  assert.equal(await readFile(whiteListFile, 'utf8'), 'added.example\r\nkeep.example\r\n');
});

test('the black list: failed downloads say so and keep it, a good one replaces it', async () => {
  const lists = await openLists('btn_blacklist');
  assert.deepEqual(await rows(lists), ['ads.example']);
  listServer.requests = [];
  // Each box is answered from the keyboard: its OK has the focus at once.
  for (const [answer, said, key] of [[{ status: 500, body: 'broken' }, 'did not answer', 'Enter'],
    [{ status: 200, body: 'no list\n' }, 'not with a black list', 'Escape']]) {
    listServer.answer = answer;
    await lists.locator('[cid="btn_download"]').click();
    const box = secondOf('Quentor Erase').frameLocator('iframe');
    await box.locator('#MessageText', { hasText: 'could not be downloaded' }).waitFor();
    assert.match(await box.locator('#MessageText').innerText(), new RegExp(said));
    assert.equal(await box.locator('#DlgBody').getAttribute('icon'), 'error');
    await box.locator('#btn_ok:focus').waitFor();
    await page.keyboard.press(key);
    await secondOf('Quentor Erase').waitFor({ state: 'detached' });
    assert.deepEqual(await rows(lists), ['ads.example']);
    assert.equal(await readFile(blackListFile, 'utf8'), 'ads.example\r\n');
  }
  listServer.answer = {
    status: 200,
    body: '[QuentorEraser Black List]\r\nnew.example\r\ntrack.example\r\n',
  };
  await lists.locator('[cid="btn_download"]').click();
  await row(lists, 'track.example').waitFor();
  assert.deepEqual(await rows(lists), ['new.example', 'track.example']);
  assert.equal(await readFile(blackListFile, 'utf8'), 'new.example\r\ntrack.example\r\n');
  assert.deepEqual(listServer.requests, [kListPath, kListPath, kListPath]);
  await closeLists(lists);
});

test('the shown list prints through the print window, which closes itself', async () => {
  const lists = await openLists('btn_whitelist');
  const printedBefore = await page.evaluate(() => (window.printed || []).length);
  await lists.locator('[cid="btn_print"]').click();
  await page.waitForFunction((count) => (window.printed || []).length > count, printedBefore);
  const printed = await page.evaluate(() => window.printed.at(-1));
  assert.match(printed, /added\.example\s+keep\.example/);
  await secondOf('Quentor Erase').waitFor({ state: 'detached' });
  await closeLists(lists);
});

test('help and the about window\'s link open the help page in a new tab; nothing starts in Wine',
    async () => {
      const help = process.env.QE_HELP_ADDRESS;
      assert.match(help, /^http:\/\/.+\/faq\/erase\.asp$/);
      await browser.context.route((url) => url.href === help,
          (route) => route.fulfill({ contentType: 'text/html', body: '<title>Help</title>' }));
      const openedBy = async (click) => {
        const [tab] = await Promise.all([browser.context.waitForEvent('page'), click()]);
        await tab.waitForLoadState();
        const address = tab.url();
        await tab.close();
        return address;
      };

      assert.equal(await openedBy(() => main().locator('[cid="btn_help"]').click()), help);
      await main().locator('[cid="btn_about"]').click();
      const about = frameOf('About Quentor Erase');
      assert.equal(await openedBy(() => about.locator('#url').click()), help);
      // The about window stays on its page.
      await about.locator('[cid="btn_close"]').click();
      await panel('About Quentor Erase').waitFor({ state: 'detached' });
      assert.equal(existsSync(join(session, 'shell.log')), false);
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

test('the page\'s own notice speaks the chosen language', async () => {
  await chooseLanguage(1);
  await main().locator('#WelcomeMsg', { hasText: 'Testish welcome' }).waitFor();
  await app.stop();
  await page.getByText('Testish: Quentor Erase has ended').waitFor();
});
