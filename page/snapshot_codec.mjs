// The snapshot codec of the web page (hosts/web/snapshot_codec_web.cpp calls
// it through page_library.js): zlib's format by pako, as zlib writes and
// reads it on the desktop, and SHA-256 by @noble/hashes, so a snapshot
// reads the same on both. Bundled into snapshot_codec.js as the global
// VelmorCodec (page/CMakeLists.txt).

import { Inflate, deflate } from 'pako';
import crc32 from 'pako/lib/zlib/crc32.js';
import { sha256 } from '@noble/hashes/sha2.js';

const hashes = new Map();
let nextHash = 0;

// Stops at the first byte past `length`: a forged body could otherwise
// unpack to far more than it says.
class TooLong extends Error {}

window.VelmorCodec = {
  // The quickest level, as the desktop saves.
  deflate: (plain) => deflate(plain, {level: 1}),

  // The bytes `packed` unpacks to when they are exactly `length` and the
  // stream ends there with its checksum right; otherwise null.
  inflate(packed, length) {
    const out = new Uint8Array(length);
    let filled = 0;
    const inflator = new Inflate({chunkSize: 65536});
    inflator.onData = (chunk) => {
      if (filled + chunk.length > length) throw new TooLong();
      out.set(chunk, filled);
      filled += chunk.length;
    };
    let ended = false;
    inflator.onEnd = (status) => { ended = status === 0; };
    try {
      inflator.push(packed, true);
    } catch (error) {
      if (error instanceof TooLong) return null;
      throw error;
    }
    return ended && !inflator.err && filled === length ? out : null;
  },

  // As zlib's crc32(crc, bytes).
  crc32: (crc, bytes) => crc32(crc, bytes, bytes.length, 0) >>> 0,

  sha256Begin() {
    nextHash += 1;
    hashes.set(nextHash, sha256.create());
    return nextHash;
  },
  sha256Add(hash, bytes) { hashes.get(hash).update(bytes); },
  sha256Finish(hash) {
    const digest = hashes.get(hash).digest();
    hashes.delete(hash);
    return digest;
  },
};
