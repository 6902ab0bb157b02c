#pragma once
// The link between the game and a program it starts on Linux (the
// program service's Linux form, hosts/machine/program_service.h). A program
// started through RunCommand (the battle program) runs on its
// parent's machine: it draws on the parent's screen and takes its keys and
// the time from the parent's front end, so a fight appears in the player's
// window, or on the headless screen with keys from the same key script.
//
// How the two processes share the machine:
//
//   Screen. For each program it starts, the parent makes a memfd holding a
//   copy of its screen record (frame buffer, colour table with its write
//   index, text cursor), sealed at its size (screen_memory.h). The child
//   maps it MAP_SHARED as its own screen. The parent's record stays its
//   own: it takes the child's drawing back, every field checked, whenever
//   the child says it drew and when the child has ended, so nothing a
//   child leaves there can take the game outside its tables, and nothing
//   it does to the file afterwards reaches the game.
//
//   Naming. The parent also makes a Unix stream socketpair and hands the
//   child its end and the memfd by number in two environment variables:
//       VELMOR_HOST_FD=<socket>   VELMOR_SCREEN_FD=<memfd>
//   Both are closed on exec in the parent; only these two are inherited.
//   The game itself reads no environment variable: only the child does.
//
//   Requests. The child writes one byte per request; the parent answers in
//   order, serving one request at a time:
//       'W' WaitKey   -> one byte n (0..255), then the n bytes of the key
//       'C' ClockNow  -> eight bytes: the parent's clock, a native double
//       'S' ScreenChanged -> no answer; the parent takes the drawing back
//                        and tells its front end
//       'F' DiscardTypedKeys -> no answer; the parent's front end drops the
//                     keys typed ahead (a key script has none)
//   The child gathers its screen changes and sends one 'S' before its next
//   other request and when it detaches, so a window presents the child's
//   drawing at its next wait without one message per pixel.
//
//   Processes. The child runs in a process group of its own. The link ends
//   when the child has ended, whoever else still holds the socket; a child
//   that closes its end (or asks for something unknown) is still waited
//   for. Whatever is left of its group is then killed (SIGKILL), and the
//   child reaped. When the parent's front end throws while serving or
//   waiting (the key script has run out, the window was closed, SIGINT or
//   SIGTERM in a window), the parent closes the socket, sends the group
//   SIGTERM, gives the child a short grace, sends the group SIGKILL, reaps
//   the child and rethrows: the run ends as it would have without a child.
//   A signal that would end the parent outright (SIGHUP, SIGINT, SIGQUIT,
//   SIGTERM at their default action: a headless run) kills the group first;
//   a parent killed by SIGKILL takes the child along (PR_SET_PDEATHSIG),
//   but not what the child started. A child that answers EOF on the socket
//   as a closed window (the child side below does) ends at once.
//
//   A program started without the variables (any other program, a script)
//   simply runs; RunCommand waits for it all the same.

#include <sys/types.h>

#include <string>
#include <vector>

#include "hosts/machine/machine.h"

namespace velmor::linux_programs {

using machine::Frontend;
using machine::ScreenState;

// The link's socket keeps the name it has always had: battle programs built
// before carry it, and "host" here is the game's machine they join.
inline constexpr const char* kLinkFdVariable = "VELMOR_HOST_FD";
inline constexpr const char* kScreenFdVariable = "VELMOR_SCREEN_FD";

// --- The parent's side (used by RunCommand) ----------------------------

struct ChildLink {
  int parentEnd = -1;
  int childEnd = -1;
  int screenFd = -1;
};

// The socketpair and the child's copy of the screen, all close-on-exec.
// Raises the host's error for what cannot be had ("Too many files", "Out
// of memory", "Disk full" under a file-size limit).
ChildLink OpenChildLink();

// Closes what is still open of `link`.
void CloseChildLink(ChildLink& link);

// The environment for the child: ours, with the two variables naming
// `link`'s child end and memfd (any inherited ones replaced).
std::vector<std::string> ChildEnvironment(const ChildLink& link);

// In the child, between fork and exec: lets the two descriptors survive the
// exec. Async-signal-safe.
void KeepLinkAcrossExec(const ChildLink& link);

// Serves `child`'s requests until it has ended, ends what is left of its
// process group, reaps it and takes its drawing back; closes the link and
// returns the child's wait status. If the front end throws, stops the
// group (SIGTERM, grace, SIGKILL), reaps the child, takes its drawing back,
// closes the link and rethrows.
int ServeChild(ChildLink& link, pid_t child);

}  // namespace velmor::linux_programs
