// The messenger histories and the recycle bins against the test prefix: the
// probe writes history files (with the registry values that lead to them),
// deleted files in the NT bin layout of C:, and moves files to the shell's
// recycle bin; the program scans, shows both cleaners' findings, erases and
// reports. Afterwards the files are gone, the shell's bin is empty and the
// statistics count what was erased.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { rm } from 'node:fs/promises';
import { join } from 'node:path';
import {
  endProgram, panel, probe, resetRegistry, saveScreenshot, startProgramWithView, tickOnly,
} from './program.mjs';

const kOwn = ['MessageHistory', 'RecycleBin'];
const kFolder = 'C:\\qe-messenger-e2e';
const kList = `${kFolder}\\history-files.txt`;
const kRecyclerFiles = 2;
const kTrashFiles = 3;
const drive = (path) => join(process.env.QE_WINEPREFIX ?? '', 'drive_c', path);

let program;
let opened;
let page;
let main;

const button = (cid) => main.locator(`[cid="${cid}"]`).first();
const details = () => main.locator('#DetailsArea');

async function showCleaner(id, text) {
  await main.locator(`#pluginname[pluginid="${id}"]`).click();
  await details().filter({ hasText: text }).waitFor();
}

async function cleanUp() {
  await probe('history-home-clear', 'messenger');
  await rm(drive('qe-messenger-e2e'), { recursive: true, force: true });
  await rm(drive('RECYCLER'), { recursive: true, force: true });
}

before(async () => {
  await cleanUp();
  await resetRegistry({ Run: 'manually' });
  await tickOnly(...kOwn);
  // ICQ Lite's files in the user's own AppData: the other cleaners' scans make
  // the shell write the AppData value back.
  assert.equal(await probe('history-home', 'messenger', kFolder, kList), '4');
  assert.equal(await probe('recycler-files', String(kRecyclerFiles)), String(kRecyclerFiles));
  const trashed = String(kTrashFiles);
  assert.equal(await probe('trash-files', `${kFolder}\\trash`, trashed), trashed);
  assert.equal(await probe('trash-count'), trashed);
  ({ program, opened, page, main } = await startProgramWithView());
});

after(async () => {
  await endProgram(program, opened);
  await cleanUp();
  await resetRegistry();
});

test('the scan finds the history files and the bins', async () => {
  await button('btn_scan').waitFor();
  await button('btn_scan').click();
  // The messenger scan ends with a pause of its own.
  await button('btn_settings').waitFor({ timeout: 120000 });
  for (const id of kOwn) {
    assert.equal(await main.locator(`#pluginname[pluginid="${id}"]`).count(), 1, id);
  }
  await saveScreenshot(page, 'messenger-0-scan-results');
});

test('the history details list each messenger\'s files', async () => {
  await showCleaner('MessageHistory', 'lite1.dat');
  const table = main.locator('#MessageHistoryRows');
  for (const name of ['lite1.dat', 'lite2.dat', 'messages.dat', 'chat.xml']) {
    await table.locator('td', { hasText: name }).first().waitFor();
  }
  assert.equal(await table.locator('td.domen').count(), 3);
  assert.equal(await table.locator('td.linkstyle[cid="icqpro2003b-1"]').count(), 1);
  await saveScreenshot(page, 'messenger-1-history-details');
});

test('the recycle bin details show one row per fixed drive', async () => {
  await showCleaner('RecycleBin', 'C:\\');
  const rows = main.locator('#RecycleBinRows tr');
  const first = (await rows.nth(1).locator('td').allInnerTexts()).join('|');
  // The shell's items trashed from C: and the files of the bin's own folders,
  // as the report counts them.
  assert.equal(first.split('|')[0], 'C:\\', first);
  assert.equal(first.split('|')[2], String(kRecyclerFiles + kTrashFiles), first);
  await saveScreenshot(page, 'messenger-2-recycle-bin-details');
});

test('the erase removes the history files and empties the bins', async () => {
  await button('btn_settings').click();
  await button('btn_clean').waitFor();
  await button('btn_clean').click();
  await button('btn_finish').waitFor({ timeout: 120000 });
  await showCleaner('MessageHistory', 'lite1.dat');
  assert.equal(await main.locator('#MessageHistoryReport td', { hasText: 'Erased' }).count(), 4);
  await saveScreenshot(page, 'messenger-3-history-report');
  await showCleaner('RecycleBin', 'C:\\');
  // The history report names C:\ too: the bins' report is waited for itself.
  await main.locator('#RecycleBinReport tr.totals').waitFor();
  assert.equal(await main.locator('#RecycleBinReport td', { hasText: 'Failed' }).count(), 0);
  assert.ok(await main.locator('#RecycleBinReport td', { hasText: 'Erased' }).count() >= 1);
  const total = await main.locator('#RecycleBinReport tr.totals td').allInnerTexts();
  assert.equal(total[2], String(kRecyclerFiles + kTrashFiles), total.join('|'));
  await saveScreenshot(page, 'messenger-4-recycle-bin-report');
  assert.equal(await probe('trash-count'), '0');
  assert.equal(await probe('files-left', kList), '0');
});

test('the statistics count what the erase removed', async () => {
  await button('btn_statistics').click();
  const statistics = panel(page, 'Statistics');
  await statistics.waitFor();
  const frame = statistics.frameLocator('iframe');
  const counts = async (name) => {
    const row = frame.locator('tr', { hasText: name }).first();
    await row.waitFor();
    return (await row.locator('td').allInnerTexts()).filter((text) => /^\d+$/.test(text));
  };
  assert.deepEqual(await counts('message history'), ['4', '4', '4']);
  // The bin's own files and the items the shell emptied, as the report counts them.
  assert.deepEqual(await counts('Recycle Bin'),
      Array(3).fill(String(kRecyclerFiles + kTrashFiles)));
  await saveScreenshot(page, 'messenger-5-statistics');
  await statistics.locator('.qe-close').click();
  await statistics.waitFor({ state: 'detached' });
});
