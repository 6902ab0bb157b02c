// The screen record on the web page (hosts/machine/program_service.h). A
// program started through RunCommand runs in the same module
// (program_start_web.cpp), so the one record in this process's memory is
// already shared: no memory file is needed.

#include "hosts/machine/program_service.h"

namespace velmor::web {
namespace {

machine::ScreenState screen;

}  // namespace
}  // namespace velmor::web

velmor::machine::ScreenState& velmor::machine::SharedScreen() { return web::screen; }
