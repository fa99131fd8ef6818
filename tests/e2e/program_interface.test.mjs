// The interface as a first-time user meets it, on the sample of sample.mjs,
// in a small and a large browser window: the working cleaner stays in view
// during a scan and the progress names it; every command is reached and
// worked by the keyboard; table headers keep their words and sort on the
// first click; the texts say what is true.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { cp, mkdir, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import {
  endProgram, resetRegistry, saveScreenshot, startProgramWithView, waitFor,
} from './program.mjs';
import { mainWindowFrame } from './cancel_watch.mjs';
import { kCustomId, makeSample, removeSample, seedSample } from './sample.mjs';
import { reg } from './wine_registry.mjs';

const kPlugins = 'HKLM\\SOFTWARE\\QuentorEraser\\Plugins';
const kRunTimeout = 120000;
const kSizes = [{ width: 1024, height: 700 }, { width: 1920, height: 1080 }];
const sample = makeSample(`u${process.pid}`);

let folder;
let program;
let opened;
let page;
let main;

const button = (cid) => main.locator(`[cid="${cid}"]`).first();
const details = () => main.locator('#DetailsArea');
const welcome = () => main.locator('#ScanNowButton [cid="btn_scan"]');
const openPanel = (title) => page.locator('.qe-panel:not(.qe-hidden)',
    { has: page.locator('.qe-title', { hasText: title }) });

async function shoot(name) {
  const { width, height } = page.viewportSize();
  await saveScreenshot(page, `interface-${name}-${width}x${height}`);
}

// Records, from inside the page, each cleaner that shows as working, whether
// its row is then inside the visible part of the list, and each progress text.
function watchProgress(working) {
  const record = { working: [], progress: [] };
  const statusPrefix = 'ProcessTableRowStatus_';
  const check = () => {
    for (const cell of document.querySelectorAll(`[id^="${statusPrefix}"]`)) {
      const cleaner = cell.id.slice(statusPrefix.length);
      if (cell.textContent.trim() !== working) continue;
      if (record.working.some((seen) => seen.cleaner === cleaner)) continue;
      const box = cell.closest('.list-column').getBoundingClientRect();
      const row = cell.parentElement.getBoundingClientRect();
      record.working.push({ cleaner, inView: row.top >= box.top && row.bottom <= box.bottom });
    }
    const area = document.getElementById('ResultsArea');
    const text = area ? area.innerText.trim() : '';
    const cell = [...document.querySelectorAll(`[id^="${statusPrefix}"]`)]
        .find((status) => status.textContent.trim() === working);
    const name = area?.querySelector('.progress-cleaner');
    const message = area?.querySelector('.progress-text');
    const seen = {
      text,
      name: name?.innerText.trim(),
      working: cell?.previousElementSibling.innerText.trim(),
      // The cleaner's name heads the box.
      above: !name || name.getBoundingClientRect().top < message.getBoundingClientRect().top,
    };
    const last = record.progress.at(-1);
    if (text && (last?.text !== seen.text || last?.name !== seen.name ||
        last?.working !== seen.working)) {
      record.progress.push(seen);
    }
  };
  const observer = new MutationObserver(check);
  observer.observe(document, { childList: true, subtree: true, characterData: true });
  window.qeProgress = record;
}

async function scanWatched() {
  const frame = await mainWindowFrame(page);
  await frame.evaluate(watchProgress, 'Working...');
  await button('btn_scan').click();
  // A late row of the list, whose cleaner pauses before it reports.
  await main.locator('#ProcessTableRowStatus_MessageHistory', { hasText: 'Working' })
      .waitFor({ timeout: kRunTimeout });
  await shoot('scanning');
  // The statistics wait for the scan, and look so.
  assert.equal(await button('btn_statistics').evaluate((link) => getComputedStyle(link).cursor),
      'not-allowed');
  await button('btn_settings').waitFor({ timeout: kRunTimeout });
  return frame.evaluate(() => window.qeProgress);
}

// Tab from where the focus is until the focused element matches, at most
// the given number of presses.
async function tabTo(selector, presses = 80, key = 'Tab') {
  const frame = await mainWindowFrame(page);
  for (let i = 0; i < presses; ++i) {
    await page.keyboard.press(key);
    if (await frame.evaluate((s) => document.activeElement?.matches(s) ?? false, selector)) return;
  }
  throw new Error(`Tab never reached ${selector}`);
}

// Where the text of each matching element breaks to a new line: the
// character before each break, for the elements that break.
function lineBreaks(elements) {
  const found = [];
  for (const element of elements) {
    const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
    const range = document.createRange();
    let top = null;
    let previous = '';
    const before = [];
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      for (let i = 0; i < node.data.length; ++i) {
        range.setStart(node, i);
        range.setEnd(node, i + 1);
        const rect = range.getClientRects()[0];
        if (rect && top !== null && rect.top > top + 2) before.push(previous);
        if (rect) top = rect.top;
        previous = node.data[i];
      }
    }
    if (before.length > 0) found.push({ text: element.innerText, before });
  }
  return found;
}

// The texts of one column of a table's rows.
const column = (table, index) => details().locator(`${table} tr`).evaluateAll(
    (rows, i) => rows.map((row) => row.cells[i]?.innerText.trim()), index);

before(async () => {
  await resetRegistry({ Run: 'manually' });
  folder = await mkdtemp(join(tmpdir(), 'qe-interface-'));
  const copy = join(folder, 'program');
  await mkdir(copy);
  for (const item of ['QuentorErase.exe', 'html', 'files']) {
    await cp(join(dirname(process.env.QE_PROGRAM), item), join(copy, item), { recursive: true });
  }
  await seedSample(sample, copy);
  process.env.QE_PROGRAM = join(copy, 'QuentorErase.exe');
  ({ program, opened, page, main } = await startProgramWithView());
  await welcome().waitFor();
});

after(async () => {
  await endProgram(program, opened);
  await removeSample(sample);
  await reg('delete', kPlugins, '/v', kCustomId, '/f');
  await resetRegistry();
  if (folder) await rm(folder, { recursive: true, force: true });
});

for (const size of kSizes) {
  test(`${size.width}x${size.height}: the working cleaner stays in view and the progress names it`,
      async () => {
        await page.setViewportSize(size);
        const { working, progress } = await scanWatched();
        assert.ok(working.length >= 12, JSON.stringify(working));
        assert.deepEqual(working.filter((seen) => !seen.inView), []);
        // A step count only with its numbers.
        for (const { text } of progress) assert.doesNotMatch(text, /^\s*\/|\/\s*$/m, text);
        // Each cleaner at work is named first in the progress.
        const named = new Set(progress.filter(({ name, working: at }) => at && name === at)
            .map(({ name }) => name));
        assert.deepEqual(progress.filter(({ above }) => !above), []);
        assert.equal(named.size, working.length, JSON.stringify(progress));
        await shoot('scan-results');
        await button('btn_back').click();
        await welcome().waitFor();
      });
}

test('a keyboard user opens a cleaner\'s findings and sorts them', async () => {
  await page.setViewportSize(kSizes[0]);
  await welcome().press('Enter');
  await button('btn_settings').waitFor({ timeout: kRunTimeout });
  await tabTo('#pluginname[pluginid="IECookies"]');
  await page.keyboard.press('Enter');
  await details().locator('#IECookiesRows').waitFor();
  // The list is rebuilt by the choice; the focus stays on the name.
  await tabTo('#pluginname[pluginid="IEHistory"]', 4, 'Shift+Tab');
  await page.keyboard.press(' ');
  await details().locator('#IEHistoryRows').waitFor();
  const before = await column('#IEHistoryRows', 1);
  await tabTo('#sortedcolumn:nth-child(2)');
  await page.keyboard.press('Enter');
  const header = details().locator('#sortedcolumn').nth(1);
  await main.locator('#sortedcolumn[sord="ASC"][sorted]').waitFor();
  const sorted = await column('#IEHistoryRows', 1);
  assert.notDeepEqual(sorted, before, 'the first press sorts');
  assert.equal(await header.evaluate((cell) => getComputedStyle(cell, '::after').content),
      '"\u00a0▲"');
  assert.equal(await header.evaluate((cell) => getComputedStyle(cell).cursor), 'pointer');
  // Every command of the details is reached by Tab: document links too.
  await main.locator('#pluginname[pluginid="WinRecUsed"]').click();
  const link = details().locator('#WinRecUsedRows [cid^="WinDocId-"]').first();
  await link.waitFor();
  assert.equal(await link.getAttribute('tabindex'), '0');
  await shoot('keyboard-sorted');
});

for (const size of kSizes) {
  test(`${size.width}x${size.height}: names break only after a dot or a hyphen, headers never`,
      async () => {
        await page.setViewportSize(size);
        await button('btn_settings').waitFor();
        for (const [id, table] of [['IEHistory', '#IEHistoryRows'], ['IECookies', '#IECookiesRows'],
          ['IEFileCache', '#IEFileCacheRows'], ['NetscapeCookies', '#NetscapeCookiesRows']]) {
          await main.locator(`#pluginname[pluginid="${id}"]`).click();
          await details().locator(table).waitFor();
          const headers = await details().locator('table[sortedtabid] td').evaluateAll(lineBreaks);
          for (const { text, before } of headers) {
            assert.ok(before.every((c) => c === ' '), `${id}: header ${text} breaks after ${before}`);
          }
          const names = await details().locator(`${table} tr:not(.totals) td:first-child`)
              .evaluateAll(lineBreaks);
          for (const { text, before } of names) {
            assert.ok(before.every((c) => '.- '.includes(c)), `${id}: ${text} breaks after ${before}`);
          }
          // The chosen cleaner's description shows beside the list, in sight.
          const info = main.locator('#InfoArea');
          assert.match(await info.innerText(), /\S/);
          assert.ok(await info.evaluate((area) => {
            const box = area.closest('.list-column').getBoundingClientRect();
            const shown = area.getBoundingClientRect();
            return shown.top >= box.top && shown.top + 20 <= box.bottom;
          }), `${id}: its description is out of sight`);
          await shoot(`details-${id}`);
        }
      });
}

test('Escape closes the secondary windows as their Close buttons do', async () => {
  for (const [cid, title] of [['btn_about', 'About'], ['btn_statistics', 'Statistics']]) {
    await button(cid).focus();
    await page.keyboard.press('Enter');
    const window = openPanel(title);
    await window.frameLocator('iframe').locator('[cid="btn_close"]').waitFor();
    await shoot(`window-${cid}`);
    await page.keyboard.press('Escape');
    await window.waitFor({ state: 'detached' });
  }
  await button('btn_settings').press('Enter');
  await button('btn_clean').waitFor();
  await shoot('erase-settings');
  // The options and the schedule's choices read alike.
  const fontSize = (selector) => main.locator(selector).first()
      .evaluate((element) => getComputedStyle(element).fontSize);
  assert.equal(await fontSize('#ManuallyCheck'), await fontSize('#SettingsArea .option'));
  await main.locator('[cid="btn_whitelist"]').press('Enter');
  const lists = openPanel('list');
  const list = lists.frameLocator('iframe');
  await list.locator('#texNewDomain').fill('typed.quentor-erase.example');
  await list.locator('#texNewDomain').press('Enter');
  await list.locator('td', { hasText: 'typed.quentor-erase.example' }).waitFor();
  await shoot('white-list');
  await page.keyboard.press('Escape');
  await lists.waitFor({ state: 'detached' });
  await button('btn_back').click();
  await button('btn_settings').waitFor();
  await button('btn_back').click();
  await welcome().waitFor();
  await main.locator('#LanguageButton [cid="btn_hslanguage"]').press('Enter');
  const language = openPanel('Language');
  await language.frameLocator('iframe').locator('[cid="btn_close"]').waitFor();
  await page.keyboard.press('Escape');
  await language.waitFor({ state: 'detached' });
  await welcome().waitFor();
});

test('the texts say what is true, before and after an erase', async () => {
  await page.setViewportSize(kSizes[1]);
  await welcome().click();
  await button('btn_settings').waitFor({ timeout: kRunTimeout });
  // Nothing was erased yet.
  await main.locator('#pluginname[pluginid="MessageHistory"]').click();
  const history = details().locator('#MessageHistoryRows');
  await history.waitFor();
  assert.doesNotMatch(await history.innerText(), /Done|Erased/);
  // A tick shows in its row at once.
  await main.locator('#pluginname[pluginid="IECookies"]').click();
  const site = details().locator('#IECookiesRows tr', { hasText: `kept.${sample.suffix}` });
  for (const [tick, shown] of [[true, 'Yes'], [false, 'No']]) {
    await site.locator('input[type="checkbox"]').click();
    await site.locator(`input[type="checkbox"]${tick ? ':checked' : ':not(:checked)'}`).waitFor();
    await site.locator('td.white-list', { hasText: shown }).waitFor();
    if (tick) await shoot('white-list-tick');
  }
  assert.deepEqual(await details().locator('table[sortedtabid] td:last-child').allInnerTexts(),
      ['Keep cookies']);

  await button('btn_settings').click();
  await button('btn_clean').click();
  await button('btn_finish').waitFor({ timeout: kRunTimeout });
  assert.match(await main.locator('.hint-block').innerText(), /Erase report\s*\S/);
  await main.locator(`#pluginname[pluginid="${kCustomId}"]`).click();
  const files = details().locator('#CustomFileRows tr.totals');
  await files.waitFor();
  assert.match(await files.innerText(), /Erased: \d+ files and folders/);
  await shoot('report');

  await button('btn_statistics').click();
  const statistics = openPanel('Statistics');
  const last = statistics.frameLocator('iframe').locator('.stat-last');
  await last.waitFor();
  const erasedAt = await last.innerText();
  assert.doesNotMatch(erasedAt, /never/);
  // Cleared figures keep the time of the last erase.
  await statistics.frameLocator('iframe').locator('[cid="btn_clean"]').click();
  await statistics.frameLocator('iframe').locator('tr.total td').nth(1).filter({ hasText: /^0$/ })
      .waitFor();
  assert.equal(await last.innerText(), erasedAt);
  await shoot('statistics-cleared');
  await statistics.frameLocator('iframe').locator('[cid="btn_close"]').click();
  await statistics.waitFor({ state: 'detached' });
  await button('btn_statistics').click();
  await statistics.frameLocator('iframe').locator('.stat-last', { hasText: erasedAt }).waitFor();
  await statistics.frameLocator('iframe').locator('[cid="btn_close"]').click();
  await statistics.waitFor({ state: 'detached' });

  // Finish, past the restart question when files wait for a restart.
  await button('btn_finish').click();
  const question = page.locator('.qe-panel:not([data-panel="1"]):not(.qe-hidden)');
  await waitFor(async () => await welcome().count() + await question.count() > 0,
      'the welcome page or the restart question');
  if (await question.count() > 0) await question.frameLocator('iframe').locator('#btn_no').click();
  await welcome().waitFor();
});
