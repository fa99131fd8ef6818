// Starts a Windows program under Wine in the test prefix and tells, when it
// ended before it was ready, how: its exit code, the end of what it wrote and
// what it logged in this run. Runs one to its end, and tells, when it failed,
// how it ended and what it wrote on each output.
import { execFile, spawn } from 'node:child_process';
import { closeSync, openSync, statSync } from 'node:fs';
import { open } from 'node:fs/promises';
import { dirname, join } from 'node:path';

// The most of the output and of the log that an error quotes.
const kTailBytes = 2000;
// The most of the output read for a crash report, and quoted of one.
const kOutputBytes = 65536;
const kCrashReportBytes = 6000;
// The program's log, in its own folder.
const kLogName = 'QTNEraser.log';

export function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set (run through ctest)`);
  return value;
}

const sizeOf = (path) => {
  try {
    return statSync(path).size;
  } catch {
    return 0;
  }
};

// The file's bytes from `from` on, the last `most` of them at the most.
async function tail(path, from = 0, most = kTailBytes) {
  const file = await open(path, 'r').catch(() => null);
  if (!file) return '';
  try {
    const { size } = await file.stat();
    const start = Math.max(from, size - most);
    if (size <= start) return '';
    const { buffer, bytesRead } = await file.read(Buffer.alloc(size - start), 0, size - start, start);
    return buffer.toString('latin1', 0, bytesRead);
  } finally {
    await file.close();
  }
}

// Wine's report of a crash, up to the end of its backtrace: the modules and
// threads listed after it would fill the quote.
function crashReport(text) {
  const start = text.search(/^.*Unhandled/m);
  if (start < 0) return null;
  const end = text.indexOf('\nModules:', start);
  return text.slice(start, end < 0 ? undefined : end).slice(0, kCrashReportBytes);
}

export const quoted = (text) =>
    (text.trim() ? text.trimEnd().replace(/^/gm, '  | ') : '  (nothing)');

// Runs PROGRAM with ARGS and ENV; its standard output and error go to a file
// in FOLDER, never to a pipe: the helper processes Wine starts for it (the
// desktop) inherit them, and would hold a pipe open after it ended.
export function startUnderWine(program, args, { folder, env = process.env }) {
  const outputFile = join(folder, 'output.txt');
  const logFile = join(dirname(program), kLogName);
  const logStart = sizeOf(logFile);
  const output = openSync(outputFile, 'w');
  let child;
  try {
    child = spawn(required('QE_WINE_RUN'), [required('QE_WINEPREFIX'), program, ...args],
        { env, stdio: ['ignore', output, output] });
  } finally {
    closeSync(output);
  }
  // The end of what it logged in this run, quoted for an error.
  const logged = async () => quoted(await tail(logFile, logStart));
  // What it wrote: a crash report, or else the end.
  const written = async () => {
    const text = await tail(outputFile, 0, kOutputBytes);
    return quoted(crashReport(text) ?? text.slice(-kTailBytes));
  };
  let end = null;
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => {
    end = { code, signal };
    resolve(code);
  }));
  return {
    exited,
    isRunning: () => end === null,
    // Null while it runs or when a signal ended it.
    exitCode: () => end?.code ?? null,
    kill: () => child.kill(),
    logged,
    written,
    // The error for a program that ended before `what`.
    async endedBefore(what) {
      const how = end.signal ? `signal ${end.signal}` : `exit code ${end.code}`;
      return new Error(`${program} ended before ${what} (${how})\n` +
          `what it wrote, at the end:\n${await written()}\n` +
          `what it logged in this run (${logFile}), at the end:\n${await logged()}`);
    },
  };
}

// How a run that failed ended: its exit code, or the signal that ended it and
// whether its bound did, or why it could not start.
function howItEnded(error, timeout) {
  if (error.killed && error.signal) {
    return `stopped by ${error.signal} at its bound of ${timeout / 1000} s`;
  }
  if (error.signal) return `ended by ${error.signal}`;
  if (typeof error.code === 'number') return `exit code ${error.code}`;
  return `not run: ${error.message}`;
}

// Runs PROGRAM (a Windows path, or one of Wine's own programs) with ARGS to its
// end, within TIMEOUT ms: { stdout, stderr }. One that fails rejects with an
// error telling the command, how it ended, after how long, and the end of what
// it wrote on each output; the error keeps execFile's code, signal, killed,
// stdout and stderr.
export function runUnderWine(program, args, { timeout = 60000 } = {}) {
  const command = [required('QE_WINE_RUN'), required('QE_WINEPREFIX'), program, ...args];
  const started = Date.now();
  return new Promise((resolve, reject) => {
    execFile(command[0], command.slice(1), { timeout }, (error, stdout, stderr) => {
      if (!error) {
        resolve({ stdout, stderr });
        return;
      }
      const seconds = ((Date.now() - started) / 1000).toFixed(1);
      const end = (text) => quoted(String(text).replaceAll('\r\n', '\n').slice(-kTailBytes));
      const told = new Error(`${command.join(' ')}\n` +
          `failed (${howItEnded(error, timeout)}) after ${seconds} s\n` +
          `its standard output, at the end:\n${end(stdout)}\n` +
          `its standard error, at the end:\n${end(stderr)}`);
      const { code, signal, killed } = error;
      reject(Object.assign(told, { code, signal, killed, stdout, stderr }));
    });
  });
}
