// Small zip files written by hand, for entries that the zip command would
// never write (names that climb out of the folder, sizes that lie).

import zlib from 'node:zlib';

// A zip of entries [{name, data, deflate, declaredSize, link}], stored
// unless `deflate`, with the true size unless `declaredSize`, dated
// 2026-01-05 10:00 UTC; a `link` is a symbolic link made on Unix, its data
// the target.
export function fixtureZip(entries) {
  const locals = [];
  const centrals = [];
  let offset = 0;
  const time = (10 << 11);
  const date = ((2026 - 1980) << 9) | (1 << 5) | 5;
  for (const entry of entries) {
    const name = Buffer.from(entry.name, 'utf8');
    const plain = Buffer.from(entry.data, 'latin1');
    const crc = crc32(plain);
    const data = entry.deflate ? zlib.deflateRawSync(plain) : plain;
    const size = entry.declaredSize ?? plain.length;
    const method = entry.deflate ? 8 : 0;
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    local.writeUInt16LE(10, 4);
    local.writeUInt16LE(time, 10);
    local.writeUInt16LE(date, 12);
    local.writeUInt32LE(crc, 14);
    local.writeUInt32LE(data.length, 18);
    local.writeUInt32LE(size, 22);
    local.writeUInt16LE(method, 8);
    local.writeUInt16LE(name.length, 26);
    locals.push(local, name, data);
    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014b50, 0);
    central.writeUInt16LE(entry.link ? (3 << 8) | 20 : 20, 4);
    central.writeUInt16LE(10, 6);
    central.writeUInt16LE(time, 12);
    central.writeUInt16LE(date, 14);
    central.writeUInt32LE(crc, 16);
    central.writeUInt32LE(data.length, 20);
    central.writeUInt32LE(size, 24);
    central.writeUInt16LE(method, 10);
    central.writeUInt16LE(name.length, 28);
    if (entry.link) central.writeUInt32LE((0o120777 << 16) >>> 0, 38);
    central.writeUInt32LE(offset, 42);
    centrals.push(central, name);
    offset += 30 + name.length + data.length;
  }
  const directory = Buffer.concat(centrals);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(entries.length, 8);
  end.writeUInt16LE(entries.length, 10);
  end.writeUInt32LE(directory.length, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, directory, end]);
}

function crc32(bytes) {
  let crc = 0xFFFFFFFF;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320 ^ (crc >>> 1) : crc >>> 1;
  }
  return (crc ^ 0xFFFFFFFF) >>> 0;
}
