#pragma once
// The host: everything the game takes from the machine it runs on. The game,
// and the battle program on the game's machine, reach the screen, keyboard,
// clock, files and child programs only through these procedures. They are
// implemented by the machine in hosts/machine, which hands the screen and
// keyboard to a swappable front end (a window, or a scripted headless run).
//
// Every operation that fails stops the program with the host's error report
// (RaiseError in dos_error.h); none of them returns an error code.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "game/host/dos_error.h"

namespace velmor {

// --- Screen and palette ----------------------------------------------------

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;

// The 320x200 mode with one palette index per pixel; clears the screen to
// colour 0, homes the text cursor and puts the colour table's write index at
// entry 0.
void SetGraphicsMode();

// One write to the colour table's data port: three writes (red, green, blue)
// set the entry at the write index, which then advances, wrapping 255 -> 0.
// Only the low six bits of a component are kept.
void DacWrite(int value);

// The colour table's read index port: the next DacRead reads entry
// `entry` (taken modulo 256) from its red component on.
void DacReadIndex(int entry);

// One read of the colour table's data port: three reads give the red,
// green and blue (0..63) of the entry at the read index, which then
// advances, wrapping 255 -> 0. Reading leaves the write index where it is.
// The read index starts at entry 0 when the machine starts.
int DacRead();

// Sets one pixel; pixels off the screen are ignored.
void PlotPixel(int x, int y, int colour);

// PlotPixel(x + i, y, colours[i]) for every i whose colour is not
// `transparent`, in one call: a sprite's row over the picture.
void PlotPixelRow(int x, int y, std::span<const std::uint8_t> colours, int transparent);

// Copies an image block (16-bit width in bits, 16-bit height, then the rows
// of palette indices) with its top-left corner at (x, y). A block that would
// not lie wholly on the screen, or whose pixels run past the end of `block`,
// is "Illegal function call".
void PutImage(int x, int y, std::span<const std::uint8_t> block);

// Fills the screen with colour 0 and homes the text cursor.
void ClearScreen();

// --- Text over graphics (8x8 cells, 40 columns by 25 rows) -----------------

// 1-based text cell.
void SetTextCursor(int row, int column);

// Prints bytes of the DOS character set at the cursor in the host font, glyph
// pixels in colour 15 and the rest of each cell in colour 0. Carriage
// return, line feed, backspace, tab and bell move the cursor as DOS text
// output does (hosts/machine/text_print.cpp); other bytes are glyphs. With endLine the
// cursor moves to column 1 of the next row afterwards; otherwise it stays
// behind the last character. Printing past column 40 wraps, past row 25
// scrolls the screen up one text row.
void PrintText(std::string_view text, bool endLine);

// Tells the machine that `text` has just been drawn as glyph images from
// (x, y) (DrawText, game/graphics/draw_text.h), as PrintText's letters reach
// it by themselves, so that the words on the screen are known without
// reading its pixels (a screen reader on the web page). Draws nothing.
void LetteringDrawn(int x, int y, std::string_view text);

// --- Keyboard --------------------------------------------------------------

// Blocks until a key is pressed and returns it: one character for an
// ordinary key; character 0 and the scan-code character for an extended key
// ("\0H" is the up arrow). keys.h names them.
std::string WaitKey();

// WaitKey for the exploration loop alone. There the game's own stack holds
// nothing that the game state does not, so this is the one wait at which the
// host may save a snapshot of the whole machine or put one back; after a
// restore the pass goes on with the restored record and the key that comes.
std::string WaitExplorationKey();

// Drops the keys typed ahead that the program has not taken yet, as a
// program clears the keyboard buffer when it opens a new scene (a fight),
// so that keys meant for the last one do not act in it. A key script has
// none: each of its keys is pressed when the program asks for one.
void DiscardTypedKeys();

// --- Clock and random numbers ----------------------------------------------

// Seconds since midnight in steps of 65536 / 1193180 s (about 1/18.2 s).
float ClockSeconds();

// The next value of the generator, 0 <= r < 1.
float Random();
void Reseed(double seed);

// --- Files on drive C: -----------------------------------------------------

// Input: an existing file, read from its start ("File not found" if
// missing). Output: created anew, replacing a file whose name matches
// without regard to letter case. Binary: an existing file read at explicit
// offsets; a missing one reads as empty and is not created.
enum class FileMode { Input, Output, Binary };

using FileNumber = int;

// Names are DOS names relative to the current directory of drive C:, with
// `\` between folders, matched without regard to letter case.
FileNumber OpenFile(std::string_view name, FileMode mode);
void CloseFile(FileNumber file);

// Input files: the bytes not read yet, so that a reader can look for the end
// of a line or field in one go; valid until the next call on the file.
std::string_view UnreadBytes(FileNumber file);
// Input files: consumes `count` bytes; "Input past end of file" beyond the end.
void SkipBytes(FileNumber file, std::size_t count);
// Input and Binary files: copies up to out.size() bytes from `offset` and
// returns how many there were.
std::size_t ReadBytesAt(FileNumber file, std::size_t offset, std::span<std::uint8_t> out);
// Output files.
void WriteBytes(FileNumber file, std::string_view bytes);

// When the file a name leads to was last written, in nanoseconds since
// 1970 by the host's clock, so that a file written anew (tile.lst, which the
// game writes at every start) reads another value. The name leads where
// OpenFile's would (to the overlay's copy first on a drive that may not be
// written to, hosts/machine/drive.h); "File not found" when there
// is no such file.
std::int64_t FileWrittenAt(std::string_view name);

// Removes the file a name leads to when there is one; a missing file is no
// error. A folder, or a name that leaves the drive, is refused as OpenFile
// refuses it.
void RemoveFileIfPresent(std::string_view name);

// --- Commands and the screen file ------------------------------------------

// The host's small command interpreter: "cd PATH", "dir PATTERN /b /od" with
// "> FILE", or a program in the current directory, started as a child
// process and waited for. Never a system shell.
void RunCommand(std::string_view line);

// The whole frame buffer as a 7-byte header (0xFD, segment 0xA000, offset 0,
// length 64000) and 64000 bytes.
void SaveScreen(std::string_view name);
void RestoreScreen(std::string_view name);

// Closes every file and ends the program.
[[noreturn]] void EndProgram();

}  // namespace velmor
