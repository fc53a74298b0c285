#include "session_generator.h"

#include <array>
#include <cstdio>
#include <random>
#include <string_view>
#include <vector>

namespace moundex::sessions {

namespace {

// mt19937_64 is defined to the bit by the language, so sessions repeat on any
// machine; the reduction to a range is ours for the same reason.
class Dice {
 public:
  explicit Dice(std::uint64_t seed) : engine_(seed * 0x9E3779B97F4A7C15ULL + 1) {}
  unsigned Below(unsigned count) { return static_cast<unsigned>(engine_() % count); }
  bool Chance(unsigned percent) { return Below(100) < percent; }
  template <std::size_t N>
  std::string_view Pick(const std::array<std::string_view, N>& choices) {
    return choices[Below(static_cast<unsigned>(N))];
  }

 private:
  std::mt19937_64 engine_;
};

constexpr std::array<std::string_view, 24> ExtremeValues = {"0",
                                                            "-1",
                                                            "1",
                                                            ".5",
                                                            "90",
                                                            "-90",
                                                            "1E-300",
                                                            "1E308",
                                                            "1E18",
                                                            "1E-9",
                                                            "1E10",
                                                            "4000",
                                                            "4001",
                                                            "-0",
                                                            "1.7976931348623157E308",
                                                            "4.9E-324",
                                                            "2.2250738585072014D-308",
                                                            "1E15",
                                                            "0.9999999",
                                                            "1.0000001",
                                                            "60",
                                                            "1E-30",
                                                            "89.99999",
                                                            "-1E308"};

constexpr std::array<std::string_view, 16> JunkReplies = {
    "",    "abc", "1,2", "1E999", "12A", "   ", "\"",     "\"quoted\"",
    "1 2", "+",   ".",   "1E",    "-.",  "\t5", "\x1b[A", "9999999999999999999999999999999999999999"};

std::string Line(std::string_view text) { return std::string(text) + "\n"; }

std::string OrdinaryValue(Dice& dice) {
  char text[32];
  switch (dice.Below(4)) {
    case 0:
      std::snprintf(text, sizeof text, "%u", 1 + dice.Below(1000));
      break;
    case 1:
      std::snprintf(text, sizeof text, "%u", 5 * (1 + dice.Below(40)));
      break;
    case 2:
      std::snprintf(text, sizeof text, ".%u", dice.Below(100));
      break;
    default:
      std::snprintf(text, sizeof text, "%u.%u", dice.Below(500), dice.Below(10));
      break;
  }
  return text;
}

// A reply typed with a few keys erased on the way.
std::string WithBackspaces(Dice& dice, std::string text) {
  const unsigned erased = 1 + dice.Below(3);
  for (unsigned i = 0; i < erased; ++i) text += dice.Chance(50) ? "9\b" : "x\x7f";
  return text;
}

std::string EditorValue(Dice& dice) {
  const unsigned roll = dice.Below(100);
  if (roll < 55) return Line(OrdinaryValue(dice));
  if (roll < 80) return Line(dice.Pick(ExtremeValues));
  if (roll < 90) return Line(dice.Pick(JunkReplies));
  if (roll < 95) return Line(WithBackspaces(dice, OrdinaryValue(dice)));
  return Line(std::string(1 + dice.Below(300), static_cast<char>('0' + dice.Below(10))));
}

// A menu answer: mostly one that the menu takes, sometimes one it refuses.
std::string MenuAnswer(Dice& dice, unsigned first, unsigned last) {
  static constexpr std::array<std::string_view, 5> Refused = {"0", "9", "-1", "1.5", "2E1"};
  if (dice.Chance(8)) return dice.Chance(50) ? Line(dice.Pick(JunkReplies)) : Line(dice.Pick(Refused));
  return Line(std::to_string(first + dice.Below(last - first + 1)));
}

unsigned Between(Dice& dice, unsigned low, unsigned high) { return low + dice.Below(high - low + 1); }

// Values an engineer might type for the item, consistent among themselves, so
// that the run passes its checks and the session reaches the results.
Replies SensibleValues(Dice& dice, unsigned item) {
  const auto number = [](unsigned value) { return Line(std::to_string(value)); };
  switch (item) {
    case 1:
      return {number(Between(dice, 1, 20))};
    case 2:
      return {number(100 * Between(dice, 1, 500))};
    case 3:
      return {Line("." + std::to_string(Between(dice, 5, 30)))};
    case 4: {
      const unsigned increment = std::array<unsigned, 5>{1, 5, 10, 15, 30}[dice.Below(5)];
      const unsigned beginning = increment * Between(dice, 1, 3);
      return {number(beginning), number(beginning + increment * dice.Below(5)), number(increment)};
    }
    case 5:
      return {number(Between(dice, 1, 100))};
    case 6: {
      const unsigned increment = std::array<unsigned, 4>{10, 25, 50, 100}[dice.Below(4)];
      return {number(increment * Between(dice, 1, 10)), number(increment)};
    }
    case 7:
      return {number(Between(dice, 2, 100))};
    case 8:
      return {Line(std::to_string(15 * static_cast<int>(dice.Below(13)) - 90))};
    case 9:
      return {number(Between(dice, 150, 1000))};
    case 12:
    case 13:
      return {number(Between(dice, 50, 400))};
    default:
      return {};
  }
}

// Items to change and their values, then 0 or Enter to end editing. A wild
// session types extreme and junk values too; the others mostly sensible ones.
void AddParameterEdits(Dice& dice, bool wild, Replies& replies) {
  const unsigned edits = dice.Below(7);
  for (unsigned e = 0; e < edits; ++e) {
    const unsigned item = 1 + dice.Below(13);
    replies.push_back(Line(std::to_string(item)));
    if (!wild && dice.Chance(90)) {
      const Replies values = SensibleValues(dice, item);
      replies.insert(replies.end(), values.begin(), values.end());
      continue;
    }
    const unsigned values = item == 4 ? 3 : item == 6 ? 2 : item == 10 || item == 11 ? 0 : 1;
    for (unsigned v = 0; v < values; ++v) replies.push_back(EditorValue(dice));
  }
  replies.push_back(dice.Chance(50) ? Line("0") : Line(""));
}

// A drive, perhaps the catalogue question, and a file name: one made up, one
// this session wrote before, a bad one or STOP. CREATE FILE, READ FILES and
// READ ANOTHER FILE all ask these in some order; a reply that lands elsewhere is
// part of the fuzzing.
void AddFileDialogue(Dice& dice, std::vector<std::string>& names, Replies& replies) {
  static constexpr std::array<std::string_view, 6> Drives = {"A", "b", "C", "D", "E", ""};
  static constexpr std::array<std::string_view, 6> BadNames = {"", "TOOLONGNAME", "A.B", "X*", "A,B", "C/D"};
  replies.push_back(Line(dice.Chance(85) ? "A" : dice.Pick(Drives)));
  if (dice.Chance(50)) replies.push_back(Line(dice.Chance(70) ? "N" : "Y"));
  const unsigned roll = dice.Below(100);
  std::string name;
  if (roll < 40 && !names.empty()) {
    name = names[dice.Below(static_cast<unsigned>(names.size()))];
  } else if (roll < 75) {
    name = "RUN" + std::to_string(dice.Below(20));
    names.push_back(name);
  } else if (roll < 90) {
    name = dice.Pick(BadNames);
  } else {
    name = "STOP";
  }
  replies.push_back(Line(name));
  if (dice.Chance(30)) replies.push_back(Line("STOP"));
}

// Replies for the parts of a results option that ask something; extra Enters
// stand for pauses that may or may not come.
void AddResultsOption(Dice& dice, std::vector<std::string>& names, Replies& replies) {
  const unsigned option = 1 + dice.Below(6);
  replies.push_back(Line(std::to_string(option)));
  switch (option) {
    case 3: {
      const char answer = "YNyn?"[dice.Below(5)];
      replies.push_back(std::string(1, answer));
      if (answer == 'Y' || answer == 'y') replies.push_back(Line(dice.Chance(80) ? "C" : "Z"));
      break;
    }
    case 5:
      AddFileDialogue(dice, names, replies);
      break;
    case 6:
      replies.push_back(MenuAnswer(dice, 1, 3));
      break;
    default:
      break;
  }
  const unsigned enters = dice.Below(3);
  for (unsigned i = 0; i < enters; ++i) replies.push_back(Line(""));
}

std::string StrayBytes(Dice& dice) {
  std::string bytes;
  const unsigned count = 1 + dice.Below(4);
  for (unsigned i = 0; i < count; ++i) bytes += static_cast<char>(dice.Below(256));
  return bytes;
}

}  // namespace

Replies RandomSession(std::uint64_t seed) {
  Dice dice(seed);
  Replies replies;
  std::vector<std::string> names;  // run files this session may have written
  const bool wild = dice.Chance(50);
  replies.push_back(std::string(1, static_cast<char>(' ' + dice.Below(95))));  // any key leaves the title
  const unsigned runs = 1 + dice.Below(3);
  for (unsigned run = 0; run < runs; ++run) {
    replies.push_back(MenuAnswer(dice, 1, 2));
    const unsigned roll = dice.Below(100);
    if (roll < 4) {
      replies.push_back(Line("5"));  // EXIT
    } else if (roll < 16) {
      replies.push_back(Line("4"));  // READ FILES, then the results menu at once
      AddFileDialogue(dice, names, replies);
    } else {
      replies.push_back(MenuAnswer(dice, 1, 3));
      AddParameterEdits(dice, wild, replies);
      // The pause after the run, and the one after the profile of a stream run;
      // a spare Enter is refused by the results menu.
      replies.push_back(Line(""));
      replies.push_back(Line(""));
    }
    const unsigned options = dice.Below(6);
    for (unsigned o = 0; o < options; ++o) {
      AddResultsOption(dice, names, replies);
      if (dice.Chance(5)) replies.push_back(StrayBytes(dice));
    }
    if (run + 1 < runs) replies.push_back(Line("7"));
  }
  if (dice.Chance(70)) replies.push_back(Line("8"));
  return replies;
}

SessionPrinter RandomPrinter(std::uint64_t seed) {
  Dice dice(~seed);  // apart from the keys, so that the keys stay as they were
  const unsigned roll = dice.Below(100);
  return roll < 85 ? SessionPrinter::File : roll < 95 ? SessionPrinter::FullDevice : SessionPrinter::RefusingSpooler;
}

DriveSetup RandomDrives(std::uint64_t seed) {
  Dice dice(seed ^ 0xD1B54A32D192ED03ULL);  // apart from the keys and the printer, which stay as they were
  DriveSetup drives;
  if (dice.Chance(25)) return drives;
  drives.given = true;
  static constexpr std::array<DriveKind, 4> OddKinds = {DriveKind::Missing, DriveKind::Looping, DriveKind::Unreadable,
                                                        DriveKind::Unreadable};
  for (std::size_t d = 0; d < drives.kinds.size(); ++d) {
    // A, the drive most replies name, is mostly a folder that can be used.
    const unsigned odd = d == 0 ? 10 : 35;
    drives.kinds[d] =
        dice.Chance(odd) ? OddKinds[dice.Below(static_cast<unsigned>(OddKinds.size()))] : DriveKind::Folder;
  }
  // Names the sessions type (RUN0 to RUN19) and the pictures' names.
  static constexpr std::array<std::string_view, 6> PictureNames = {"mound.pic", "mound.pic.png", "mound.png",
                                                                   "MOUND.PIC", "RUN1.PIC",      "RUN1.PIC.png"};
  static constexpr std::array<EntryKind, 7> Kinds = {
      EntryKind::ValidRun,     EntryKind::CutRun,       EntryKind::CorruptRun,    EntryKind::Folder,
      EntryKind::LinkToFolder, EntryKind::DanglingLink, EntryKind::UnreadableFile};
  const unsigned entries = dice.Below(8);
  for (unsigned e = 0; e < entries; ++e) {
    DriveEntry entry;
    entry.drive = dice.Chance(70) ? 'A' : static_cast<char>('A' + dice.Below(4));
    const bool picture = dice.Chance(30);
    entry.name = picture ? std::string(dice.Pick(PictureNames)) : "RUN" + std::to_string(dice.Below(20)) + ".DAT";
    entry.kind = Kinds[dice.Below(static_cast<unsigned>(Kinds.size()))];
    entry.variant = dice.Below(1000);
    drives.entries.push_back(entry);
  }
  return drives;
}

std::string JoinedKeys(const Replies& replies) {
  std::string keys;
  for (const std::string& reply : replies) keys += reply;
  return keys;
}

}  // namespace moundex::sessions
