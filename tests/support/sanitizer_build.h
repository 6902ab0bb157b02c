#pragma once
// Whether the tests (and so the programs they run) were built with
// AddressSanitizer: some faults cannot be brought about under its runtime,
// which needs memory and descriptors of its own.

namespace velmor::test {

constexpr bool BuiltWithAddressSanitizer() {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return false;
}

}  // namespace velmor::test
