// The whole program erasing with overwriting on a lived-in prefix (the sample
// of sample.mjs) where the targets of several cleaners have a hard-linked
// name and a Unix symbolic link beside them, each naming a file outside every
// target, and where the web domain lists were saved by an editor with a
// byte-order mark (the white list as UTF-16 and in mixed case). No site is
// ticked: the white list alone keeps its sites' cookies. Every trace goes;
// the linked files and both lists keep every byte.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  cp, link, mkdir, mkdtemp, readFile, rm, stat, symlink, writeFile,
} from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import {
  endProgram, resetRegistry, saveScreenshot, startProgramWithView, waitFor,
} from './program.mjs';
import {
  addToBlackList, erasedLeft, kCustomId, makeSample, removeSample, sampleLeft, seedSample,
} from './sample.mjs';
import { reg } from './wine_registry.mjs';

const kPlugins = 'HKLM\\SOFTWARE\\QuentorEraser\\Plugins';
const kRunTimeout = 120000;
const sample = makeSample(`l${process.pid}`);

// The probe's Netscape 4 profile, whose cache the cache cleaner empties.
const netscapeCache = () => join(process.env.QE_WINEPREFIX, 'drive_c', 'qe-e2e-netscape4',
    'Users', 'default', 'Cache');
const outside = (name) => sample.unix(`outside-links\\${name}`);
// Beside the targets of the custom, Netscape cache and messenger cleaners: a
// second name of an outside file and a link to another.
const links = () => [
  { name: sample.unix('custom\\logs\\hard.log'), target: outside('custom-hard.txt'), hard: true },
  { name: sample.unix('custom\\logs\\symbolic.log'), target: outside('custom-symbolic.txt') },
  { name: join(netscapeCache(), 'hard'), target: outside('cache-hard.txt'), hard: true },
  { name: join(netscapeCache(), 'symbolic'), target: outside('cache-symbolic.txt') },
  { name: sample.unix('messenger\\msn\\hard.xml'), target: outside('msn-hard.txt'), hard: true },
  { name: sample.unix('messenger\\msn\\symbolic.xml'), target: outside('msn-symbolic.txt') },
];
const outsideText = (path) => `${path} must keep every byte\n`.repeat(100);

const kMark = Buffer.from([0xEF, 0xBB, 0xBF]);
const utf16 = (text) => Buffer.concat([Buffer.from([0xFF, 0xFE]), Buffer.from(text, 'utf16le')]);
const whiteList = () => utf16(`KEPT.${sample.suffix}\r\nKept.Netscape.Example\r\n`);

let folder;
let copy;
let program;
let opened;
let main;
let page;

const button = (cid) => main.locator(`[cid="${cid}"]`).first();
const listFile = (name) => join(copy, 'files', name);
const exists = (path) => stat(path).then(() => true, () => false);

async function makeLinks() {
  await mkdir(outside(''), { recursive: true });
  for (const { name, target, hard } of links()) {
    await writeFile(target, outsideText(target));
    await rm(name, { force: true });
    await (hard ? link(target, name) : symlink(target, name));
  }
}

async function eraseWithOverwriting() {
  await button('btn_settings').click();
  await button('btn_clean').waitFor();
  for (const [cid, on] of Object.entries({ cbOptOw: true, cbOptBl: false })) {
    const box = main.locator(`#SettingsArea [cid="${cid}"]`);
    if (await box.isChecked() !== on) await box.click();
    await waitFor(async () => (await box.isChecked()) === on, `${cid} to be ${on}`);
  }
  await button('btn_clean').click();
  await button('btn_finish').waitFor({ timeout: kRunTimeout });
}

before(async () => {
  await resetRegistry({ Run: 'manually' });
  folder = await mkdtemp(join(tmpdir(), 'qe-links-'));
  copy = join(folder, 'program');
  await mkdir(copy);
  for (const item of ['QuentorErase.exe', 'html', 'files']) {
    await cp(join(dirname(process.env.QE_PROGRAM), item), join(copy, item), { recursive: true });
  }
  await addToBlackList(copy, sample);
  await writeFile(listFile('web_blacklist.txt'),
      Buffer.concat([kMark, await readFile(listFile('web_blacklist.txt'))]));
  await writeFile(listFile('web_whitelist.txt'), whiteList());
  process.env.QE_PROGRAM = join(copy, 'QuentorErase.exe');
  await seedSample(sample, copy);
  await makeLinks();
});

after(async () => {
  await endProgram(program, opened);
  // A link whose target went is no entry the profile's clean-up finds.
  for (const { name } of links()) await rm(name, { force: true });
  await removeSample(sample);
  await reg('delete', kPlugins, '/v', kCustomId, '/f');
  await resetRegistry();
  if (folder) await rm(folder, { recursive: true, force: true });
});

test('an erase with overwriting takes every trace and no byte of a linked file or a list',
    async () => {
      const blackList = await readFile(listFile('web_blacklist.txt'));
      ({ program, opened, page, main } = await startProgramWithView());
      await main.locator('#ScanNowButton [cid="btn_scan"]').click();
      await button('btn_settings').waitFor({ timeout: kRunTimeout });
      await eraseWithOverwriting();
      await saveScreenshot(page, 'overwrite-links-erased');
      await endProgram(program, opened);
      program = null;
      opened = null;

      assert.deepEqual(await sampleLeft(sample), erasedLeft([`www.kept.${sample.suffix}/`]));
      const wrong = [];
      for (const { name, target, hard } of links()) {
        const text = await readFile(target, 'utf8').catch(() => null);
        if (text === null) wrong.push(`${target} gone`);
        else if (text !== outsideText(target)) wrong.push(`${target} changed`);
        if (hard && await exists(name)) wrong.push(`${name} stayed`);
      }
      // Nobody changed the lists: the program wrote neither, at the erase or at exit.
      if (!whiteList().equals(await readFile(listFile('web_whitelist.txt')))) {
        wrong.push('the white list was written');
      }
      if (!blackList.equals(await readFile(listFile('web_blacklist.txt')))) {
        wrong.push('the black list was written');
      }
      assert.deepEqual(wrong, []);
    });
