#pragma once
// What the module asks of the page: the JavaScript side, in page_library.js
// (linked with --js-library), which talks to page.js.

extern "C" {

// Copies the next queued key (a key script's name of it, or the character
// typed) into `out` and returns its length; 0 when none is queued; kPageWorldReplaced once the
// player has chosen another world, until the game has ended; kPageSnapshotChosen once for a
// snapshot file the player chose to load (page_snapshots.h says where it lies).
int velmor_page_take_key(char* out, int capacity);

// Suspends the module until a key is queued or another world is chosen
// (an Asyncify import: the page runs freely meanwhile).
void velmor_page_wait_for_key();

// The screen changed: its 320x200 pixels as RGBA, row by row, for the
// page to show.
void velmor_page_put_screen(const unsigned char* rgba);

// Local time of day in seconds.
double velmor_page_time_of_day();

// The game directory's drive for the next run (a folder of the module's
// file system), written into `out`; returns its length.
int velmor_page_drive(char* out, int capacity);

// The words the game put on the screen since the last key wait, one line
// each, for the page's screen reader region.
void velmor_page_say_words(const char* lines);

// The host's error report is on the screen (machine.h's ErrorReported):
// its text, and the full DOS name of the file not found or "".
void velmor_page_error_report(const char* errorText, const char* missingFile);

// The game has ended (status 0: by itself, 1: with an error report).
void velmor_page_game_ended(int status);

// --- Progress (page/progress_store.js keeps it in the browser's storage) ---

// Says what became of a save or a load, on the page's status line; `detail`
// (may be empty) is for the console.
void velmor_page_say(const char* text, const char* detail);

// The snapshot codec (page/snapshot_codec.js: deflate, CRC-32 and the
// SHA-256 of a world's digest) is not part of a first visit: the page loads
// it once the game waits for its first key, or sooner when its storage
// keeps snapshots. velmor_page_load_codec waits until it has loaded (an
// Asyncify import that returns at once when it has); with `onlyIfKept`, it
// loads it only when the storage keeps any snapshot and returns 0 at once
// otherwise. Both return 1 when the codec is there, 0 when it is not (or
// could not be loaded: the page says why).
int velmor_page_load_codec(int onlyIfKept);
int velmor_page_codec_loaded();

// The run's first exploration wait in the world `world` (ShortName of its
// digest): when the page keeps snapshots of it, the player is offered to go
// on or to start anew (an Asyncify import: the module waits for the
// answer). Returns 1 to go on.
int velmor_page_offer_continue(const char* world);

// Puts the newest kept snapshot of `world` (of either kind, or with
// `savesOnly` the newest F5 save) at `path` of the module's file system (an
// Asyncify import: storage answers later). Returns 1 when it is there, 0
// when there is none, -1 when the storage cannot be read (the page says
// why).
int velmor_page_fetch_snapshot(const char* world, int savesOnly, const char* path);

// The game held at the exploration wait has moved on: the page keeps it
// soon (velmor_keep_progress), once the player pauses.
void velmor_page_progress_moved();

// The snapshot at `path` is to be kept for `world` as a save (F5) or an
// automatic one, taken on the map `place`; the automatic one of a run
// replaces the one kept before in the same run, and of the automatic ones
// the page keeps the newest `automaticKept`. The page takes the file away.
void velmor_page_keep_snapshot(const char* path, int automatic, const char* world,
                               const char* place, int automaticKept);

// --- The snapshot codec on the page (hosts/web/snapshot_codec_web.cpp) ---

// Deflates `plain` (zlib format, quickest level) and returns the packed
// length; velmor_codec_take_packed copies those bytes out.
int velmor_codec_deflate(const unsigned char* plain, int length);
void velmor_codec_take_packed(unsigned char* out);
// 1 when `packed` inflates to exactly `length` bytes, written to `plain`.
int velmor_codec_inflate(const unsigned char* packed, int packedLength, unsigned char* plain,
                         int length);
unsigned velmor_codec_crc32(unsigned crc, const unsigned char* bytes, int length);
int velmor_codec_sha256_begin();
void velmor_codec_sha256_add(int hash, const unsigned char* bytes, int length);
void velmor_codec_sha256_finish(int hash, unsigned char* digest32);

// 1 when the live preview (page/live_preview.js) had a reloaded world of the
// one being played ready and has just put its files in place on the drive;
// 0 when there is none.
int velmor_page_take_reloaded_world();
}

inline constexpr int kPageWorldReplaced = -2;
inline constexpr int kPageSnapshotChosen = -3;
