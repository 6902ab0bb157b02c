#pragma once
// What the module asks of the page: the JavaScript side, in page_library.js
// (linked with --js-library), which talks to page.js.

extern "C" {

// Copies the next queued key (a key script's name of it, or the character
// typed) into `out` and returns its length; 0 when none is queued; kPageWorldReplaced once the
// player has chosen another world, until the game has ended.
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
}

inline constexpr int kPageWorldReplaced = -2;
