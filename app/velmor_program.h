#pragma once
// The velmor program as one procedure, which both programs built from app/
// (velmor, and velmor-window, which it becomes for a window run) call from
// their main: the options, the choice of front end, the run and the files
// it leaves behind.

namespace velmor {

// The velmor program: reads the command line, opens the front end (the
// window, or the key script of a headless run), plays the game and leaves
// the state dump and screen shot asked for. Returns the exit status: 0 when
// the program or the key script ended the run, 1 after the host's error
// report or when no window can be opened, 2 for a usage error, in which case
// the game does not start and nothing is written; 130 or 143 when SIGINT or
// SIGTERM stopped a window run (which still leaves its files).
int RunVelmor(int argc, char** argv);

}  // namespace velmor
