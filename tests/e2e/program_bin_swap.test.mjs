// The whole program erasing the recycle bin with overwriting while another
// user swaps a subfolder of a deleted folder for a link to someone's
// documents, just after the erase listed that folder. The documents keep
// every byte, the link stays, and the drive's row reads Failed. The program
// is the held build: it holds the erase where the test says.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  access, lstat, mkdir, mkdtemp, readFile, rename, rm, symlink, writeFile,
} from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import {
  endProgram, resetRegistry, saveScreenshot, startProgramWithView, tickOnly, useHeldProgram,
  waitFor,
} from './program.mjs';

const kRunTimeout = 120000;
const prefix = () => process.env.QE_WINEPREFIX;
const kSid = `S-1-5-21-${process.pid}`;
const bin = () => join(prefix(), 'drive_c', 'RECYCLER', kSid);
const deleted = (...parts) => join(bin(), 'D1', ...parts);
const kDocuments = { 'thesis.txt': 'a thesis, years of work\n'.repeat(50),
  'notes/plan.txt': 'the plan\n'.repeat(30) };

let folder;
let holdFolder;
let program;
let opened;
let page;
let main;

const own = (...parts) => join(folder, ...parts);
const button = (cid) => main.locator(`[cid="${cid}"]`).first();
const exists = (path) => access(path).then(() => true, () => false);

before(async () => {
  await resetRegistry({ Run: 'manually' });
  folder = await mkdtemp(join(tmpdir(), 'qe-bin-swap-'));
  ({ holdFolder } = await useHeldProgram(folder));
  for (const [name, text] of Object.entries(kDocuments)) {
    await mkdir(dirname(own('documents', name)), { recursive: true });
    await writeFile(own('documents', name), text);
  }
  await mkdir(deleted('zsub'), { recursive: true });
  await writeFile(deleted('large.dat'), Buffer.alloc(1 << 20, 0x61));
  await writeFile(deleted('zsub', 'trace.txt'), 'a deleted trace\n');
  await tickOnly('RecycleBin');
});

after(async () => {
  await endProgram(program, opened);
  // The link goes first: no clean-up below may follow it.
  const entry = await lstat(deleted('zsub')).catch(() => null);
  if (entry?.isSymbolicLink()) await rm(deleted('zsub'), { force: true });
  await rm(bin(), { recursive: true, force: true });
  await rm(folder, { recursive: true, force: true });
  await resetRegistry();
});

test('a subfolder swapped for a link during the erase leads nowhere', async () => {
  ({ program, opened, page, main } = await startProgramWithView());
  await main.locator('#ScanNowButton [cid="btn_scan"]').click();
  await button('btn_settings').waitFor({ timeout: kRunTimeout });
  await button('btn_settings').click();
  await button('btn_clean').waitFor();
  const box = main.locator('#SettingsArea [cid="cbOptOw"]');
  if (!await box.isChecked()) await box.click();
  await waitFor(() => box.isChecked(), 'the overwrite option');

  const held = join(holdFolder, 'tree-held');
  await writeFile(join(holdFolder, 'tree-hold'), 'D1');
  await button('btn_clean').click();
  await waitFor(() => exists(held), 'the erase held after listing D1', kRunTimeout);
  // Another user's swap: zsub moves away, a link to the documents takes its name.
  await rename(deleted('zsub'), join(bin(), 'zsub-moved'));
  await symlink(own('documents'), deleted('zsub'));
  await rm(held);
  await button('btn_finish').waitFor({ timeout: kRunTimeout });
  await main.locator('#pluginname[pluginid="RecycleBin"]').click();
  const row = main.locator('#DetailsArea #RecycleBinReport tr', { hasText: 'C:' }).first();
  await row.waitFor();
  const rowText = await row.innerText();
  await saveScreenshot(page, 'bin-swap-report');

  const wrong = [];
  for (const [name, text] of Object.entries(kDocuments)) {
    if (await readFile(own('documents', name), 'utf8').catch(() => null) !== text) {
      wrong.push(`documents/${name} changed or gone`);
    }
  }
  if (!(await lstat(deleted('zsub')).catch(() => null))?.isSymbolicLink()) {
    wrong.push('the link went');
  }
  if (await exists(deleted('large.dat'))) wrong.push('the deleted large file stayed');
  assert.deepEqual(wrong, []);
  assert.match(rowText, /Failed/, rowText);
});
