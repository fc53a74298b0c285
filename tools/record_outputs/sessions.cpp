/*
 * Builds named lists of typed replies that take the program through its menus. Small builders
 * append fragments in the order the menus ask: opening, parameter edits, an empty line to compute,
 * the results options, then the saved run file read back. Nothing here sees the program's answers,
 * so a reply too many or too few shifts everything after it. Fixed sessions spell out chosen edge
 * cases, drawn ones take their edits from a single seeded generator, and fuzzer ones get their
 * keys from RandomSession, one seed each. Pauses are left to the recorder, except in fuzzer
 * sessions.
 */
#include "sessions.h"

#include <array>
#include <cstdio>
#include <random>

#include "session_generator.h"

namespace moundex::recording {

namespace {

using Replies = std::vector<std::string>;

// The newline is typed as Enter. Replies given without Line, such as " " or "N", are single keys
// with no Enter after them.
std::string Line(const std::string& text) { return text + "\n"; }

// `more` must be another vector than `replies`, since inserting a vector's own range into itself
// is undefined.
void Append(Replies& replies, const Replies& more) { replies.insert(replies.end(), more.begin(), more.end()); }

// The title key, the source and the site.
Replies Opening(int source, int site) { return {" ", Line(std::to_string(source)), Line(std::to_string(site))}; }

// Every option of the results menu for the run just computed: the displays, the
// printout, the picture (saved when asked), a run file, the comparison menu.
Replies ComputedRunOptions(const std::string& fileName, bool savePicture) {
  // The file saved under option 5 on drive A is the one HeldRunOptions reads back, so both must be
  // given the same name. A saved picture takes one reply more than a declined one: the drive
  // letter after "Y".
  Replies replies = {Line("1"), Line("2"), Line("3")};
  if (savePicture) {
    Append(replies, {"Y", Line("A")});
  } else {
    replies.push_back("N");
  }
  Append(replies, {Line("4"), Line("5"), Line("A"), Line(fileName)});
  Append(replies, {Line("6"), Line("2"), "N", Line("4")});
  return replies;
}

// ANOTHER RUN, READ FILES of the files named, then every option in files mode:
// the displays of the first file, the comparison's printout and picture.
Replies HeldRunOptions(const std::vector<std::string>& files, bool savePicture) {
  // `files` must hold at least one name. The first is read on the way out of the results menu, the
  // others through option 5, each adding to the runs held.
  Replies replies = {Line("7"), Line("1"), Line("4"), Line("A"), Line("Y"), Line(files.front())};
  for (std::size_t i = 1; i < files.size(); ++i) Append(replies, {Line("5"), Line("A"), Line("N"), Line(files[i])});
  // With more than one run held, the options ask which to use; with one they do not, so those
  // extra replies are left out.
  const bool several = files.size() > 1;
  Append(replies, {Line("1")});
  if (several) replies.push_back(Line("1"));
  Append(replies, {Line("2")});
  if (several) replies.push_back(Line(std::to_string(files.size())));
  Append(replies, {Line("3")});
  if (several) replies.push_back(Line("1"));
  if (savePicture) {
    Append(replies, {"Y", Line("A")});
  } else {
    replies.push_back("N");
  }
  Append(replies, {Line("4")});
  if (several) replies.push_back(Line("1"));
  // The comparison takes three files at most: a count, then the file numbers, so three or four
  // files both give 3, 1, 2, 3. The same choice is typed twice, for options 1 and 2 of the
  // comparison menu.
  const std::string compared = std::to_string(files.size() < 3 ? files.size() : 3);
  Replies chosen = {Line(compared)};
  for (std::size_t i = 1; i <= std::min<std::size_t>(files.size(), 3); ++i) chosen.push_back(Line(std::to_string(i)));
  if (!several) chosen.clear();
  Append(replies, {Line("6"), Line("1")});
  Append(replies, chosen);
  Append(replies, {Line("2")});
  Append(replies, chosen);
  if (savePicture) {
    Append(replies, {"Y", Line("B"), Line("CMP")});
  } else {
    replies.push_back("N");
  }
  Append(replies, {Line("4"), Line("8")});
  return replies;
}

// A run with these parameter edits, every results option, and its file read back.
Session FullSession(const std::string& name, int source, int site, const Replies& edits, bool pictures) {
  // `pictures` goes two ways: into the session's own flag and into the replies that save pictures
  // from the menus.
  Session session{name, Opening(source, site), pictures};
  Append(session.replies, edits);
  // The empty line ends the editing and has the run computed, so it must follow the last edit.
  session.replies.push_back(Line(""));
  const std::string file = "RUN";
  Append(session.replies, ComputedRunOptions(file, pictures));
  Append(session.replies, HeldRunOptions({file}, pictures));
  return session;
}

// mt19937_64 is defined to the bit, and the reduction to a range is ours, so a
// seed draws the same sessions on every machine.
class Dice {
 public:
  // The multiplication, which wraps at 64 bits, spreads neighbouring seeds such as 1 and 2 far
  // apart; the addition keeps seed 0 from giving the engine 0.
  explicit Dice(std::uint64_t seed) : engine_(seed * 0x9E3779B97F4A7C15ULL + 7) {}
  // Gives 0 to count - 1; `count` must not be 0. Each call uses up one engine value, so adding or
  // removing a draw changes everything drawn after it.
  unsigned Below(unsigned count) { return static_cast<unsigned>(engine_() % count); }
  // Both ends are included: Between(1, 3) is 1 plus 0, 1 or 2. `low` must not exceed `high`.
  unsigned Between(unsigned low, unsigned high) { return low + Below(high - low + 1); }
  bool Chance(unsigned percent) { return Below(100) < percent; }

 private:
  std::mt19937_64 engine_;
};

std::string Number(unsigned value) { return Line(std::to_string(value)); }

// `tenths` must be a single digit, 0 to 9; a 10 would be read as one tenth.
std::string Decimal(unsigned whole, unsigned tenths) {
  return Line(std::to_string(whole) + "." + std::to_string(tenths));
}

// Edits that an engineer might make, consistent among themselves so that the
// run passes its checks; now and then a value at an edge of what is taken.
Replies DrawnEdits(Dice& dice, int source, int site) {
  Replies edits;
  const bool pit = source == 1;
  const auto item = [&edits](int number) { edits.push_back(Line(std::to_string(number))); };
  if (dice.Chance(60)) {
    item(1);
    edits.push_back(pit ? Decimal(dice.Between(0, 20), dice.Below(10)) : Number(dice.Between(10, 3000)));
  }
  if (dice.Chance(60)) {
    item(2);
    edits.push_back(Number(100 * dice.Between(1, 500)));
  }
  if (dice.Chance(50)) {
    item(3);
    // The digits follow the point without padding: 5 gives .5 and 12 gives .12, so the values lie
    // between .1 and .9.
    edits.push_back(Line("." + std::to_string(dice.Between(1, 40))));
  }
  if (dice.Chance(60)) {
    // The two tables run in parallel, the typed text and its value. First and last times are whole
    // multiples of the increment, with one to seven times in all: increment 2.5 with multiples 2
    // and 5 types 5, 12.5, 2.5.
    static constexpr std::array<const char*, 7> increments = {"1", "5", "10", "15", "30", ".5", "2.5"};
    static constexpr std::array<double, 7> incrementValues = {1, 5, 10, 15, 30, .5, 2.5};
    const unsigned which = dice.Below(7);
    const unsigned first = dice.Between(1, 3);
    const unsigned last = first + dice.Below(7);
    char text[64];
    item(4);
    std::snprintf(text, sizeof text, "%.17g", incrementValues[which] * first);
    edits.push_back(Line(text));
    std::snprintf(text, sizeof text, "%.17g", incrementValues[which] * last);
    edits.push_back(Line(text));
    edits.push_back(Line(increments[which]));
  }
  if (dice.Chance(50)) {
    item(5);
    edits.push_back(Number(dice.Between(1, 100)));
  }
  if (dice.Chance(60)) {
    // The farthest distance is 1 to 12 whole increments, so it always divides evenly: 25 with 4
    // steps types 100, then 25.
    static constexpr std::array<unsigned, 5> increments = {10, 25, 50, 100, 7};
    const unsigned increment = increments[dice.Below(5)];
    item(6);
    edits.push_back(Number(increment * dice.Between(1, 12)));
    edits.push_back(Number(increment));
  }
  if (dice.Chance(50)) {
    item(7);
    // About one time in seven a small value from 0.1 to 2.9 is typed instead of a whole number
    // from 2 to 120.
    edits.push_back(dice.Chance(15) ? Decimal(dice.Between(0, 2), dice.Between(1, 9)) : Number(dice.Between(2, 120)));
  }
  if (dice.Chance(50)) {
    static constexpr std::array<const char*, 5> edges = {"90", "-90", "89.9", "45.5", "-0"};
    item(8);
    // Otherwise a multiple of 15 from -90 to 90. The cast to int comes before the subtraction,
    // which would wrap around in unsigned arithmetic.
    edits.push_back(dice.Chance(20) ? Line(edges[dice.Below(5)])
                                    : Line(std::to_string(15 * static_cast<int>(dice.Below(13)) - 90)));
  }
  // Remembered for item 9 below, which has to lie beyond half of it; 200 holds as long as item 13
  // is not edited.
  unsigned length = 200;
  if (pit && dice.Chance(40)) {
    item(12);
    edits.push_back(Number(dice.Between(20, 400)));
  }
  if (pit && dice.Chance(40)) {
    length = dice.Between(20, 400);
    item(13);
    edits.push_back(Number(length));
  }
  if (site != 2 && dice.Chance(60)) {
    item(9);
    // Comes after item 13 so that `length` is settled. For a pit of 400 it gives 201 to 1100; the
    // "stream-inside-basin" session shows the other case, with 150 against a half length of 200.
    edits.push_back(Number((pit ? length / 2 : 0) + dice.Between(1, 900)));
  }
  if (site == 1 && dice.Chance(40)) {
    // Never both flags "NO": the run would only be refused.
    item(dice.Chance(50) ? 10 : 11);
  }
  return edits;
}

}  // namespace

std::vector<Session> FixedSessions() {
  std::vector<Session> sessions;
  // The empty first entries let the menu numbers, which start at 1, index the names directly.
  static constexpr const char* sources[] = {"", "pit", "well"};
  static constexpr const char* sites[] = {"", "stream", "nostream", "boundary"};
  for (int source = 1; source <= 2; ++source) {
    for (int site = 1; site <= 3; ++site) {
      sessions.push_back(
          FullSession(std::string("default-") + sources[source] + "-" + sites[site], source, site, {}, true));
    }
  }
  struct Edge {
    const char* name;
    int source;
    int site;
    Replies edits;
  };
  // An empty line inside the edits asks for the run early, so that the values before it are
  // refused and those after it correct them. In "store-limit-refused", .01 to 100 by .01 asks for
  // 10000 times, and 5 to 10 by 5 then replaces them. FullSession adds the final empty line.
  const std::vector<Edge> edges = {
      {"stream-without-profile", 1, 1, {Line("10")}},
      {"stream-without-table", 1, 1, {Line("11")}},
      {"well-stream-without-profile", 2, 1, {Line("10"), Line("4"), Line("5"), Line("20"), Line("5")}},
      {"stream-three-times", 1, 1, {Line("4"), Line("15"), Line("45"), Line("15")}},
      {"stream-at-90-degrees", 1, 1, {Line("8"), Line("90")}},
      {"boundary-at-minus-90-degrees", 1, 3, {Line("8"), Line("-90")}},
      {"boundary-at-45-degrees", 2, 3, {Line("8"), Line("45"), Line("6"), Line("1000"), Line("50")}},
      {"surface-reached",
       1,
       2,
       {Line("1"), Line("20"), Line("7"), Line("2"), Line("4"), Line("5"), Line("30"), Line("5")}},
      {"surface-reached-stream", 1, 1, {Line("1"), Line("20"), Line("7"), Line("2")}},
      {"long-stream-table", 1, 1, {Line("4"), Line("1"), Line("150"), Line("1"), Line("6"), Line("200"), Line("100")}},
      {"store-limit-refused",
       1,
       2,
       {Line("4"), Line(".01"), Line("100"), Line(".01"), Line(""), Line("4"), Line("5"), Line("10"), Line("5")}},
      {"times-not-multiples",
       1,
       2,
       {Line("4"), Line("7"), Line("15"), Line("5"), Line(""), Line("5"), Line("15"), Line("5")}},
      {"distance-not-multiple", 2, 2, {Line("6"), Line("430"), Line("100"), Line(""), Line("410"), Line("10")}},
      {"stream-inside-basin", 1, 1, {Line("9"), Line("150"), Line("13"), Line("400"), Line(""), Line("250")}},
      {"both-flags-no", 1, 1, {Line("10"), Line("11"), Line(""), Line("11")}},
      {"many-distances", 2, 3, {Line("6"), Line("990"), Line("10"), Line("9"), Line("1000")}},
  };
  for (const Edge& edge : edges) {
    sessions.push_back(FullSession(edge.name, edge.source, edge.site, edge.edits, true));
  }

  // Held run files of other sessions: three read and compared, and the run
  // files kept as test data read from drive B.
  Session three{"three-held-runs", Opening(1, 1), true};
  // The edits of each run; the first is empty and keeps the defaults, the others change item 7
  // alone.
  const Replies depths[] = {{}, {Line("7"), Line("35")}, {Line("7"), Line("50")}};
  for (int run = 0; run < 3; ++run) {
    // From the second run on, the session is still in the results menu and has to go back through
    // ANOTHER RUN before it can edit.
    if (run > 0) Append(three.replies, {Line("7"), Line("1"), Line("1")});
    Append(three.replies, depths[run]);
    Append(three.replies, {Line(""), Line("5"), Line("A"), Line("DEPTH" + std::to_string(run + 1))});
  }
  Append(three.replies, HeldRunOptions({"DEPTH1", "DEPTH2", "DEPTH3"}, true));
  sessions.push_back(three);

  // Reads its files without computing a run first. They must already be on drive B, where the
  // recorder puts them under these names with .DAT added.
  Session kept{"kept-run-files", {" ", Line("1"), Line("4"), Line("B"), Line("Y"), Line("NOPROF")}, true, true};
  for (const char* name : {"TWOTIMES", "SURFACE", "WELLBND"})
    Append(kept.replies, {Line("5"), Line("B"), Line("N"), Line(name)});
  for (int file = 1; file <= 4; ++file) {
    Append(kept.replies, {Line("1"), Line(std::to_string(file)), Line("2"), Line(std::to_string(file)), Line("3"),
                          Line(std::to_string(file)), "N", Line("4"), Line(std::to_string(file))});
  }
  // Compares the last three of the four files held: the count 3, then files 2, 3 and 4.
  Append(kept.replies, {Line("6"), Line("2"), Line("3"), Line("2"), Line("3"), Line("4"), "N", Line("4"), Line("8")});
  sessions.push_back(kept);
  return sessions;
}

std::vector<Session> DrawnSessions(int count, std::uint64_t seed) {
  std::vector<Session> sessions;
  // One generator runs through all the sessions, so each depends on the draws before it. A smaller
  // count gives the same sessions, cut short.
  Dice dice(seed);
  for (int n = 0; n < count; ++n) {
    const int source = static_cast<int>(dice.Between(1, 2));
    const int site = static_cast<int>(dice.Between(1, 3));
    char name[32];
    std::snprintf(name, sizeof name, "drawn-%04d", n);
    sessions.push_back(FullSession(name, source, site, DrawnEdits(dice, source, site), false));
  }
  return sessions;
}

// Each session depends on its own seed alone and is named after it: 300 sessions from seed 1 are
// fuzzer-0001 to fuzzer-0300, and starting at 57 with a count of 1 gives fuzzer-0057 again.
std::vector<Session> FuzzerSessions(int count, std::uint64_t first) {
  std::vector<Session> sessions;
  for (int n = 0; n < count; ++n) {
    const std::uint64_t seed = first + static_cast<std::uint64_t>(n);
    char name[32];
    std::snprintf(name, sizeof name, "fuzzer-%04llu", static_cast<unsigned long long>(seed));
    Session session{name, sessions::RandomSession(seed), false};
    // The keys are typed just as drawn, so a pause takes the next reply instead of an Enter from
    // the recorder.
    session.exactKeys = true;
    sessions.push_back(session);
  }
  return sessions;
}

}  // namespace moundex::recording
