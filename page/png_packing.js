// The page's screenshot PNG with its image data deflated. The module writes
// the desktop's chunks with the image data in stored deflate blocks (there
// is no zlib in the page); the browser's CompressionStream packs it here,
// so that the download is as small as the desktop's. Every other chunk
// stays byte for byte.
'use strict';

var VelmorPng = (function () {
  var kSignatureBytes = 8;

  async function throughStream(bytes, stream) {
    return new Uint8Array(await new Response(new Blob([bytes]).stream().pipeThrough(stream)).arrayBuffer());
  }

  function chunk(type, data) {
    var out = new Uint8Array(12 + data.length);
    var view = new DataView(out.buffer);
    view.setUint32(0, data.length);
    for (var i = 0; i < 4; ++i) out[4 + i] = type.charCodeAt(i);
    out.set(data, 8);
    view.setUint32(8 + data.length, VelmorZip.crc32(out.subarray(4, 8 + data.length)));
    return out;
  }

  // The PNG `bytes` with its IDAT chunks replaced by one of the same image
  // data, deflated.
  async function pack(bytes) {
    var view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    var parts = [bytes.subarray(0, kSignatureBytes)];
    var image = [];
    var imageAt = -1;
    for (var at = kSignatureBytes; at + 12 <= bytes.length;) {
      var length = view.getUint32(at);
      var type = String.fromCharCode.apply(null, bytes.subarray(at + 4, at + 8));
      var whole = bytes.subarray(at, at + 12 + length);
      if (type === 'IDAT') {
        if (imageAt < 0) imageAt = parts.length;
        image.push(whole.subarray(8, 8 + length));
      } else {
        parts.push(whole);
      }
      at += 12 + length;
    }
    if (imageAt < 0) return bytes;
    var raw = await throughStream(new Blob(image), new DecompressionStream('deflate'));
    parts.splice(imageAt, 0, chunk('IDAT', await throughStream(raw, new CompressionStream('deflate'))));
    return new Uint8Array(await new Blob(parts).arrayBuffer());
  }

  return {pack: pack};
})();
