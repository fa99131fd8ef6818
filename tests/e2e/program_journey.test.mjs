// A whole session of a user against the test prefix's real data: scan, the
// findings by domain, the erase settings, the erase and its report, then the
// statistics. Internet Explorer cache entries committed through WinInet must
// be found, erased, and gone from the cache and the disk afterwards.
// Screenshots of each state of the main page go to the test artefacts.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { rm } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import {
  endProgram, panel, probe, resetRegistry, saveScreenshot, startProgramWithView, waitFor,
} from './program.mjs';

// A web site name longer than its column.
const kHost = 'averyverylongwebsitenamethatmustwrapinsideitscolumn.journey.quentor-erase.example';
// Enough entries for the scan and the erase to be seen while they run.
const kEntries = 1500;
const kFileList = join(dirname(process.env.QE_PROBE ?? ''), 'journey-cache-files.txt');

let program;
let opened;
let page;
let main;

const button = (cid) => main.locator(`[cid="${cid}"]`).first();

async function assertSiteWrapsInItsColumn(details) {
  const cell = details.locator('td', { hasText: kHost }).first();
  assert.ok(await cell.evaluate((td) => td.scrollWidth <= td.clientWidth),
      'the web site runs over the next column');
}

before(async () => {
  await resetRegistry({ Run: 'manually' });
  const filled = await probe({ timeout: 300000 }, 'cache-fill', String(kEntries), kHost,
      `Z:${kFileList.replaceAll('/', '\\')}`);
  assert.equal(filled, String(kEntries));
  ({ program, opened, page, main } = await startProgramWithView());
});

after(async () => {
  await endProgram(program, opened);
  await probe({ timeout: 300000 }, 'cache-remove', kHost);
  await rm(kFileList, { force: true });
  await resetRegistry();
});

test('the welcome page', async () => {
  await button('btn_scan').waitFor();
  assert.ok(await button('btn_scan').isEnabled());
  assert.match(await main.locator('#WelcomeMsg').innerText(), /\S/);
  await saveScreenshot(page, '1-welcome');
});

test('the scan shows its progress, then the findings', async () => {
  await button('btn_scan').click();
  await button('btn_cancel').waitFor();
  await main.locator('#ResultsArea').filter({ hasText: /\S/ }).waitFor();
  assert.ok(await main.locator('[id^="ProcessTableRowStatus_"]').count() > 0);
  await saveScreenshot(page, '2-scanning');
  await button('btn_settings').waitFor({ timeout: 300000 });
  assert.match(await main.locator('#hint').innerText(), /What was found/);
  await saveScreenshot(page, '3-scan-results');
});

test('the cache findings are shown by domain', async () => {
  await main.locator('#pluginname[pluginid="IEFileCache"]').click();
  const details = main.locator('#DetailsArea');
  await details.filter({ hasText: kHost }).waitFor();
  await main.getByText('Choose a cleaner on the left').waitFor({ state: 'hidden' });
  await assertSiteWrapsInItsColumn(details);
  assert.equal(await details.locator('[title="Off"]').count(), 0);
  await saveScreenshot(page, '3-scan-results-details');
});

test('the erase settings', async () => {
  await button('btn_settings').click();
  await button('btn_clean').waitFor();
  await main.locator('#SettingsArea').filter({ hasText: /\S/ }).waitFor();
  assert.equal(await main.locator('.tab.active').innerText(), '2. Review');
  await saveScreenshot(page, '4-erase-settings');
});

test('the erase runs, then reports', async () => {
  await button('btn_clean').click();
  await button('btn_abort').waitFor();
  await saveScreenshot(page, '5-erasing');
  await button('btn_finish').waitFor({ timeout: 300000 });
  // The report shown first is the first cleaner's: the cache's is chosen.
  await main.locator('#pluginname[pluginid="IEFileCache"]').click();
  await main.locator('#DetailsArea #IEFileCacheReport').waitFor();
  await assertSiteWrapsInItsColumn(main.locator('#DetailsArea'));
  await saveScreenshot(page, '6-erase-report');
});

test('the erased cache entries are gone from the cache and the disk',
    async () => {
      assert.equal(await probe({ timeout: 300000 }, 'cache-count', kHost), '0');
      assert.equal(await probe('files-left', `Z:${kFileList.replaceAll('/', '\\')}`), '0');
    });

test('the statistics show what the erase removed', async () => {
  await button('btn_statistics').click();
  const statistics = panel(page, 'Statistics');
  await statistics.waitFor();
  const row = statistics.frameLocator('iframe').locator('tr', { hasText: 'Temporary Internet Files' })
      .first();
  await row.waitFor();
  // In all, today and in the last erase: the erased entries, as the report
  // counts them, the same in each column on a fresh registry.
  const counts = (await row.locator('td').allInnerTexts()).filter((text) => /^\d+$/.test(text));
  assert.equal(counts.length, 3, counts.join());
  assert.ok(Number(counts[0]) >= kEntries, counts.join());
  assert.deepEqual(new Set(counts).size, 1, counts.join());
  await saveScreenshot(page, '7-statistics');
  await statistics.locator('.qe-close').click();
  await statistics.waitFor({ state: 'detached' });
});

test('Finish goes back to the welcome page, after the restart question when files wait for it',
    async () => {
      await button('btn_finish').click();
      const welcome = main.locator('#ScanNowButton [cid="btn_scan"]');
      const question = page.locator('.qe-panel:not([data-panel="1"]):not(.qe-hidden)');
      await waitFor(async () => await welcome.count() + await question.count() > 0,
          'the welcome page or the restart question');
      if (await question.count() > 0) {
        const box = question.frameLocator('iframe');
        assert.match(await box.locator('#MessageText').innerText(), /Restart Windows now\?/);
        await saveScreenshot(page, '8-restart-question');
        await box.locator('#btn_no').click();
      }
      await welcome.waitFor();
      assert.ok(program.isRunning());
    });
