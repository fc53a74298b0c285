// A regression case: a session kept in a text file with how it must end.
//
//   # what the case shows            (comment lines)
//   args: --display headless --printer @PRINTER@   (the default; @DIR@ is the
//                                    session's directory, @PRINTER@ a file in it)
//   env: NAME=value                  (added; repeatable; @DIR@ is the session's directory)
//   terminal: yes                    (run on a pseudo-terminal)
//   refusing-spooler: yes            (an lp that refuses every job, first on the PATH)
//   read-only-file: NAME             (an empty read-only file NAME in the directory)
//   drive: L KIND                    (drive L's folder: folder, missing, looping or
//                                    unreadable; drives not named are folders; with
//                                    any drive or entry line, A to D are folders of
//                                    the session's directory)
//   entry: L NAME KIND [PLACE]       (made in drive L's folder: valid-run, cut-run,
//                                    corrupt-run (cut or corrupted at PLACE), folder,
//                                    link-to-folder, dangling-link, unreadable-file)
//   unprivileged: yes                (run without privileges: setpriv when root)
//   printout-has: TEXT               (the printout must hold TEXT; repeatable)
//   expect: normal | exit | input-ended | refused | normal-or-refused
//   printout-lacks: TEXT             (the printout must not hold TEXT; repeatable)
//   timeout: SECONDS
//   known-fault: WHY                 (reported, but does not fail the run)
//   keys: x\n1\n...                  (C escapes \n \r \t \b \\ \xHH; lines are joined)
#pragma once

#include <string>
#include <vector>

#include "session_outcome.h"

namespace moundex::sessions {

struct SessionCase {
  std::string name;
  SessionSetup setup;
  Expected expected = Expected::Normal;
  std::vector<std::string> printoutLacks;
  std::vector<std::string> printoutHas;
  std::string knownFault;
};

// Throws std::runtime_error naming the file and line of anything it cannot read.
SessionCase ReadSessionCase(const std::string& path);

// Empty when the case ended as it must; otherwise what is wrong.
std::string CaseMismatch(const SessionCase& sessionCase, const SessionOutcome& outcome);

// The keys with the escapes of a case file, and back.
std::string UnescapedKeys(const std::string& text);
std::string EscapedKeys(const std::string& keys);

}  // namespace moundex::sessions
