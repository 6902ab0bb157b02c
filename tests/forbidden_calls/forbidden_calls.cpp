// Calls that the game and the battle program's fight must not make, each
// compiled alone (tests/CMakeLists.txt) with game/host/forbidden_symbols.h
// in front, as the build puts it in front of their sources: each must fail
// with an error that names the host procedure to call instead. Without a
// PROBE_ definition the file makes no forbidden call and includes, after
// the header, standard headers that it does not read itself, which must
// still compile.

#if defined(PROBE_getenv)
const char* Home() { return std::getenv("HOME"); }
#elif defined(PROBE_system)
int List() { return std::system("ls"); }
#elif defined(PROBE_fopen)
std::FILE* Open() { return fopen("tile.lst", "rb"); }
#elif defined(PROBE_printf)
void Say() { std::printf("%d\n", 1); }
#elif defined(PROBE_exit)
void End() { std::exit(3); }
#elif defined(PROBE_time)
long Now() { return static_cast<long>(std::time(nullptr)); }
#elif defined(PROBE_rand)
int Throw() { return rand() % 6; }
#else
#include <bit>
#include <cctype>
#include <deque>
#include <iterator>
#include <list>
#include <numeric>
#include <set>
#include <sstream>
#include <tuple>
#include <unordered_map>
#include <variant>

int main() {
  std::ostringstream text;
  text << std::size(std::deque<int>{1, 2});
  return text.str() == "2" ? 0 : 1;
}
#endif
