// The module's calls to the page (declared in page_calls.h). The page's side
// of each lives in page.js, as Module.velmorPage.

mergeInto(LibraryManager.library, {
  velmor_page_take_key: function (out, capacity) {
    var page = Module['velmorPage'];
    if (page.worldReplaced) return -2;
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

  velmor_page_game_ended__deps: ['$Asyncify'],
  velmor_page_game_ended: function (status) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['velmorPage'].gameEnded(status, wakeUp);
    });
  },
});
