// Traces for every cleaner, made through the probe in the prefix it runs in
// (QE_WINE_RUN, QE_WINEPREFIX, QE_PROBE), beside files that must stay:
// the whole-program test seeds, checks and removes them, and
//   node sample.mjs PROGRAM_FOLDER
// seeds the run prefix for tools/run.sh --sample, with a custom cleaner in
// the program folder's "CustomPlugins".
import {
  appendFile, mkdir, readdir, readFile, rm, stat, symlink, writeFile,
} from 'node:fs/promises';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { pld } from './pld.mjs';
import { probe } from './program.mjs';

export const kCustomFile = 'sample.pld';
export const kCustomId = `CuPl_${kCustomFile}`;
const kCacheEntries = 40;
const kRecyclerFiles = 2;
const kTrashFiles = 2;
// The custom cleaner's files: erased, kept beside them, and behind a folder link.
const kCustomTargets = ['secret.txt', 'logs\\a.log', 'logs\\old\\b.log'];
const kCustomKept = ['logs\\keep.log', 'logs\\notes.txt', 'outside\\far.log'];
// Messenger files the history cleaners' masks leave alone.
const kHistoryKept = ['icq\\2003b\\u1\\other.dat', 'msn\\beside.txt'];

// Where one sample lives: its folder in the prefix, as Wine and as Unix name it.
// A larger scale multiplies the cache entries, the deleted files and the
// custom cleaner's files (bulk, unless given).
export function makeSample(tag, {
  scale = 1, bulk = 10 * scale, prefix = process.env.QE_WINEPREFIX,
} = {}) {
  const folder = `qe-sample-${tag}`;
  const suffix = `${tag}.quentor-erase.example`;
  return {
    tag,
    bulk,
    scale,
    suffix,
    cacheHost: `cache.${suffix}`,
    wine: (relative = '') => `C:\\${folder}${relative ? `\\${relative}` : ''}`,
    unix: (relative = '') => join(prefix, 'drive_c', folder, ...relative.split('\\')),
  };
}

// The probe's time for seeding that many items: a large sample takes minutes.
const seedTime = (items) => ({ timeout: 60000 + 30 * Number(items) });

const exists = (path) => stat(path).then(() => true, () => false);

// The items of the prefix's trash that came from the sample's folder, found by
// the path their ".trashinfo" keeps: an erase that never reached the trash
// leaves them, and the next test's trash starts empty.
async function removeTrashed(sample) {
  const trash = join(sample.unix(), '..', '..', 'xdg-data', 'Trash');
  const origin = `/qe-sample-${sample.tag}/trash/`;
  for (const info of await readdir(join(trash, 'info')).catch(() => [])) {
    const text = await readFile(join(trash, 'info', info), 'utf8').catch(() => '');
    const path = /^Path=(.*)$/m.exec(text)?.[1] ?? '';
    if (!unescape(path).includes(origin)) continue;
    const name = info.replace(/\.trashinfo$/, '');
    await rm(join(trash, 'files', name), { recursive: true, force: true });
    await rm(join(trash, 'info', info), { force: true });
  }
}

async function expectProbe(output, expected, what) {
  const said = await output;
  if (said !== expected) throw new Error(`${what}: the probe said "${said}", not "${expected}"`);
}

async function writeFiles(sample, names, text) {
  for (const name of names) {
    await mkdir(join(sample.unix(name), '..'), { recursive: true });
    await writeFile(sample.unix(name), text(name));
  }
}

// The names of the folder's files that are there.
async function present(sample, folder, names) {
  const found = [];
  for (const name of names) if (await exists(sample.unix(`${folder}\\${name}`))) found.push(name);
  return found;
}

const customText = (name) => `${name} `.repeat(200);
// A sample made with { bulk: N } has N more files for the custom cleaner.
const bulkNames = (sample) => Array.from({ length: sample.bulk }, (_, i) => `logs\\bulk\\${i}.log`);

// The custom cleaner: a file wiped, a folder's *.log files but one, and a
// folder link inside that folder that must never be followed.
async function writeCustomCleaner(sample, programFolder) {
  await writeFiles(sample, kCustomTargets.map((name) => `custom\\${name}`), customText);
  await writeFiles(sample, bulkNames(sample).map((name) => `custom\\${name}`), customText);
  await writeFiles(sample, kCustomKept.map((name) => `custom\\${name}`), customText);
  await rm(sample.unix('custom\\logs\\link'), { force: true });
  await symlink(sample.unix('custom\\outside'), sample.unix('custom\\logs\\link'));
  await mkdir(join(programFolder, 'CustomPlugins'), { recursive: true });
  await writeFile(join(programFolder, 'CustomPlugins', kCustomFile), pld({
    name: 'Sample files',
    description: 'Erases the sample\'s own files',
    files: [
      { path: sample.wine('custom\\secret.txt'), type: 0, wipe: 1 },
      {
        path: sample.wine('custom\\logs'), type: 3, mask: '*.log', exclusions: ['keep.log'], wipe: 1,
      },
    ],
    keys: [],
  }));
}

// Each area: the cleaners it feeds, how it is seeded, what of it is left
// (an object compared as a whole) and how what is left is removed.
export const kSampleAreas = [
  {
    cleaners: ['IEHistory', 'IECookies'],
    seed: (sample) => expectProbe(probe('iec-fill', sample.suffix), 'filled', 'cookies'),
    left: async (sample) => {
      const left = JSON.parse(await probe('iec-left', sample.suffix));
      return { ...left, cookies: left.cookies.sort() };
    },
    remove: (sample) => probe('iec-remove', sample.suffix),
  },
  {
    cleaners: ['IEFileCache'],
    seed: (sample) => expectProbe(
        probe(seedTime(kCacheEntries * sample.scale), 'cache-fill',
            String(kCacheEntries * sample.scale), sample.cacheHost,
            sample.wine('cache.txt')),
        String(kCacheEntries * sample.scale), 'cache'),
    left: async (sample) => ({
      entries: Number(await probe('cache-count', sample.cacheHost)),
      files: Number(await probe('files-left', sample.wine('cache.txt'))),
    }),
    remove: (sample) => probe('cache-remove', sample.cacheHost),
  },
  {
    cleaners: ['IEFormsAutocomplete'],
    seed: async () => {
      await probe('forms-remove');
      await expectProbe(probe('forms-make'), 'made', 'AutoComplete');
    },
    left: async () => (await probe('forms-check')).split(' ').slice(0, 2).join(' '),
    remove: () => probe('forms-remove'),
  },
  {
    // A Mozilla, a Firefox and a Netscape 4 profile (the probe's own, fixed).
    cleaners: ['NetscapeHistory', 'NetscapeCookies', 'NetscapeFileCache', 'NetscapeFormsManager'],
    seed: async () => {
      await probe('netscape-clean');
      await expectProbe(probe('netscape-seed'), 'seeded', 'Netscape profiles');
    },
    left: () => probe('netscape-check'),
    remove: () => probe('netscape-clean'),
  },
  {
    // Shortcuts in the Recent folder, Office's lists and the tests' Word server
    // name three documents, which stay.
    cleaners: ['WinRecUsed', 'MSOfficeRecUsed'],
    seed: (sample) => expectProbe(probe('recent-setup', sample.wine('documents')), 'ready',
        'recent documents'),
    left: (sample) => probe('recent-state', sample.wine('documents')),
    remove: () => probe('recent-cleanup'),
  },
  {
    cleaners: ['MessageHistory'],
    seed: async (sample) => {
      await expectProbe(probe('history-home', sample.tag, sample.wine('messenger'),
          sample.wine('messenger.txt')), '4', 'messenger history');
      await writeFiles(sample, kHistoryKept.map((name) => `messenger\\${name}`), customText);
    },
    left: async (sample) => ({
      history: Number(await probe('files-left', sample.wine('messenger.txt'))),
      kept: await present(sample, 'messenger', kHistoryKept),
    }),
    remove: (sample) => probe('history-home-clear', sample.tag),
  },
  {
    cleaners: ['RecycleBin'],
    seed: async (sample) => {
      const recycled = String(kRecyclerFiles * sample.scale);
      await expectProbe(probe(seedTime(recycled), 'recycler-files', recycled), recycled,
          'recycler');
      const trashed = String(kTrashFiles * sample.scale);
      await expectProbe(probe(seedTime(trashed), 'trash-files', sample.wine('trash'), trashed),
          trashed, 'trash');
    },
    left: async () => ({ trash: Number(await probe('trash-count')) }),
    remove: async (sample) => {
      await rm(join(sample.unix(), '..', 'RECYCLER'), { recursive: true, force: true });
      await removeTrashed(sample);
    },
  },
  {
    cleaners: [kCustomId],
    seed: (sample, programFolder) => writeCustomCleaner(sample, programFolder),
    left: async (sample) => ({
      targets: await present(sample, 'custom', kCustomTargets),
      kept: await present(sample, 'custom', kCustomKept),
      bulk: (await present(sample, 'custom', bulkNames(sample))).length,
      unchanged: await unchanged(sample, [...kCustomTargets, ...kCustomKept, ...bulkNames(sample)]
          .map((name) => `custom\\${name}`)),
    }),
    remove: async () => {},
  },
];

// Files still there whose contents are no longer what the sample wrote:
// none may be left half rewritten.
async function unchanged(sample, names) {
  for (const name of names) {
    const text = await readFile(sample.unix(name), 'utf8').catch(() => null);
    if (text !== null && text !== customText(name)) return false;
  }
  return true;
}

export const kSampleCleaners = kSampleAreas.flatMap((area) => area.cleaners);

export async function seedSample(sample, programFolder) {
  await rm(sample.unix(), { recursive: true, force: true });
  await mkdir(sample.unix(), { recursive: true });
  for (const area of kSampleAreas) await area.seed(sample, programFolder);
  // Some areas' commands tick only their own cleaners.
  await expectProbe(probe('plugins', ...kSampleCleaners.map((id) => `${id}=1`)), 'set', 'ticks');
}

// What sampleLeft gives after a completed erase: the cookies given (of
// white-listed sites), the files beside the targets and behind the folder
// link; every trace gone.
export const erasedLeft = (cookies) => ({
  IEHistory: { cookies, visited: 0 },
  IEFileCache: { entries: 0, files: 0 },
  IEFormsAutocomplete: 'type:gone other:kept',
  // A white-listed site's cookies stay in each profile.
  NetscapeHistory: 'erased',
  WinRecUsed: 'links=0 values=0 word=0 documents=3',
  MessageHistory: { history: 0, kept: kHistoryKept },
  RecycleBin: { trash: 0 },
  [kCustomId]: { targets: [], kept: kCustomKept, bulk: 0, unchanged: true },
});

// What is left of each area, by its first cleaner.
export async function sampleLeft(sample) {
  const left = {};
  for (const area of kSampleAreas) left[area.cleaners[0]] = await area.left(sample);
  return left;
}

export async function removeSample(sample) {
  for (const area of kSampleAreas) await area.remove(sample);
  await rm(sample.unix(), { recursive: true, force: true });
}

// The copy's black list gets the sample's cookie sites that an erase of
// black-listed sites only must remove.
export async function addToBlackList(programFolder, sample) {
  await appendFile(join(programFolder, 'files', 'web_blacklist.txt'),
      `\ngone.${sample.suffix}\ngone.netscape.example\n`);
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? '').href) {
  const sample = makeSample('run');
  await seedSample(sample, process.argv[2]);
  console.log(`Sample traces for ${kSampleCleaners.length} cleaners in ${sample.wine()}`);
}
