// Reading a world from a .zip and placing it on the module's drive. The zip
// is read through its central directory; entries are stored or deflated
// (inflated by the browser's DecompressionStream) and checked against their
// CRC-32. Every file keeps its date, since the game numbers its tiles by
// the files' dates: the Unix time of the "UT" extra field when the zip has
// one (zip on Linux writes it), else the DOS date and time.
'use strict';

var VelmorZip = (function () {
  // The most a world may unpack to, and the most files: far above any
  // world, far below what a page can hold.
  var kMaxTotalBytes = 64 * 1024 * 1024;
  var kMaxEntries = 20000;
  // The most folders an entry's name may pass through: a world needs three
  // or four, and the game names no file more than a few folders down.
  var kMaxFolders = 32;

  function fail(why) { throw new Error(why); }

  var crcTable = null;
  function crc32(bytes) {
    if (!crcTable) {
      crcTable = new Uint32Array(256);
      for (var n = 0; n < 256; ++n) {
        var c = n;
        for (var k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
        crcTable[n] = c >>> 0;
      }
    }
    var crc = 0xFFFFFFFF;
    for (var i = 0; i < bytes.length; ++i) crc = crcTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >>> 8);
    return (crc ^ 0xFFFFFFFF) >>> 0;
  }

  function findEndRecord(view) {
    // The end record is 22 bytes, followed by a comment of up to 65535.
    var lowest = Math.max(0, view.byteLength - 22 - 65535);
    for (var at = view.byteLength - 22; at >= lowest; --at) {
      if (view.getUint32(at, true) === 0x06054b50) return at;
    }
    // A zip begins with an entry: one that has lost its end has lost the
    // directory the end points to.
    if (view.byteLength >= 4 && view.getUint32(0, true) === 0x04034b50) {
      fail('it is cut short (its directory is missing)');
    }
    fail('not a zip file');
  }

  function dosTimeMs(time, date) {
    var utc = Date.UTC(1980 + (date >> 9), ((date >> 5) & 15) - 1, date & 31,
                       time >> 11, (time >> 5) & 63, (time & 31) * 2);
    return isNaN(utc) ? 0 : utc;
  }

  // The "UT" extra field's modification time, in ms, or null.
  function unixTimeMs(view, start, length) {
    var at = start;
    while (at + 4 <= start + length) {
      var id = view.getUint16(at, true);
      var size = view.getUint16(at + 2, true);
      if (id === 0x5455 && size >= 5 && (view.getUint8(at + 4) & 1)) {
        return view.getUint32(at + 5, true) * 1000;
      }
      at += 4 + size;
    }
    return null;
  }

  // Inflates at most `size` bytes: an entry that would unpack to more than
  // its directory says is damaged, and is not unpacked any further.
  async function inflate(bytes, size) {
    var stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    var reader = stream.getReader();
    var out = new Uint8Array(size);
    var filled = 0;
    for (;;) {
      var chunk = await reader.read();
      if (chunk.done) break;
      if (filled + chunk.value.length > size) {
        reader.cancel();
        fail('too long');
      }
      out.set(chunk.value, filled);
      filled += chunk.value.length;
    }
    return filled === size ? out : out.subarray(0, filled);
  }

  // The zip's entries: [{name, directory, data, mtimeMs}].
  async function read(buffer) {
    var view = new DataView(buffer);
    var end = findEndRecord(view);
    var count = view.getUint16(end + 10, true);
    var at = view.getUint32(end + 16, true);
    if (count === 0xFFFF || at === 0xFFFFFFFF) fail('a ZIP64 archive, which is not read');
    if (count > kMaxEntries) fail('more than ' + kMaxEntries + ' files');
    var decoder = new TextDecoder('utf-8');
    var entries = [];
    var pending = [];
    var total = 0;
    for (var i = 0; i < count; ++i) {
      if (at + 46 > view.byteLength) fail('it is cut short (its directory is incomplete)');
      if (view.getUint32(at, true) !== 0x02014b50) fail('its directory is damaged');
      var flags = view.getUint16(at + 8, true);
      var method = view.getUint16(at + 10, true);
      var time = view.getUint16(at + 12, true);
      var date = view.getUint16(at + 14, true);
      var crc = view.getUint32(at + 16, true);
      var packedSize = view.getUint32(at + 20, true);
      var size = view.getUint32(at + 24, true);
      var nameLength = view.getUint16(at + 28, true);
      var extraLength = view.getUint16(at + 30, true);
      var commentLength = view.getUint16(at + 32, true);
      var madeOn = view.getUint8(at + 5);
      var mode = view.getUint32(at + 38, true) >>> 16;
      var local = view.getUint32(at + 42, true);
      if (at + 46 + nameLength + extraLength > view.byteLength) fail('its directory is damaged');
      var name = decoder.decode(new Uint8Array(buffer, at + 46, nameLength));
      var mtime = unixTimeMs(view, at + 46 + nameLength, extraLength);
      at += 46 + nameLength + extraLength + commentLength;

      var entry = {name: name, directory: /[\/\\]$/.test(name), data: null,
                   // Made on Unix (3) with the file type of a symbolic link.
                   link: madeOn === 3 && (mode & 0xF000) === 0xA000,
                   mtimeMs: mtime !== null ? mtime : dosTimeMs(time, date)};
      entries.push(entry);
      if (entry.directory || entry.link) continue;
      if (flags & 1) fail(name + ' is encrypted');
      if (method !== 0 && method !== 8) fail(name + ' is packed in a way that is not read');
      total += size;
      if (total > kMaxTotalBytes) fail('it unpacks to more than 64 MB');
      if (local + 30 > view.byteLength || view.getUint32(local, true) !== 0x04034b50) {
        fail(name + ' is damaged');
      }
      var dataStart = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
      if (dataStart + packedSize > view.byteLength) fail(name + ' is cut short');
      pending.push(unpack(entry, method, new Uint8Array(buffer, dataStart, packedSize), size, crc));
    }
    // The entries inflate all at once (a world is a couple of hundred small
    // files, each a stream of its own); a fault is named in the zip's order.
    var faults = await Promise.all(pending);
    for (var k = 0; k < faults.length; ++k) {
      if (faults[k]) fail(faults[k]);
    }
    return entries;
  }

  // Fills in the entry's data; the reason when it cannot be had, else null.
  async function unpack(entry, method, packed, size, crc) {
    var data;
    try {
      data = method === 0 ? packed.slice() : await inflate(packed, size);
    } catch (error) {
      return entry.name + ' is damaged';
    }
    if (data.length !== size || crc32(data) !== crc) return entry.name + ' is damaged';
    entry.data = data;
    return null;
  }

  // An entry's path as folder names, or null for one that would leave the
  // game directory (absolute, "..", a drive) or names nothing.
  function pathParts(name) {
    if (/^[\/\\]/.test(name) || /^[A-Za-z]:/.test(name)) return null;
    var parts = name.split(/[\/\\]/).filter(function (part) { return part !== '' && part !== '.'; });
    if (parts.length === 0) return null;
    for (var i = 0; i < parts.length; ++i) {
      if (parts[i] === '..' || parts[i].indexOf('\0') >= 0) return null;
    }
    return parts;
  }

  // Writes the entries as DRIVE/velmor. A zip whose every entry lies in one
  // folder holds the game directory as that folder; otherwise its top is
  // the game directory. Each folder is made once, from the folder above it.
  // Returns the names left out, {outside, links}: names that would leave
  // the game directory, and symbolic links (a link could lead anywhere, and
  // the game never makes one); throws, having made nothing, for an entry
  // too many folders deep or a name that is both a file and a folder.
  function place(FS, drive, entries) {
    var items = [];
    var skipped = {outside: [], links: []};
    entries.forEach(function (entry) {
      var parts = pathParts(entry.name);
      if (parts === null) skipped.outside.push(entry.name);
      else if (entry.link) skipped.links.push(entry.name);
      else items.push({parts: parts, entry: entry});
    });
    var files = items.filter(function (item) { return !item.entry.directory; });
    var top = files.length > 0 && files[0].parts.length > 1 ? files[0].parts[0] : null;
    var wrapped = top !== null && items.every(function (item) {
      return item.parts[0] === top && (item.entry.directory || item.parts.length > 1);
    });

    // What each name below the game directory is, checked before anything
    // is made: 'folder' or 'file'.
    var kinds = new Map();
    var folders = [];
    var placed = [];
    function claim(name, kind) {
      var known = kinds.get(name);
      if (known !== undefined && known !== kind) fail(name + ' is both a file and a folder');
      if (known === undefined) {
        kinds.set(name, kind);
        if (kind === 'folder') folders.push(name);
      }
    }
    items.forEach(function (item) {
      var parts = wrapped ? item.parts.slice(1) : item.parts;
      if (parts.length === 0) return;
      var folderCount = item.entry.directory ? parts.length : parts.length - 1;
      if (item.parts.length - parts.length + folderCount > kMaxFolders) {
        var shown = item.entry.name.length > 60 ? item.entry.name.slice(0, 60) + '...' : item.entry.name;
        fail(shown + ' lies more than ' + kMaxFolders + ' folders deep');
      }
      var name = '';
      for (var i = 0; i < folderCount; ++i) {
        name += (i > 0 ? '/' : '') + parts[i];
        claim(name, 'folder');
      }
      if (item.entry.directory) return;
      name = parts.join('/');
      claim(name, 'file');
      placed.push({name: name, entry: item.entry});
    });

    var game = drive + '/velmor';
    FS.mkdirTree(game);
    // A folder comes after the folder above it in this list.
    folders.forEach(function (name) { FS.mkdir(game + '/' + name); });
    placed.forEach(function (file) {
      var path = game + '/' + file.name;
      FS.writeFile(path, file.entry.data);
      FS.utime(path, file.entry.mtimeMs, file.entry.mtimeMs);
    });
    return skipped;
  }

  return {read: read, place: place, pathParts: pathParts, crc32: crc32};
})();
