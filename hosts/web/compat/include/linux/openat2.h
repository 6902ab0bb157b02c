#pragma once
// The web page's file system has no openat2: this gives the machine's file
// code the names it refers to, and syscall() answers ENOSYS for it, so that
// the machine takes its other way of keeping opens on the drive (a plain
// open, then realpath checked against the drive's root).

#include <cstdint>

struct open_how {
  std::uint64_t flags;
  std::uint64_t mode;
  std::uint64_t resolve;
};

inline constexpr std::uint64_t RESOLVE_NO_MAGICLINKS = 0x02;
inline constexpr std::uint64_t RESOLVE_BENEATH = 0x08;

#define SYS_openat2 437

extern "C" long syscall(long number, ...);
