// Seeds the sample machine, scaled up, in the prefix of QE_WINEPREFIX through
// the probe (QE_WINE_RUN, QE_PROBE), for the sample benchmarks:
//   node sample_seed.mjs TAG SCALE PROGRAM_FOLDER              every area
//   node sample_seed.mjs TAG SCALE PROGRAM_FOLDER CLEANER...   only the areas
//                                                               of those cleaners
import { kSampleAreas, makeSample, seedSample } from '../../tests/e2e/sample.mjs';

const [tag, scale, programFolder, ...cleaners] = process.argv.slice(2);
const sample = makeSample(tag, { scale: Number(scale) });
if (cleaners.length === 0) {
  await seedSample(sample, programFolder);
} else {
  for (const area of kSampleAreas) {
    if (area.cleaners.some((id) => cleaners.includes(id))) await area.seed(sample, programFolder);
  }
}
console.log(sample.wine());
