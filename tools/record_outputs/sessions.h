// The sessions the recorder drives: fixed ones (the default run of every source
// and site, and edge cases) and sessions over parameter sets drawn with a fixed
// seed. A session is a list of replies; the pauses ("PRESS <ENTER> ...") are
// answered by the recorder itself, so a reply list names only real answers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace moundex::recording {

struct Session {
  std::string name;  // the folder of its recording
  std::vector<std::string> replies;
  bool keepPictures = false;  // a PNG of every distinct page as well as its hash
  bool keptRunFiles = false;  // drive B holds the run files kept as test data
  // The replies are the exact keys, pauses included: nothing is answered for them.
  bool exactKeys = false;
};

std::vector<Session> FixedSessions();
std::vector<Session> DrawnSessions(int count, std::uint64_t seed);
// The session fuzzer's random sessions of seeds first to first + count - 1, on
// empty drives and a printer of the recorder's own.
std::vector<Session> FuzzerSessions(int count, std::uint64_t first);

}  // namespace moundex::recording
