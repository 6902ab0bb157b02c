#pragma once

#include "game/host/dos_error.h"

namespace velmor::fuzz {

template <typename Body>
void RunGuarded(Body body) {
  try {
    body();
  } catch (const HostError&) {
  } catch (const ProgramEnded&) {
  } catch (const machine::KeysExhausted&) {
  }
  try {
    machine::CloseAllFiles();
  } catch (const HostError&) {
  }
}

}  // namespace velmor::fuzz
