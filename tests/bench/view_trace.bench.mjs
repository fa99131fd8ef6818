// Benchmark (not a test): where the time of showing a table of N rows goes,
// from a Chromium trace of the click's post to the rows laid out, as
// tests/bench/view_table.bench.mjs takes them: for each N the median run's
// time on the renderer's main thread by kind (script, HTML parsing, style,
// layout, paint, other work of its tasks such as the event stream's) and the
// time it was idle (the program's work and the transfer). QE_TRACE_ROWS (the
// sizes, "2000,20000"), QE_TRACE_REPEATS (3); QE_TRACE_TASKS lists each
// traced run's events longer than 5 ms. Run by tools/bench-view.sh trace.
import { launchBrowser, startApp } from '../e2e/view_app.mjs';

const kSizes = (process.env.QE_TRACE_ROWS ?? '2000,20000').split(',').map(Number);
const kRepeats = Number(process.env.QE_TRACE_REPEATS ?? 3);
const kCategories = [
  'devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink.user_timing', 'v8.execute',
  'loading', 'netlog', 'toplevel',
];

const kinds = {
  ParseHTML: 'parse HTML',
  ParseAuthorStyleSheet: 'style',
  UpdateLayoutTree: 'style',
  RecalculateStyles: 'style',
  Layout: 'layout',
  PrePaint: 'paint',
  Paint: 'paint',
  PaintImage: 'paint',
  Layerize: 'paint',
  UpdateLayer: 'paint',
  CompositeLayers: 'paint',
  Commit: 'paint',
  FunctionCall: 'script',
  EvaluateScript: 'script',
  TimerFire: 'script',
  FireAnimationFrame: 'script',
  EventDispatch: 'script',
  'v8.run': 'script',
  MajorGC: 'gc',
  MinorGC: 'gc',
  'V8.GC_MARK_COMPACTOR': 'gc',
  ResourceReceivedData: 'network',
  // Tasks of the main thread: their time outside the kinds above.
  'ThreadControllerImpl::RunTask': 'other task',
  RunTask: 'other task',
};

// Self time of each kind on the main thread between two moments: the time of
// an event less that of the events nested in it.
function breakdown(events, thread, from, to) {
  const own = events.filter((e) => e.tid === thread.tid && e.pid === thread.pid && e.ph === 'X' &&
      e.dur && e.ts < to && e.ts + e.dur > from && kinds[e.name])
      .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const totals = {};
  const stack = [];
  let busy = 0;
  for (const event of own) {
    while (stack.length && stack.at(-1).end <= event.ts) stack.pop();
    const start = Math.max(event.ts, from);
    const end = Math.min(event.ts + event.dur, to);
    const span = Math.max(0, end - start);
    const kind = kinds[event.name];
    totals[kind] = (totals[kind] ?? 0) + span;
    if (stack.length) {
      totals[stack.at(-1).kind] -= span;
    } else {
      busy += span;
    }
    stack.push({ end: event.ts + event.dur, kind });
  }
  totals['idle (program, transfer)'] = (to - from) - busy;
  return totals;
}

// Start after the click and length, in ms, of the main thread's long events.
function printLongEvents(events, thread, from, to) {
  const long = events.filter((e) => e.tid === thread.tid && e.pid === thread.pid &&
      e.ph === 'X' && e.ts >= from && e.ts <= to && e.dur > 5000);
  for (const e of long.sort((a, b) => a.ts - b.ts)) {
    console.log(`${((e.ts - from) / 1000).toFixed(0).padStart(6)} ` +
                `${(e.dur / 1000).toFixed(1).padStart(7)} ${e.name}`);
  }
}

const app = await startApp();
const browser = await launchBrowser();
try {
  const page = browser.context.pages()[0] ?? await browser.context.newPage();
  await page.goto(app.address);
  const panel = page.locator('.qe-panel',
      { has: page.locator('.qe-title', { hasText: 'View test' }) });
  await panel.frameLocator('iframe').locator('#out', { hasText: 'ready' }).waitFor();
  const frame = await (await panel.locator('iframe').elementHandle()).contentFrame();
  await page.evaluate(() => {
    const post = window.fetch;
    window.fetch = (path, ...rest) => {
      if (path === '/api/click') performance.mark('qe-click');
      return post(path, ...rest);
    };
  });
  const cdp = await browser.context.newCDPSession(page);

  async function showTable(rows, traced) {
    await frame.fill('#rows', String(rows));
    let events = [];
    let done = null;
    if (traced) {
      done = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
      cdp.on('Tracing.dataCollected', ({ value }) => { events = events.concat(value); });
      await cdp.send('Tracing.start', {
        transferMode: 'ReportEvents', traceConfig: { includedCategories: kCategories },
      });
    }
    await frame.click('#bench');
    await frame.waitForFunction((n) => {
      if (document.querySelectorAll('#table_area tr').length !== n) return false;
      if (document.body.offsetHeight === 0) return false;
      performance.mark('qe-shown');
      return true;
    }, rows, { polling: 'raf' });
    if (!traced) return null;
    await cdp.send('Tracing.end');
    await done;
    cdp.removeAllListeners('Tracing.dataCollected');
    const mark = (name) => events.filter((e) => e.name === name).at(-1);
    const click = mark('qe-click');
    const shown = mark('qe-shown');
    const thread = events.find((e) => e.name === 'thread_name' &&
        e.args.name === 'CrRendererMain' && e.pid === shown.pid);
    const totals = breakdown(events, thread, click.ts, shown.ts);
    if (process.env.QE_TRACE_TASKS) printLongEvents(events, thread, click.ts, shown.ts);
    return { total: (shown.ts - click.ts) / 1000, totals };
  }

  await showTable(kSizes[0], false);
  for (const rows of kSizes) {
    const runs = [];
    for (let i = 0; i < kRepeats; ++i) {
      await showTable(10, false);
      runs.push(await showTable(rows, true));
    }
    runs.sort((a, b) => a.total - b.total);
    const median = runs[runs.length >> 1];
    const parts = Object.entries(median.totals).sort((a, b) => b[1] - a[1])
        .map(([kind, us]) => `${kind} ${(us / 1000).toFixed(0)}`).join(', ');
    console.log(`${String(rows).padStart(6)} rows: shown ${median.total.toFixed(0)} ms ` +
        `(runs ${runs.map((run) => run.total.toFixed(0)).join(' ')}): ${parts}`);
  }
} finally {
  await browser.close();
  await app.stop();
}
