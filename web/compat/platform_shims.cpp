// The system calls the browser's file system does not have, failing as a
// kernel without them fails, so that the callers' own fallbacks take over
// without a word to the user.
#include <errno.h>
#include <poll.h>
#include <sys/types.h>
#include <unistd.h>

extern "C" {

int renameat2(int, const char*, int, const char*, unsigned int) {
  errno = ENOSYS;
  return -1;
}

// Emscripten's file systems have no hard links and say EMLINK ("too many
// links"), which would read as a failing disk; ENOSYS is what it means.
int linkat(int, const char*, int, const char*, int) {
  errno = ENOSYS;
  return -1;
}

int link(const char*, const char*) {
  errno = ENOSYS;
  return -1;
}

// Emscripten's poll fails on the host's standard input under node. Every
// descriptor asked about is ready, as a regular file always is: the headless
// sessions read their keys from a file, and a read then says what is there.
int poll(struct pollfd* descriptors, nfds_t count, int) {
  int ready = 0;
  for (nfds_t i = 0; i < count; ++i) {
    descriptors[i].revents = 0;
    if (descriptors[i].fd < 0) continue;
    descriptors[i].revents = static_cast<short>(descriptors[i].events & (POLLIN | POLLOUT));
    if (descriptors[i].revents != 0) ++ready;
  }
  return ready;
}

// The browser's random numbers (getentropy takes at most 256 bytes).
ssize_t getrandom(void* buffer, size_t length, unsigned int) {
  if (length > 256) length = 256;
  if (getentropy(buffer, length) != 0) return -1;
  return static_cast<ssize_t>(length);
}

}  // extern "C"
