#pragma once
// The templates behind fuzz_support.h: a fuzz target's body run on the
// machine until one of the ways a run of the game ends (run_end.h), with the
// files the run opened closed afterwards, so that the next input starts on
// a machine with none open.

#include "hosts/machine/run_end.h"

namespace velmor::fuzz {

template <typename Body>
void RunGuarded(Body body) {
  machine::CloseRunFiles(machine::RunUntilEnd(body));
}

}  // namespace velmor::fuzz
