/*
 * Reads a session case from a text file of "key: value" lines and checks a finished session
 * against it. ReadSessionCase starts from default arguments, applies the lines in order to the
 * setup and the expectations, and throws an error with path and line number at the first line it
 * can't use. Keystrokes pass through UnescapedKeys, and EscapedKeys writes them in a form that
 * reads back the same. CaseMismatch then takes the case with the session's outcome and gathers the
 * differences as text.
 */
#include "session_case.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace moundex::sessions {

namespace {

// Returns -1 for anything but a hexadecimal digit, which callers must test before using the value.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits on white space with no quoting, so a single word can't contain a blank.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Only the exact text "yes" counts; "Yes", or "yes" with a blank after it, is false.
bool Yes(const std::string& value) { return value == "yes"; }

}  // namespace

std::string UnescapedKeys(const std::string& text) {
  std::string keys;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash that ends the text has nothing to escape and is kept as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      keys += text[i];
      continue;
    }
    const char code = text[++i];
    switch (code) {
      case 'n':
        keys += '\n';
        break;
      case 'r':
        keys += '\r';
        break;
      case 't':
        keys += '\t';
        break;
      case 'b':
        keys += '\b';
        break;
      case 'x': {
        // A text that ends too early gives -1, just like a wrong digit. For \x41 the digits are 4
        // and 1, so the byte is 4 x 16 + 1 = 65, an "A".
        const int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0) throw std::runtime_error("\\x needs two hexadecimal digits");
        keys += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      default:
        keys += code;
        break;  // \\ and anything else stand for themselves
    }
  }
  return keys;
}

std::string EscapedKeys(const std::string& keys) {
  std::string text;
  for (const char c : keys) {
    // Unsigned, because a plain char may be negative above 127 and would then index outside Hex.
    // Byte 233 gives 14 and 9, written \xe9.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      text += "\\n";
    } else if (c == '\\') {
      text += "\\\\";
    } else if (byte < ' ' || byte > '~') {
      static constexpr char Hex[] = "0123456789abcdef";
      text += "\\x";
      text += Hex[byte >> 4];
      text += Hex[byte & 15];
    } else {
      text += c;
    }
  }
  return text;
}

SessionCase ReadSessionCase(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  SessionCase sessionCase;
  sessionCase.name = std::filesystem::path(path).stem().string();
  // An args line replaces this whole list; it doesn't add to it.
  sessionCase.setup.arguments = {"--display", "headless", "--printer", "@PRINTER@"};
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    // The first colon splits the line, so a value may hold more of them. A line without one is all
    // key, with an empty value.
    const std::size_t colon = line.find(':');
    const std::string key = line.substr(0, colon);
    std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
    // Only one blank is dropped, so keys that begin with a blank can be written with two.
    if (!value.empty() && value[0] == ' ') value.erase(0, 1);
    const auto wrong = [&](const std::string& what) {
      return std::runtime_error(path + ":" + std::to_string(number) + ": " + what);
    };
    try {
      if (key == "args") {
        sessionCase.setup.arguments = Words(value);
      } else if (key == "env") {
        sessionCase.setup.environment.push_back(value);
      } else if (key == "terminal") {
        sessionCase.setup.onTerminal = Yes(value);
      } else if (key == "refusing-spooler") {
        sessionCase.setup.refusingSpooler = Yes(value);
      } else if (key == "read-only-file") {
        sessionCase.setup.readOnlyFile = value;
      } else if (key == "drive") {
        // drive: LETTER KIND (folder, missing, looping, unreadable)
        const std::vector<std::string> words = Words(value);
        const auto kind = words.size() == 2 ? DriveKindNamed(words[1]) : std::nullopt;
        // kind is tested first: it is empty unless there are two words, so words[0] exists when it
        // is read. Letters A to D become places 0 to 3 below.
        if (!kind || words[0].size() != 1 || words[0][0] < 'A' || words[0][0] > 'D') throw wrong("drive: LETTER KIND");
        sessionCase.setup.drives.given = true;
        sessionCase.setup.drives.kinds[static_cast<std::size_t>(words[0][0] - 'A')] = *kind;
      } else if (key == "entry") {
        // entry: LETTER NAME KIND [PLACE]: made in that drive's folder
        const std::vector<std::string> words = Words(value);
        const auto kind = words.size() >= 3 ? EntryKindNamed(words[2]) : std::nullopt;
        if (!kind || words[0].size() != 1 || words[0][0] < 'A' || words[0][0] > 'D') {
          throw wrong("entry: LETTER NAME KIND [PLACE]");
        }
        sessionCase.setup.drives.given = true;
        // Without a fourth word the place is 0.
        sessionCase.setup.drives.entries.push_back(
            {words[0][0], words[1], *kind, words.size() > 3 ? static_cast<std::size_t>(std::stoul(words[3])) : 0});
      } else if (key == "unprivileged") {
        sessionCase.setup.unprivileged = Yes(value);
      } else if (key == "printout-has") {
        sessionCase.printoutHas.push_back(value);
      } else if (key == "expect") {
        const auto expected = ExpectedNamed(value);
        if (!expected) throw wrong("unknown end '" + value + "'");
        sessionCase.expected = *expected;
      } else if (key == "printout-lacks") {
        sessionCase.printoutLacks.push_back(value);
      } else if (key == "timeout") {
        sessionCase.setup.timeoutSeconds = std::stod(value);
      } else if (key == "known-fault") {
        sessionCase.knownFault = value;
      } else if (key == "keys") {
        // Several keys lines are joined with nothing between them, so a line end must be written
        // as \n.
        sessionCase.setup.keys += UnescapedKeys(value);
      } else {
        throw wrong("unknown line '" + key + "'");
      }
    } catch (const std::invalid_argument&) {
      throw wrong("not a number: " + value);
    } catch (const std::runtime_error& error) {
      // An error made by wrong already begins with the path and goes on unchanged; one from
      // UnescapedKeys has no place yet and gets it here.
      if (std::string(error.what()).rfind(path, 0) == 0) throw;
      throw wrong(error.what());
    }
  }
  return sessionCase;
}

std::string CaseMismatch(const SessionCase& sessionCase, const SessionOutcome& outcome) {
  std::string wrong = Mismatch(outcome, sessionCase.expected);
  // Differences are added up, so one run shows them all. Texts are matched as plain substrings
  // with case counting; an empty one is found in any printout, so it always fails here and always
  // passes in the next loop.
  for (const std::string& text : sessionCase.printoutLacks) {
    if (outcome.printout.find(text) != std::string::npos) wrong += "\nthe printout holds \"" + text + "\"";
  }
  for (const std::string& text : sessionCase.printoutHas) {
    if (outcome.printout.find(text) == std::string::npos) wrong += "\nthe printout lacks \"" + text + "\"";
  }
  return wrong;
}

}  // namespace moundex::sessions
