// The page's zip reader (page/zip_reader.js) against mutated zip files, in
// node: each input is read and placed on a drive of a stand-in for the
// module's file system. Accepted ends: the world is placed, or the reader
// throws an Error with its own words for the player. A finding is anything
// else: an error of the file system (a folder made twice, a file written
// over a folder: the reader should have told), a thrown non-Error, a
// message without words, or an input that takes longer than kSlowMs.
//
//   node fuzz/zip_reader_fuzz.mjs --seconds N --findings DIR SEED_DIR...
//       mutates the seeds for N seconds; findings go into DIR
//   node fuzz/zip_reader_fuzz.mjs INPUT_DIR...
//       reads each input once (the seeds and the inputs that once found a
//       fault, as a test of every build)

import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { fileURLToPath } from 'node:url';

const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const kSlowMs = 5000;

// The reader as the page loads it: a script that defines VelmorZip.
function loadReader() {
  const context = vm.createContext({
    Blob, DataView, DecompressionStream, Map, TextDecoder, Uint8Array, Uint32Array,
  });
  const source = fs.readFileSync(path.join(top, 'page', 'zip_reader.js'), 'utf8');
  vm.runInContext(source + '\nthis.VelmorZip = VelmorZip;', context);
  return context.VelmorZip;
}

class FileSystemMisuse extends Error {}

// The few calls of emscripten's file system the reader makes, with its
// rules: a folder is made in a folder that exists, where nothing is yet; a
// file is written in a folder, not over one.
class StandInFileSystem {
  constructor() { this.kinds = new Map([['', 'folder']]); }
  parent(file) { return file.slice(0, file.lastIndexOf('/')); }
  mkdir(folder) {
    if (this.kinds.get(this.parent(folder)) !== 'folder') throw new FileSystemMisuse(`mkdir ${folder}: no parent`);
    if (this.kinds.has(folder)) throw new FileSystemMisuse(`mkdir ${folder}: exists`);
    this.kinds.set(folder, 'folder');
  }
  mkdirTree(folder) {
    const parts = folder.split('/').filter((part) => part !== '');
    let at = '';
    for (const part of parts) {
      at += '/' + part;
      if (this.kinds.get(at) === 'file') throw new FileSystemMisuse(`mkdirTree ${at}: a file`);
      this.kinds.set(at, 'folder');
    }
  }
  writeFile(file, data) {
    if (this.kinds.get(this.parent(file)) !== 'folder') throw new FileSystemMisuse(`writeFile ${file}: no folder`);
    if (this.kinds.get(file) === 'folder') throw new FileSystemMisuse(`writeFile ${file}: a folder`);
    if (!(data instanceof Uint8Array)) throw new FileSystemMisuse(`writeFile ${file}: not bytes`);
    this.kinds.set(file, 'file');
  }
  utime(file, atime, mtime) {
    if (this.kinds.get(file) !== 'file') throw new FileSystemMisuse(`utime ${file}: no file`);
    if (!Number.isFinite(atime) || !Number.isFinite(mtime)) throw new FileSystemMisuse(`utime ${file}: ${mtime}`);
  }
}

// Null when the input ended as accepted; else what went wrong.
async function tryInput(reader, bytes) {
  const buffer = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
  const started = Date.now();
  let problem = null;
  try {
    const entries = await reader.read(buffer);
    reader.place(new StandInFileSystem(), '/worlds/1', entries);
  } catch (error) {
    if (error instanceof FileSystemMisuse) problem = 'the file system was misused: ' + error.message;
    else if (!(error instanceof Error) && !(error?.constructor?.name === 'Error')) problem = 'threw ' + String(error);
    else if (!/[a-z]{2}/.test(error.message)) problem = 'an error without words: ' + error.message;
  }
  const took = Date.now() - started;
  if (!problem && took > kSlowMs) problem = `took ${took} ms`;
  return problem;
}

function inputsIn(folders) {
  const inputs = [];
  for (const folder of folders) {
    if (!fs.existsSync(folder)) continue;
    for (const name of fs.readdirSync(folder).sort()) {
      const file = path.join(folder, name);
      if (fs.statSync(file).isFile()) inputs.push(file);
    }
  }
  return inputs;
}

// One mutation of a seed: bytes changed, cut, repeated or spliced in from
// another seed, and the fields a zip's reader trusts (sizes, counts,
// offsets, name lengths) set to edge values.
function mutate(seed, seeds, random) {
  let bytes = Buffer.from(seed);
  const rounds = 1 + random(4);
  for (let round = 0; round < rounds && bytes.length > 0; ++round) {
    const at = random(bytes.length);
    switch (random(6)) {
      case 0: bytes[at] ^= 1 << random(8); break;
      case 1: bytes[at] = [0, 0xFF, 0x2F, 0x5C, 0x2E, 0x7F][random(6)]; break;
      case 2: if (at + 4 <= bytes.length) {
        bytes.writeUInt32LE([0, 1, 0xFFFF, 0xFFFFFFFF, bytes.length, random(0x10000)][random(6)], at);
      } break;
      case 3: bytes = bytes.subarray(0, at); break;
      case 4: {
        const length = 1 + random(Math.min(64, bytes.length - at));
        const piece = bytes.subarray(at, at + length);
        const times = 1 + random(64);
        bytes = Buffer.concat([bytes.subarray(0, at), ...Array(times).fill(piece), bytes.subarray(at)]);
        break;
      }
      default: {
        const other = seeds[random(seeds.length)];
        const from = random(other.length);
        bytes = Buffer.concat([bytes.subarray(0, at), other.subarray(from, from + 1 + random(256)),
                               bytes.subarray(at)]);
      }
    }
  }
  return new Uint8Array(bytes);
}

function randomFrom(seed) {
  let state = seed >>> 0 || 1;
  return (limit) => {
    state ^= state << 13; state >>>= 0;
    state ^= state >>> 17;
    state ^= state << 5; state >>>= 0;
    return limit > 0 ? state % limit : 0;
  };
}

async function main(args) {
  const reader = loadReader();
  let seconds = 0;
  let findings = null;
  const folders = [];
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--seconds') seconds = Number(args[++i]);
    else if (args[i] === '--findings') findings = args[++i];
    else folders.push(args[i]);
  }
  const files = inputsIn(folders);
  let failed = 0;
  for (const file of files) {
    const problem = await tryInput(reader, new Uint8Array(fs.readFileSync(file)));
    if (problem) {
      console.error(`${file}: ${problem}`);
      failed += 1;
    }
  }
  if (seconds <= 0) {
    console.log(`${files.length} inputs ran`);
    return failed === 0 ? 0 : 1;
  }
  const seeds = files.map((file) => fs.readFileSync(file));
  if (seeds.length === 0) throw new Error('no seeds in ' + folders.join(', '));
  const random = randomFrom(Date.now());
  const end = Date.now() + seconds * 1000;
  let runs = 0;
  while (Date.now() < end) {
    const input = mutate(seeds[random(seeds.length)], seeds, random);
    const problem = await tryInput(reader, input);
    runs += 1;
    if (problem) {
      fs.mkdirSync(findings, {recursive: true});
      const file = path.join(findings, `finding-${runs}.zip`);
      fs.writeFileSync(file, input);
      console.error(`finding: ${problem} (input in ${file})`);
      return 1;
    }
  }
  console.log(`stat::number_of_executed_units: ${runs}`);
  return failed === 0 ? 0 : 1;
}

process.exitCode = await main(process.argv.slice(2));
