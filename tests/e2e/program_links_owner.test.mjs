// The whole program erasing with overwriting where links stand at the places
// its cleaners are given or find. A link at a drive root is anyone's:
// C:\Recycled leads to someone's documents, which keep every byte. The user's own moved
// folders are followed: a Firefox profile, a Mozilla cache and a messenger
// account folder moved elsewhere and left as folder links lose their traces.
// A cookies.txt that is a file link is left as it is, link and target, and
// its sites are reported Failed. A Mozilla profile the user left as a link to
// the drive root follows no link there: C:\Cache, planted by anyone, keeps
// what it points to, and the cache row counts the real caches only. A link
// the user put in the desktop's trash (the prefix's recycle bin) is never
// handed to the shell's empty, which would delete what it points to: the
// bins are not emptied and their rows read Failed, unless the link went as
// itself.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  lstat, mkdir, readdir, readFile, readlink, rename, rm, stat, symlink, writeFile,
} from 'node:fs/promises';
import { join } from 'node:path';
import {
  endProgram, probe, resetRegistry, saveScreenshot, startProgramWithView, tickOnly, waitFor,
} from './program.mjs';

const kRunTimeout = 120000;
const kTag = `o${process.pid}`;
const prefix = () => process.env.QE_WINEPREFIX;
const driveC = (...parts) => join(prefix(), 'drive_c', ...parts);
// The test's own folder: the messenger fixture and everything moved or linked to.
const kFolder = `qe-links-owner-${kTag}`;
const own = (...parts) => driveC(kFolder, ...parts);
const wineOwn = (relative) => `C:\\${kFolder}\\${relative}`;

const kDocuments = { 'thesis.txt': 'a thesis, years of work\n'.repeat(50),
  'sub/photo.jpg': 'not really a photo\n'.repeat(80) };
const kLinkedSite = 'linked.owner.example';
const kLinkedCookies =
    `# Netscape HTTP Cookie File\n.${kLinkedSite}\tTRUE\t/\tFALSE\t0\tl\t1\n`;

let program;
let opened;
let page;
let main;
let appData;

const button = (cid) => main.locator(`[cid="${cid}"]`).first();
const exists = (path) => stat(path).then(() => true, () => false);

// The user's Application Data folder, where the probe made the Mozilla and
// Firefox profiles.
async function findAppData() {
  const users = driveC('users');
  for (const user of await readdir(users)) {
    const path = join(users, user, 'AppData', 'Roaming');
    if (await exists(join(path, 'Mozilla'))) return path;
  }
  throw new Error('no Application Data folder holds the Mozilla profiles');
}

// The probe's profiles (probe_netscape.cpp) and the messenger fixture's ICQ
// Pro account folder, each with the place it is moved to.
const moved = () => [
  { link: join(appData, 'Mozilla', 'Firefox', 'Profiles', 'e2e.default'),
    to: own('moved', 'firefox-profile') },
  { link: join(appData, 'Mozilla', 'Profiles', 'default', 'e2e.slt', 'Cache'),
    to: own('moved', 'mozilla-cache') },
  { link: own('messenger', 'icq', '2003b', 'u1'), to: own('moved', 'icq-account') },
];
const recycled = () => driveC('Recycled');
// The profile that is a link to the drive root, and the link planted there.
const rootProfile = () => join(appData, 'Mozilla', 'Profiles', 'default', 'root.slt');
const plantedCache = () => driveC('Cache');
const kPlanted = { 'page.html': 'someone else\'s page\n'.repeat(40),
  'data.bin': 'someone else\'s data\n'.repeat(90) };
const cookiesLink = () => driveC('qe-e2e-netscape4', 'Users', 'default', 'cookies.txt');
const cookiesTarget = () => own('moved', 'linked-cookies.txt');
const trash = (...parts) => join(prefix(), 'xdg-data', 'Trash', ...parts);
const kTrashedName = `${kTag}-trashed.txt`;
const trashedLink = () => trash('files', kTrashedName);
const trashedTarget = () => own('trashed-target.txt');
const kTrashedText = 'a document a link in the trash points to\n'.repeat(40);

async function makeLinks() {
  for (const [name, text] of Object.entries(kDocuments)) {
    await mkdir(join(own('documents', name), '..'), { recursive: true });
    await writeFile(own('documents', name), text);
  }
  await rm(recycled(), { recursive: true, force: true });
  await symlink(own('documents'), recycled());
  for (const { link, to } of moved()) {
    await mkdir(join(to, '..'), { recursive: true });
    await rename(link, to);
    await symlink(to, link);
  }
  await writeFile(cookiesTarget(), kLinkedCookies);
  await rm(cookiesLink(), { force: true });
  await symlink(cookiesTarget(), cookiesLink());
  await mkdir(own('planted'), { recursive: true });
  for (const [name, text] of Object.entries(kPlanted)) await writeFile(own('planted', name), text);
  for (const name of ['Cache', 'Cache.Trash']) {
    assert.equal(await exists(driveC(name)), false, `the test prefix has its own C:\\${name}`);
  }
  await symlink(own('planted'), plantedCache());
  await symlink(driveC(), rootProfile());
  await writeFile(trashedTarget(), kTrashedText);
  await mkdir(trash('files'), { recursive: true });
  await mkdir(trash('info'), { recursive: true });
  await symlink(trashedTarget(), trashedLink());
  await writeFile(trash('info', `${kTrashedName}.trashinfo`),
      `[Trash Info]\nPath=/qe-links-owner/${kTrashedName}\nDeletionDate=2020-01-01T00:00:00\n`);
}

async function removeLinks() {
  const profileLinks = appData ? [...moved().map((m) => m.link), rootProfile()] : [];
  for (const path of [recycled(), cookiesLink(), plantedCache(), trashedLink(), ...profileLinks]) {
    const entry = await lstat(path).catch(() => null);
    if (entry?.isSymbolicLink()) await rm(path, { force: true });
  }
  await rm(trash('info', `${kTrashedName}.trashinfo`), { force: true });
}

async function eraseWithOverwriting() {
  await button('btn_settings').click();
  await button('btn_clean').waitFor();
  const box = main.locator('#SettingsArea [cid="cbOptOw"]');
  if (!await box.isChecked()) await box.click();
  await waitFor(() => box.isChecked(), 'the overwrite option');
  await button('btn_clean').click();
  await button('btn_finish').waitFor({ timeout: kRunTimeout });
}

// The report's rows of each drive, their cells "|"-joined.
async function binRows() {
  await main.locator('#pluginname[pluginid="RecycleBin"]').click();
  await main.locator('#RecycleBinReport tr.totals').waitFor();
  const rows = [];
  for (const row of await main.locator('#RecycleBinReport tr').all()) {
    const cells = await row.locator('td').allInnerTexts();
    if (/^[A-Z]:\\$/.test(cells[0] ?? '')) rows.push(cells.join('|'));
  }
  return rows;
}

// A row of the cleaner's own report table: the one shown before may still
// stand in the area for a moment after the click.
async function reportRow(id, text) {
  await main.locator(`#pluginname[pluginid="${id}"]`).click();
  const row = main.locator(`#DetailsArea #${id}Report tr`, { hasText: text });
  await row.first().waitFor();
  return row.first().innerText();
}

before(async () => {
  await resetRegistry({ Run: 'manually' });
  // Links a run that was cut short left go first.
  appData = await findAppData().catch(() => null);
  await removeLinks();
  await rm(own(), { recursive: true, force: true });
  await mkdir(own(), { recursive: true });
  assert.equal(await probe('netscape-clean'), 'clean');
  assert.equal(await probe('netscape-seed'), 'seeded');
  assert.equal(await probe('history-home', kTag, wineOwn('messenger'), wineOwn('messenger.txt')),
      '4');
  await tickOnly('NetscapeHistory', 'NetscapeCookies', 'NetscapeFileCache', 'MessageHistory',
      'RecycleBin');
  appData = await findAppData();
  await makeLinks();
});

after(async () => {
  await endProgram(program, opened);
  // The links go first: no clean-up below may follow one.
  await removeLinks();
  await probe('netscape-clean');
  await probe('history-home-clear', kTag);
  await rm(own(), { recursive: true, force: true });
  await resetRegistry();
});

test('an erase with overwriting follows the user\'s own links and no other', async () => {
  ({ program, opened, page, main } = await startProgramWithView());
  await main.locator('#ScanNowButton [cid="btn_scan"]').click();
  await button('btn_settings').waitFor({ timeout: kRunTimeout });
  await eraseWithOverwriting();
  await saveScreenshot(page, 'links-owner-erased');
  const cookieRow = await reportRow('NetscapeCookies', kLinkedSite);
  await saveScreenshot(page, 'links-owner-cookies-report');
  const cacheRow = await reportRow('NetscapeFileCache', /Erased|Failed/);
  await saveScreenshot(page, 'links-owner-cache-report');
  const bins = await binRows();
  await saveScreenshot(page, 'links-owner-bins-report');
  await endProgram(program, opened);
  program = null;
  opened = null;

  const wrong = [];
  // Nothing through the link at the drive root.
  for (const [name, text] of Object.entries(kDocuments)) {
    if (await readFile(own('documents', name), 'utf8').catch(() => null) !== text) {
      wrong.push(`documents/${name} changed or gone`);
    }
  }
  if (!(await lstat(recycled()).catch(() => null))?.isSymbolicLink()) {
    wrong.push('the link C:\\Recycled went');
  }
  // The traces in the user's moved folders are gone.
  const [profile, cache, account] = moved().map((m) => m.to);
  if (await exists(join(profile, 'history.dat'))) wrong.push('the moved profile\'s history stayed');
  const cookies = await readFile(join(profile, 'cookies.txt'), 'utf8').catch(() => '');
  if (cookies.includes('netscape.example')) wrong.push('the moved profile\'s cookies stayed');
  if (await exists(join(cache, 'one'))) wrong.push('the moved cache\'s file stayed');
  if (await exists(join(account, 'messages.dat'))) {
    wrong.push('the moved account\'s history stayed');
  }
  // The linked cookies.txt and its target are as they were.
  if (await readlink(cookiesLink()).catch(() => null) !== cookiesTarget()) {
    wrong.push('the cookies.txt link changed');
  }
  if (await readFile(cookiesTarget(), 'utf8').catch(() => null) !== kLinkedCookies) {
    wrong.push('the linked cookies changed');
  }
  // Nothing through the link planted at the drive root below the profile there.
  for (const [name, text] of Object.entries(kPlanted)) {
    if (await readFile(own('planted', name), 'utf8').catch(() => null) !== text) {
      wrong.push(`planted/${name} changed or gone`);
    }
  }
  if (!(await lstat(plantedCache()).catch(() => null))?.isSymbolicLink()) {
    wrong.push('the link C:\\Cache went');
  }
  // The link in the trash: what it points to keeps every byte; a drive whose
  // bin was emptied lost the link itself.
  if (await readFile(trashedTarget(), 'utf8').catch(() => null) !== kTrashedText) {
    wrong.push('the trashed link\'s target changed or went');
  }
  const linkStayed = (await lstat(trashedLink()).catch(() => null))?.isSymbolicLink() ?? false;
  for (const row of bins) {
    if (!row.endsWith('|Failed') && linkStayed) wrong.push(`${row} with the trashed link left`);
  }
  assert.deepEqual(wrong, []);
  assert.match(cookieRow, /Failed/, cookieRow);
  // The moved Mozilla cache's file and the Netscape 4 cache's, 1,000 bytes each.
  assert.match(cacheRow, /Erased\s+2\s+2\.00 KB/, cacheRow);
  assert.ok(bins.length > 0, 'no drive rows in the bins\' report');
});
