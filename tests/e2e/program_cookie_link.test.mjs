// The whole program erasing with overwriting on while a Mozilla profile's
// "cookies.txt" is a link to a file elsewhere, made on the Unix side: the
// link and its target stay as they were, and the report reads Failed for the
// sites of that file.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  lstat, mkdir, mkdtemp, readFile, readlink, rm, symlink, writeFile,
} from 'node:fs/promises';
import { tmpdir, userInfo } from 'node:os';
import { join } from 'node:path';
import {
  endProgram, probe, resetRegistry, saveScreenshot, startProgramWithView, waitFor,
} from './program.mjs';

const kRunTimeout = 120000;
const kTargetText = '# Netscape HTTP Cookie File\n'
    + '.secret-clinic.example\tTRUE\t/\tFALSE\t0\tvisit\t1\n';
const profile = () => join(process.env.QE_WINEPREFIX, 'drive_c', 'users', userInfo().username,
    'AppData', 'Roaming', 'Mozilla', 'Profiles', 'default', 'link.slt');
const link = () => join(profile(), 'cookies.txt');

let folder;
let target;
let program;
let opened;
let page;
let main;

const button = (cid) => main.locator(`[cid="${cid}"]`).first();

before(async () => {
  await resetRegistry({ Run: 'manually' });
  assert.equal(await probe('netscape-clean'), 'clean');
  assert.equal(await probe('netscape-seed'), 'seeded');
  folder = await mkdtemp(join(tmpdir(), 'qe-cookie-link-'));
  target = join(folder, 'cookies.txt');
  await writeFile(target, kTargetText);
  await mkdir(profile(), { recursive: true });
  await symlink(target, link());
});

after(async () => {
  await endProgram(program, opened);
  await rm(profile(), { recursive: true, force: true });
  await probe('netscape-clean');
  await resetRegistry();
  if (folder) await rm(folder, { recursive: true, force: true });
});

test('a linked cookies.txt and its target stay, and its sites read Failed', async () => {
  ({ program, opened, page, main } = await startProgramWithView());
  await button('btn_scan').click();
  await button('btn_settings').waitFor({ timeout: kRunTimeout });
  await button('btn_settings').click();
  await button('btn_clean').waitFor();
  const overwrite = main.locator('#SettingsArea [cid="cbOptOw"]');
  if (!await overwrite.isChecked()) await overwrite.click();
  await waitFor(() => overwrite.isChecked(), 'overwriting to be on');
  await button('btn_clean').click();
  await button('btn_finish').waitFor({ timeout: kRunTimeout });

  await main.locator('#pluginname[pluginid="NetscapeCookies"]').click();
  const row = main.locator('#DetailsArea tr', { hasText: 'secret-clinic.example' });
  await row.waitFor();
  await saveScreenshot(page, 'cookie-link-report');
  assert.match(await row.innerText(), /Failed/);
  // The other profiles' cookies went as usual.
  const gone = main.locator('#DetailsArea tr', { hasText: 'gone.netscape.example' });
  assert.match(await gone.innerText(), /Erased/);
  await endProgram(program, opened);
  program = null;
  opened = null;

  assert.ok((await lstat(link())).isSymbolicLink());
  assert.equal(await readlink(link()), target);
  assert.equal(await readFile(target, 'utf8'), kTargetText);
});
