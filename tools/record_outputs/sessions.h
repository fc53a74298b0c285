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
};

std::vector<Session> FixedSessions();
std::vector<Session> DrawnSessions(int count, std::uint64_t seed);

}  // namespace moundex::recording
