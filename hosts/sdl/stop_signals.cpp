#include "hosts/sdl/stop_signals.h"

#include <signal.h>

#include <array>

namespace velmor::sdl {
namespace {

constexpr std::array<int, 2> kStopSignals{SIGINT, SIGTERM};

volatile sig_atomic_t stopSignal = 0;
std::array<struct sigaction, kStopSignals.size()> previous{};

void NoteStopSignal(int signalNumber) {
  if (stopSignal == 0) stopSignal = signalNumber;
  // Hands on to SDL's handler, which asks the event queue to quit. (It puts
  // itself back in place of this one; the first signal is all we note.)
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    if (kStopSignals[i] != signalNumber) continue;
    const auto handler = previous[i].sa_handler;
    if (handler != SIG_DFL && handler != SIG_IGN && handler != nullptr) handler(signalNumber);
  }
}

}  // namespace

StopSignalWatch::StopSignalWatch() {
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait the signal interrupts must come back to look.
    action.sa_flags = 0;
    sigaction(kStopSignals[i], &action, &previous[i]);
  }
}

StopSignalWatch::~StopSignalWatch() {
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    struct sigaction current {};
    sigaction(kStopSignals[i], nullptr, &current);
    // Only our own handler is taken back; SDL's, once it has put itself
    // back, is SDL's to remove when its video ends.
    if (current.sa_handler == NoteStopSignal) sigaction(kStopSignals[i], &previous[i], nullptr);
  }
}

int StopSignalReceived() { return stopSignal; }

}  // namespace velmor::sdl
