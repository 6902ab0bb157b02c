#pragma once
// The C library's ways round the host, taken away from the game and from the
// battle program's fight: the build puts this header in front of every one
// of their sources (velmor_forbid_symbols in cmake/HostInterfaceCheck.cmake),
// so that a call such as std::getenv("HOME") or fopen(name, "rb") fails to
// compile with an error that names the host procedure to use instead:
//
//   error: 'FORBIDDEN_SYMBOL_fopen_use_host_OpenFile' is not a member of 'std'
//
// The include check keeps the platform's headers out of those folders; this
// header covers what the standard headers they may include declare all the
// same (<string> brings in <cstdio> and <cstdlib>). A name is taken away as
// a function-like macro, so only a call is caught, and the standard headers
// that declare or call these procedures are read first, before the names
// are taken: a standard header a source includes later must not call one
// (those of this list do not; add a new one here if it does). A name the
// standard library also uses for something harmless stays allowed: remove,
// which is also the algorithm std::remove.

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Files: every file of the game lies on drive C:, reached by DOS name.
#define fopen(...) FORBIDDEN_SYMBOL_fopen_use_host_OpenFile
#define freopen(...) FORBIDDEN_SYMBOL_freopen_use_host_OpenFile
#define tmpfile(...) FORBIDDEN_SYMBOL_tmpfile_use_host_OpenFile
#define tmpnam(...) FORBIDDEN_SYMBOL_tmpnam_use_host_OpenFile
#define fclose(...) FORBIDDEN_SYMBOL_fclose_use_host_CloseFile
#define fread(...) FORBIDDEN_SYMBOL_fread_use_host_ReadBytesAt
#define fgets(...) FORBIDDEN_SYMBOL_fgets_use_host_ReadBytesAt
#define fgetc(...) FORBIDDEN_SYMBOL_fgetc_use_host_ReadBytesAt
#define fscanf(...) FORBIDDEN_SYMBOL_fscanf_use_host_ReadBytesAt
#define fwrite(...) FORBIDDEN_SYMBOL_fwrite_use_host_WriteBytes
#define fputs(...) FORBIDDEN_SYMBOL_fputs_use_host_WriteBytes
#define fputc(...) FORBIDDEN_SYMBOL_fputc_use_host_WriteBytes
#define fprintf(...) FORBIDDEN_SYMBOL_fprintf_use_host_WriteBytes
#define rename(...) FORBIDDEN_SYMBOL_rename_use_host_OpenFile_as_Output

// The screen and the keyboard: text goes onto the game's screen.
#define printf(...) FORBIDDEN_SYMBOL_printf_use_host_PrintText
#define vprintf(...) FORBIDDEN_SYMBOL_vprintf_use_host_PrintText
#define puts(...) FORBIDDEN_SYMBOL_puts_use_host_PrintText
#define putchar(...) FORBIDDEN_SYMBOL_putchar_use_host_PrintText
#define perror(...) FORBIDDEN_SYMBOL_perror_use_host_RaiseError
#define scanf(...) FORBIDDEN_SYMBOL_scanf_use_host_WaitKey
#define getchar(...) FORBIDDEN_SYMBOL_getchar_use_host_WaitKey

// The process: the game ends, and starts programs, through the host.
#define exit(...) FORBIDDEN_SYMBOL_exit_use_host_EndProgram
#define _Exit(...) FORBIDDEN_SYMBOL__Exit_use_host_EndProgram
#define quick_exit(...) FORBIDDEN_SYMBOL_quick_exit_use_host_EndProgram
#define atexit(...) FORBIDDEN_SYMBOL_atexit_use_host_EndProgram
#define abort(...) FORBIDDEN_SYMBOL_abort_use_host_RaiseError
#define system(...) FORBIDDEN_SYMBOL_system_use_host_RunCommand
#define getenv(...) FORBIDDEN_SYMBOL_getenv_read_a_game_file_with_host_OpenFile

// Time and chance come from the host, so that a key script replays a game.
#define time(...) FORBIDDEN_SYMBOL_time_use_host_ClockSeconds
#define clock(...) FORBIDDEN_SYMBOL_clock_use_host_ClockSeconds
#define localtime(...) FORBIDDEN_SYMBOL_localtime_use_host_ClockSeconds
#define rand(...) FORBIDDEN_SYMBOL_rand_use_host_Random
#define srand(...) FORBIDDEN_SYMBOL_srand_use_host_Reseed
