// A custom cleaner from a "*.pld" file in the "CustomPlugins" folder of a
// copy of the program folder: listed by its name (shown as text), scanned,
// its details, the erase and its report with erased and failed rules; the
// targets are gone and the decoys kept. Only this cleaner is ticked.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { cp, mkdir, mkdtemp, rm, stat, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import {
  endProgram, resetRegistry, saveScreenshot, startProgramWithView, tickOnly,
} from './program.mjs';
import { pld, pldWithEverySection } from './pld.mjs';
import { reg } from './wine_registry.mjs';

const kPlugins = 'HKLM\\SOFTWARE\\QuentorEraser\\Plugins';
const kId = 'CuPl_e2e.pld';
const kName = 'E2E <b>custom</b> cleaner';
// A second cleaner, from a file that carries every optional section.
const kSectionsId = 'CuPl_sections.pld';
const kSectionsName = 'Every section';
const winePath = (path) => `Z:${path.replaceAll('/', '\\')}`;
// Values of the test's own below HKEY_CURRENT_USER (root 0x80000001).
const kValues = 'Software\\QuentorEraserE2E\\Custom';
const kCurrentUser = -2147483647;

let folder;
let fixture;
let program;
let opened;
let page;
let main;

const button = (cid) => main.locator(`[cid="${cid}"]`).first();
const exists = (path) => stat(path).then(() => true, () => false);

before(async () => {
  await resetRegistry({ Run: 'manually' });
  folder = await mkdtemp(join(tmpdir(), 'qe-custom-'));
  const copy = join(folder, 'program');
  const original = dirname(process.env.QE_PROGRAM);
  await mkdir(copy);
  for (const item of ['QuentorErase.exe', 'html', 'files']) {
    await cp(join(original, item), join(copy, item), { recursive: true });
  }
  fixture = join(folder, 'data');
  await mkdir(join(fixture, 'logs', 'old'), { recursive: true });
  await writeFile(join(fixture, 'secret.txt'), 'secret');
  await writeFile(join(fixture, 'logs', 'a.log'), 'aaaa');
  await writeFile(join(fixture, 'logs', 'old', 'b.log'), 'bbbbbbbb');
  await writeFile(join(fixture, 'logs', 'keep.log'), 'keep');
  await writeFile(join(fixture, 'logs', 'notes.txt'), 'decoy');
  await mkdir(join(copy, 'CustomPlugins'));
  await writeFile(join(copy, 'CustomPlugins', 'e2e.pld'), pld({
    name: kName,
    description: 'Erases the <i>test</i> files',
    files: [
      { path: winePath(join(fixture, 'secret.txt')), type: 0, wipe: 1 },
      { path: winePath(join(fixture, 'logs')), type: 3, mask: '*.log', exclusions: ['keep.log'] },
      { path: winePath(join(fixture, 'missing.txt')), type: 0 },
    ],
    keys: [
      { key: kValues, root: kCurrentUser, type: 2, pattern: 'MRU*' },
      { key: kValues, value: 'Absent', root: kCurrentUser, type: 0 },
    ],
  }));
  await writeFile(join(fixture, 'sections.txt'), 'sections');
  await writeFile(join(copy, 'CustomPlugins', 'sections.pld'),
      pldWithEverySection(kSectionsName, winePath(join(fixture, 'sections.txt'))));
  for (const name of ['MRU1', 'MRU2', 'Other']) {
    await reg('add', `HKCU\\${kValues}`, '/v', name, '/d', 'x', '/f');
  }
  await tickOnly();
  await reg('add', kPlugins, '/v', kId, '/t', 'REG_DWORD', '/d', '1', '/f');
  await reg('add', kPlugins, '/v', kSectionsId, '/t', 'REG_DWORD', '/d', '1', '/f');
  process.env.QE_PROGRAM = join(copy, 'QuentorErase.exe');
  ({ program, opened, page, main } = await startProgramWithView());
});

after(async () => {
  await endProgram(program, opened);
  await reg('delete', kPlugins, '/v', kId, '/f');
  await reg('delete', kPlugins, '/v', kSectionsId, '/f');
  await reg('delete', 'HKCU\\Software\\QuentorEraserE2E', '/f');
  await resetRegistry();
  if (folder) await rm(folder, { recursive: true, force: true });
});

test('after the scan the custom cleaner is listed by its name, as text', async () => {
  await button('btn_scan').waitFor();
  await saveScreenshot(page, 'custom-1-welcome');
  await button('btn_scan').click();
  await button('btn_settings').waitFor({ timeout: 120000 });
  const name = main.locator(`#pluginname[pluginid="${kId}"]`);
  await name.waitFor();
  assert.equal(await name.innerText(), kName);
  assert.equal(await name.locator('b').count(), 0);
});

test('a cleaner whose file has every optional section is listed and finds its file', async () => {
  const name = main.locator(`#pluginname[pluginid="${kSectionsId}"]`);
  await name.waitFor();
  assert.equal(await name.innerText(), kSectionsName);
  await name.click();
  const details = main.locator('#CustomFileRows');
  await details.waitFor();
  const rows = await details.locator('tr').allInnerTexts();
  assert.match(rows[0], /Found: 1 files/);
  assert.ok(rows.some((row) => row.includes('sections.txt')), rows.join('\n'));
});

test('the details list the rules and what they found', async () => {
  await main.locator(`#pluginname[pluginid="${kId}"]`).click();
  const details = main.locator('#CustomFileRows');
  await details.waitFor();
  const rows = await details.locator('tr').allInnerTexts();
  assert.match(rows[0], /Found: 3 files/);
  assert.ok(rows.some((row) => row.includes('logs\\*.log')), rows.join('\n'));
  const values = await main.locator('#CustomValueRows tr').allInnerTexts();
  assert.match(values[0], /Found: 2 registry values/);
  await saveScreenshot(page, 'custom-2-details');
});

test('the erase reports erased and failed rules', async () => {
  await button('btn_settings').click();
  await button('btn_clean').click();
  await button('btn_finish').waitFor({ timeout: 120000 });
  const selected = main.locator(`#pluginname[pluginid="${kId}"]`);
  if (await main.locator('#CustomFileRows').count() === 0) await selected.click();
  const report = main.locator('#CustomFileRows');
  await report.waitFor();
  const rows = await report.locator('tr').allInnerTexts();
  assert.ok(rows.some((row) => /secret\.txt\s+Erased/.test(row)), rows.join('\n'));
  assert.ok(rows.some((row) => /missing\.txt\s+Failed/.test(row)), rows.join('\n'));
  const values = await main.locator('#CustomValueRows tr').allInnerTexts();
  assert.ok(values.some((row) => /Custom\\MRU\*\s+Erased/.test(row)), values.join('\n'));
  assert.ok(values.some((row) => /Custom\\Absent\s+Failed/.test(row)), values.join('\n'));
  await saveScreenshot(page, 'custom-3-report');
});

test('the targets are gone and the decoys kept', async () => {
  assert.equal(await exists(join(fixture, 'secret.txt')), false);
  assert.equal(await exists(join(fixture, 'sections.txt')), false);
  assert.equal(await exists(join(fixture, 'logs', 'a.log')), false);
  assert.equal(await exists(join(fixture, 'logs', 'old')), false);
  assert.equal(await exists(join(fixture, 'logs', 'keep.log')), true);
  assert.equal(await exists(join(fixture, 'logs', 'notes.txt')), true);
  assert.equal(await exists(join(fixture, 'logs')), true);
  const left = await reg('query', `HKCU\\${kValues}`);
  assert.doesNotMatch(left, /MRU[12]/);
  assert.match(left, /Other/);
});
