// Starts the view test program under Wine and a fresh headless Chromium.
import { spawn } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import http from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { chromium } from 'playwright-core';

const kStartTimeoutMs = 90000;

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set (run through ctest)`);
  return value;
}

// The program writes its view address into the file the variable names.
export async function startApp(program = required('QE_TEST_APP')) {
  const folder = await mkdtemp(join(tmpdir(), 'qe-e2e-'));
  const addressFile = join(folder, 'address.txt');
  const child = spawn(required('QE_WINE_RUN'), [required('QE_WINEPREFIX'), program], {
    env: { ...process.env, QE_VIEW_ADDRESS_FILE: `Z:${addressFile.replaceAll('/', '\\')}` },
    stdio: 'ignore',
  });
  const exited = new Promise((resolve) => child.once('exit', (code) => resolve(code)));
  let running = true;
  exited.then(() => { running = false; });

  const deadline = Date.now() + kStartTimeoutMs;
  let address = '';
  while (!address) {
    if (!running) throw new Error('the test program ended before showing its view');
    if (Date.now() > deadline) throw new Error('no view address from the test program');
    address = await readFile(addressFile, 'utf8').catch(() => '');
    if (!address) await sleep(100);
  }
  return {
    address,
    exited,
    isRunning: () => running,
    async stop() {
      if (running) child.kill();
      await exited;
      await rm(folder, { recursive: true, force: true });
    },
  };
}

export async function launchBrowser() {
  const profile = await mkdtemp(join(tmpdir(), 'qe-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
    ],
  });
  return {
    context,
    async close() {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

export function origin(address) {
  return new URL(address).origin;
}

// A plain HTTP request to the view server on the loopback port:
// { status, headers, text }.
export function request(port, path, { method = 'GET', headers = {}, body } = {}) {
  return new Promise((resolve, reject) => {
    const sent = http.request({ host: '127.0.0.1', port, path, method, headers }, (response) => {
      let text = '';
      response.setEncoding('utf8');
      response.on('data', (chunk) => { text += chunk; });
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, text }));
    });
    sent.on('error', reject);
    if (body) sent.write(body);
    sent.end();
  });
}
