/*
 * Passes the way the body ended on to CloseRunFiles.
 */
#pragma once

#include "hosts/machine/run_end.h"

namespace velmor::fuzz {

template <typename Body>
void RunGuarded(Body body) {
  machine::CloseRunFiles(machine::RunUntilEnd(body));
}

}  // namespace velmor::fuzz
