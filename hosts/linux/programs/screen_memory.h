#pragma once
// The screen record a program started through RunCommand draws on: a copy
// of ours in a shared memory file (memfd) made for that program alone,
// sealed at its size, and the way back from it. The game's own record is
// never shared: a program can change only its copy, and what it left there
// reaches the game only field by field through CheckedScreen.

#include <cstdint>
#include <span>
#include <string>

#include "hosts/machine/machine.h"

namespace velmor::linux_programs {

using machine::ScreenState;

// This process's screen record: its own, or the parent's once adopted.
// It is the machine's SharedScreen (hosts/machine/program_service.h).
ScreenState& TheScreen();

// A memfd holding a copy of our screen record, of the record's size and
// sealed so that no process can shrink or grow it (nobody's mapping of it
// can then run off its end); close-on-exec. -1 with errno set when one
// cannot be had (EMFILE, ENOMEM, EFBIG under a file-size limit).
int ShareScreen();

// Our screen record becomes what the program left in `fd` (one made by
// ShareScreen), through CheckedScreen. Left as it is when the file cannot
// be read whole.
void TakeSharedScreen(int fd);

// The record another process left in `bytes` (sizeof(ScreenState) of
// them), each field brought into the range the machine works in: colour
// components keep their low six bits, as the colour table's data port
// keeps them; a write index, component, text row or column outside its
// range takes its power-on value (0, 0, 1, 1); the wrap flag is set by any
// byte but 0.
ScreenState CheckedScreen(std::span<const std::uint8_t> bytes);

// The other side: maps the parent's shared record `fd` as this process's
// screen, checked as above. False, with the reason in a few words in
// `why`, when `fd` is not such a record: a file of the record's size whose
// size is sealed.
bool AdoptParentScreen(int fd, std::string& why);

}  // namespace velmor::linux_programs
