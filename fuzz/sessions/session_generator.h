// Random moundex sessions as the keys a user would type: menu answers, item
// numbers, editor replies (ordinary, extreme and junk), pauses and the save
// question, now and then a stray byte. The same seed always gives the same keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "session_outcome.h"

namespace moundex::sessions {

// One session as its replies; each is the exact bytes typed, Enter included.
using Replies = std::vector<std::string>;

Replies RandomSession(std::uint64_t seed);

// Where a random session's printouts go: mostly a file, now and then a device
// that takes no byte or a print spooler that refuses every job.
enum class SessionPrinter { File, FullDevice, RefusingSpooler };
SessionPrinter RandomPrinter(std::uint64_t seed);

// The drives of a random session, like a user's disks after a mishap: mostly
// folders holding run files whole, cut or corrupted, folders and links under
// the names of run files and pictures, files and folders only root may open (a
// session with them runs without privileges where it can);
// now and then a drive folder that is missing or a link to itself. A quarter of
// the sessions keep every drive in their working directory.
DriveSetup RandomDrives(std::uint64_t seed);

std::string JoinedKeys(const Replies& replies);

}  // namespace moundex::sessions
