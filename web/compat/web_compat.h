// What the browser build's C and C++ libraries (Emscripten 3.1.6) lack, for
// the program's sources unchanged; web/CMakeLists.txt includes it first in
// every one of them. platform_shims.cpp holds the functions.
#pragma once

#ifdef __cplusplus
#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

extern "C" {
#endif

// The file system has no atomic rename without replacing: renameat2 fails
// with ENOSYS and the callers take their fallback.
#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#define RENAME_EXCHANGE (1 << 1)
#endif
int renameat2(int oldDirFd, const char* oldPath, int newDirFd, const char* newPath, unsigned int flags);

#ifdef __cplusplus
}
#endif
