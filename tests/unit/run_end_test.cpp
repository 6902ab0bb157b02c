// The ways a run of the game may end, as the program, the tools, the fuzz
// targets and the benchmarks all hear them.

#include "hosts/machine/run_end.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "hosts/machine/machine.h"

namespace velmor::machine {
namespace {

TEST(RunEnd, EachWayOfEndingGivesItsEndAndError) {
  struct EndCase {
    const char* name;
    std::function<void()> procedures;
    RunEnd end;
    // Also decides the exit status expected below: a value means 1, none means 0.
    std::optional<DosError> error;
  };
  const std::vector<EndCase> cases{
      {"returned", [] {}, RunEnd::Program, std::nullopt},
      {"EndProgram", [] { throw ProgramEnded{}; }, RunEnd::Program, std::nullopt},
      {"stop requested", [] { throw StopRequested{}; }, RunEnd::Program, std::nullopt},
      {"keys ran out", [] { throw KeysExhausted{}; }, RunEnd::Keys, std::nullopt},
      {"error report", [] { RaiseError(DosError::InputPastEnd); }, RunEnd::Error,
       DosError::InputPastEnd},
      {"out of memory", [] { throw std::bad_alloc{}; }, RunEnd::Error, DosError::OutOfMemory},
  };
  for (const EndCase& c : cases) {
    const RunOutcome outcome = RunUntilEnd(c.procedures);
    // EXPECT rather than ASSERT, so one wrong ending does not hide the cases after it; the name
    // tells them apart.
    EXPECT_EQ(outcome.end, c.end) << c.name;
    EXPECT_EQ(outcome.error, c.error) << c.name;
    // Running out of keys has an end of its own but no error, so it still exits with 0.
    EXPECT_EQ(ExitStatus(outcome), c.error ? 1 : 0) << c.name;
  }
}

// A logic_error must leave RunUntilEnd as it was thrown, unlike bad_alloc above, which becomes an
// outcome with an error.
TEST(RunEnd, AnythingElseIsNoWayToEndAndGoesOn) {
  EXPECT_THROW(RunUntilEnd([] { throw std::logic_error("a fault of the program"); }),
               std::logic_error);
}

}  // namespace
}  // namespace velmor::machine
