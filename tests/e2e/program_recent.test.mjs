// The recent documents of Windows and Office against the test prefix's real
// Recent folder, Office lists and the tests' Word server: the scan finds
// them, the details list them by cleaner, the erase removes the shortcuts,
// the list entries and Word's list, and the documents stay.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  endProgram, probe, resetRegistry, saveScreenshot, startProgramWithView, tickOnly,
} from './program.mjs';

let folder;
let documents;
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

before(async () => {
  await resetRegistry({ Run: 'manually' });
  await tickOnly('WinRecUsed', 'MSOfficeRecUsed');
  folder = await mkdtemp(join(tmpdir(), 'qe-recent-'));
  documents = `Z:${folder.replaceAll('/', '\\')}`;
  assert.equal(await probe('recent-setup', documents), 'ready');
  ({ program, opened, page, main } = await startProgramWithView());
});

after(async () => {
  await endProgram(program, opened);
  await probe('recent-cleanup');
  if (folder) await rm(folder, { recursive: true, force: true });
  await resetRegistry();
});

test('the scan lists the shortcuts and the Office and Word lists', async () => {
  await button('btn_scan').click();
  await button('btn_settings').waitFor({ timeout: 120000 });

  await showCleaner('WinRecUsed', 'Letter to Ann & Bob');
  const windowsRows = details().locator('#WinRecUsedRows tr');
  assert.equal(await windowsRows.count(), 4);
  assert.equal(await details().locator('[cid^="WinDocId-"]').count(), 3);
  await saveScreenshot(page, 'recent-1-windows-details');

  await showCleaner('MSOfficeRecUsed', 'Documents: 4');
  const ids = await details().locator('[cid]').evaluateAll(
      (links) => links.map((link) => link.getAttribute('cid')));
  assert.deepEqual(ids, ['MSWDocId-1', 'MSWDocId-2', 'MSODocId-1', 'MSODocId-2']);
  const paths = await details().locator('#MSOfficeRecUsedRows tr td:nth-child(3)').allInnerTexts();
  assert.equal(paths[0], `${documents}\\Letter to Ann & Bob.doc`);
  await saveScreenshot(page, 'recent-2-office-details');
});

test('the erase reports every row erased', async () => {
  await button('btn_settings').click();
  await button('btn_clean').click();
  await button('btn_finish').waitFor({ timeout: 120000 });
  await showCleaner('MSOfficeRecUsed', 'Documents: 4');
  assert.equal(await details().locator('.res-erased').count(), 4);
  await saveScreenshot(page, 'recent-3-office-report');
  await showCleaner('WinRecUsed', 'Documents: 3');
  assert.equal(await details().locator('.res-erased').count(), 3);
  await saveScreenshot(page, 'recent-4-windows-report');
});

test('the shortcuts, the list entries and Word\'s list are gone, the documents stay', async () => {
  assert.equal(await probe('recent-state', documents), 'links=0 values=0 word=0 documents=3');
});
