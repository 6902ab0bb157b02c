#pragma once
// A program started through RunCommand (the battle program) runs on its
// parent's machine: it draws on the parent's screen and takes its keys and
// the time from the parent's front end, so a fight appears in the player's
// window, or on the headless screen with keys from the same key script.
//
// How the two processes share the machine:
//
//   Screen. The parent's ScreenState (frame buffer, colour table with its
//   write index, text cursor) lives in a memfd mapped MAP_SHARED from the
//   first use of the screen on. The child maps the same file, so its pixels,
//   palette writes and cursor moves are the parent's, with no copying.
//
//   Naming. When RunCommand starts a program, the parent makes a Unix
//   stream socketpair and hands the child its end and the memfd by number
//   in two environment variables:
//       VELMOR_HOST_FD=<socket>   VELMOR_SCREEN_FD=<memfd>
//   Both are closed on exec in the parent; only these two are inherited.
//   The game itself reads no environment variable: only the child does.
//
//   Requests. The child writes one byte per request; the parent answers in
//   order, serving one request at a time in a blocking loop:
//       'W' WaitKey   -> one byte n (0..255), then the n bytes of the key
//       'P' PollKey   -> the same ("" when no key is waiting: n = 0)
//       'C' ClockNow  -> eight bytes: the parent's clock, a native double
//       'S' ScreenChanged -> no answer; the parent tells its front end
//       'F' DiscardTypedKeys -> no answer; the parent's front end drops the
//                     keys typed ahead (a key script has none)
//   The child gathers its screen changes and sends one 'S' before its next
//   other request and when it detaches, so a window presents the child's
//   drawing at its next wait without one message per pixel.
//
//   End. The loop ends when the child closes its end (it exits, or just
//   drops the socket); the parent then waits for it. When the parent's front
//   end throws while serving (the key script has run out, the window was
//   closed), the parent closes the socket, sends SIGTERM, gives the child a
//   short grace, sends SIGKILL, reaps it and rethrows: the run ends as it
//   would have without a child, and no process is left behind. A child that
//   answers EOF on the socket as a closed window (the child side below does)
//   ends at once.
//
//   A program started without the variables (any other program, a script)
//   simply runs; RunCommand waits for it all the same.

#include <sys/types.h>

#include <string>
#include <vector>

namespace velmor::machine {

inline constexpr const char* kHostFdVariable = "VELMOR_HOST_FD";
inline constexpr const char* kScreenFdVariable = "VELMOR_SCREEN_FD";

// --- The child's side --------------------------------------------------

// When the environment names a parent machine: maps the parent's screen and
// starts this process's machine on it, with a front end that forwards keys,
// clock and screen changes to the parent. Drive C: is the current folder,
// which is the folder the parent started the program in. The screen is
// neither cleared nor reset. False, and nothing changed, when the variables
// are missing or unusable.
bool AttachToParentMachine();

// Sends any screen change still gathered and closes the link. The parent's
// RunCommand returns once the process has also ended.
void DetachFromParentMachine();

// --- The parent's side (used by RunCommand) ----------------------------

struct ChildLink {
  int parentEnd = -1;
  int childEnd = -1;
  int screenFd = -1;
};

// The socketpair and the screen's memfd, both close-on-exec; parentEnd -1
// when they cannot be had (the child then runs unlinked).
ChildLink OpenChildLink();

// The environment for the child: ours, with the two variables naming
// `link`'s child end and memfd (any inherited ones replaced).
std::vector<std::string> ChildEnvironment(const ChildLink& link);

// In the child, between fork and exec: lets the two descriptors survive the
// exec. Async-signal-safe.
void KeepLinkAcrossExec(const ChildLink& link);

// Serves `child`'s requests on `parentEnd` until the child closes it, then
// waits for the child; closes `parentEnd`. If the front end throws, ends
// the child (SIGTERM, grace, SIGKILL), reaps it and rethrows.
void ServeChild(int parentEnd, pid_t child);

// Internal: maps the parent's screen memfd as this process's screen.
bool AdoptParentScreen(int fd);

}  // namespace velmor::machine
