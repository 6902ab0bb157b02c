// The module's calls to the page (declared in page_calls.h). The page's side
// of each lives in page.js, as Module.velmorPage (its progress in
// progress_store.js), and the snapshot codec's in snapshot_codec.js, which
// progress_store.js loads.

mergeInto(LibraryManager.library, {
  velmor_page_take_key: function (out, capacity) {
    var page = Module['velmorPage'];
    if (page.worldReplaced) return -2;
    if (page.snapshotChosen) {
      page.snapshotChosen = false;
      return -3;
    }
    var key = page.keys.shift();
    if (key === undefined) return 0;
    page.keyTaken(key);
    var length = Math.min(key.length, capacity);  // names and characters are ASCII
    for (var i = 0; i < length; ++i) HEAPU8[out + i] = key.charCodeAt(i);
    return length;
  },

  velmor_page_wait_for_key__deps: ['$Asyncify'],
  velmor_page_wait_for_key: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['velmorPage'].sleep(wakeUp);
    });
  },

  velmor_page_put_screen: function (rgba) {
    var pixels = HEAPU8.slice(rgba, rgba + 320 * 200 * 4);
    Module['velmorPage'].show(new ImageData(new Uint8ClampedArray(pixels.buffer), 320, 200));
  },

  velmor_page_time_of_day: function () {
    var now = new Date();
    return now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds() +
           now.getMilliseconds() / 1000;
  },

  velmor_page_drive: function (out, capacity) {
    return stringToUTF8(Module['velmorPage'].takeDrive(), out, capacity);
  },

  velmor_page_say_words: function (lines) {
    Module['velmorPage'].sayWords(UTF8ToString(lines));
  },

  velmor_page_error_report: function (errorText, missingFile) {
    Module['velmorPage'].errorReported(UTF8ToString(errorText), UTF8ToString(missingFile));
  },

  velmor_page_pad_key: function (token, repeat) {
    Module['velmorPage'].padKey(UTF8ToString(token), repeat !== 0);
  },

  velmor_page_settings: function (keyBindings, problems) {
    Module['velmorPage'].takeSettings(UTF8ToString(keyBindings), UTF8ToString(problems));
  },

  // --- Progress: page/progress_store.js, as Module.velmorPage.progress ---

  velmor_page_say: function (text, detail) {
    Module['velmorPage'].progress.say(UTF8ToString(text), UTF8ToString(detail));
  },

  velmor_page_load_codec__deps: ['$Asyncify'],
  velmor_page_load_codec: function (onlyIfKept) {
    var progress = Module['velmorPage'].progress;
    // At once when the codec is there; but the call that slept is made
    // again as the module wakes, and must then end the wait.
    if (Asyncify.state === Asyncify.State.Normal && progress.codecLoaded()) return 1;
    return Asyncify.handleSleep(function (wakeUp) {
      progress.loadCodec(onlyIfKept === 1).then(wakeUp);
    });
  },

  velmor_page_codec_loaded: function () {
    return Module['velmorPage'].progress.codecLoaded() ? 1 : 0;
  },

  velmor_page_offer_continue__deps: ['$Asyncify'],
  velmor_page_offer_continue: function (world) {
    var name = UTF8ToString(world);
    return Asyncify.handleSleep(function (wakeUp) {
      Module['velmorPage'].progress.offerContinue(name).then(wakeUp);
    });
  },

  velmor_page_fetch_snapshot__deps: ['$Asyncify'],
  velmor_page_fetch_snapshot: function (world, savesOnly, path) {
    var name = UTF8ToString(world);
    var file = UTF8ToString(path);
    return Asyncify.handleSleep(function (wakeUp) {
      Module['velmorPage'].progress.fetch(name, savesOnly === 1, file).then(wakeUp);
    });
  },

  velmor_page_progress_moved: function () {
    Module['velmorPage'].progress.moved();
  },

  velmor_page_keep_snapshot: function (path, automatic, world, place, automaticKept) {
    Module['velmorPage'].progress.keep(UTF8ToString(path), automatic === 1, UTF8ToString(world),
                                       UTF8ToString(place), automaticKept);
  },

  // --- The snapshot codec: page/snapshot_codec.js, as VelmorCodec ---

  velmor_codec_deflate: function (plain, length) {
    try {
      Module['velmorPacked'] = VelmorCodec.deflate(HEAPU8.subarray(plain, plain + length));
      return Module['velmorPacked'].length;
    } catch (error) {
      console.error('deflate: ' + error);
      return -1;
    }
  },

  velmor_codec_take_packed: function (out) {
    HEAPU8.set(Module['velmorPacked'], out);
    Module['velmorPacked'] = null;
  },

  velmor_codec_inflate: function (packed, packedLength, plain, length) {
    var out = VelmorCodec.inflate(HEAPU8.subarray(packed, packed + packedLength), length);
    if (out === null) return 0;
    HEAPU8.set(out, plain);
    return 1;
  },

  velmor_codec_crc32: function (crc, bytes, length) {
    return VelmorCodec.crc32(crc >>> 0, HEAPU8.subarray(bytes, bytes + length));
  },

  velmor_codec_sha256_begin: function () {
    return VelmorCodec.sha256Begin();
  },

  velmor_codec_sha256_add: function (hash, bytes, length) {
    VelmorCodec.sha256Add(hash, HEAPU8.subarray(bytes, bytes + length));
  },

  velmor_codec_sha256_finish: function (hash, digest) {
    HEAPU8.set(VelmorCodec.sha256Finish(hash), digest);
  },

  velmor_page_take_reloaded_world: function () {
    var page = Module['velmorPage'];
    return page.takeReloadedWorld ? page.takeReloadedWorld() : 0;
  },

  velmor_page_game_ended__deps: ['$Asyncify'],
  velmor_page_game_ended: function (status) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['velmorPage'].gameEnded(status, wakeUp);
    });
  },
});
