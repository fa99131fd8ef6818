// Starts the view test program under Wine and a fresh headless Chromium.
import { mkdir, mkdtemp, readdir, readFile, rm } from 'node:fs/promises';
import http from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { chromium } from 'playwright-core';
import { startUnderWine } from './wine_start.mjs';

const kStartTimeoutMs = 90000;
const kCloseTimeoutMs = 30000;

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set (run through ctest)`);
  return value;
}

// The program writes its view address into the file the variable names.
export async function startApp(program = required('QE_TEST_APP'), args = []) {
  const folder = await mkdtemp(join(tmpdir(), 'qe-e2e-'));
  const addressFile = join(folder, 'address.txt');
  const started = startUnderWine(program, args, {
    folder,
    env: { ...process.env, QE_VIEW_ADDRESS_FILE: `Z:${addressFile.replaceAll('/', '\\')}` },
  });

  const deadline = Date.now() + kStartTimeoutMs;
  let address = '';
  while (!address) {
    if (!started.isRunning()) throw await started.endedBefore('showing its view');
    if (Date.now() > deadline) throw new Error('no view address from the test program');
    address = await readFile(addressFile, 'utf8').catch(() => '');
    if (!address) await sleep(100);
  }
  return {
    address,
    exited: started.exited,
    isRunning: started.isRunning,
    async stop() {
      if (started.isRunning()) started.kill();
      await started.exited;
      await rm(folder, { recursive: true, force: true });
    },
  };
}

// Playwright's folder for each browser's downloads and traces.
const artifacts = async () => (await readdir(tmpdir()))
    .filter((name) => name.startsWith('playwright-artifacts-'));

// A fresh headless Chromium whose profile, home and temporary files lie in a
// folder of its own, removed when it closes; closing it also waits until
// Playwright has taken its own folder away, which it does once the browser
// process has ended, after the close has returned (a test process that ends
// at once leaves the folder behind). A browser slower to end than the bound
// has the folder taken here.
export async function launchBrowser() {
  const folder = await mkdtemp(join(tmpdir(), 'qe-chromium-'));
  const [profile, home, temp] = ['profile', 'home', 'tmp'].map((name) => join(folder, name));
  for (const path of [profile, home, temp]) await mkdir(path);
  const before = await artifacts();
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    env: { ...process.env, HOME: home, TMPDIR: temp },
    args: [
      '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
    ],
  });
  const own = (await artifacts()).filter((name) => !before.includes(name));
  return {
    context,
    async close() {
      await context.close();
      await rm(folder, { recursive: true, force: true });
      const deadline = Date.now() + kCloseTimeoutMs;
      for (;;) {
        const left = (await artifacts()).filter((name) => own.includes(name));
        if (left.length === 0) return;
        if (Date.now() > deadline) {
          for (const name of left) await rm(join(tmpdir(), name), { recursive: true, force: true });
          return;
        }
        await sleep(50);
      }
    },
  };
}

export function origin(address) {
  return new URL(address).origin;
}

// Each request has a deadline of its own: an answer that never ends (an
// event stream let through) fails by its name, not by the run's time-out.
const kAnswerMs = 30000;

// A plain HTTP request to the view server on the loopback port:
// { status, headers, text }.
export function request(port, path, { method = 'GET', headers = {}, body } = {}) {
  return new Promise((resolve, reject) => {
    let status;
    const sent = http.request({ host: '127.0.0.1', port, path, method, headers }, (response) => {
      status = response.statusCode;
      let text = '';
      response.setEncoding('utf8');
      response.on('data', (chunk) => { text += chunk; });
      response.on('end', () => {
        clearTimeout(deadline);
        resolve({ status, headers: response.headers, text });
      });
    });
    const deadline = setTimeout(() => {
      sent.destroy();
      reject(new Error(`${method} ${path} ${JSON.stringify(headers)}: no whole answer in ` +
          `${kAnswerMs} ms (status ${status ?? 'none'})`));
    }, kAnswerMs);
    sent.on('error', (error) => {
      clearTimeout(deadline);
      reject(error);
    });
    if (body) sent.write(body);
    sent.end();
  });
}
