// The run file text: the writer's free format, CR LF and item order, and the
// reader's item rules on files this program did not write.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "files_fixture.h"
#include "moundex/files/run_file.h"
#include "moundex/flow/program.h"
#include "moundex/params/checks.h"
#include "moundex/params/run_parameters.h"
#include "moundex/solutions/run_computation.h"
#include "moundex/solutions/value_store.h"

namespace moundex {
namespace {

// The default pit run with no stream, as its leading items.
std::string DefaultPitItems(const std::string& valueCount = "1") {
  // Nineteen numbers and two texts, without the values, which the caller appends. A count of n
  // calls for n + 1 values, so the default "1" needs two.
  return " 6 \r\n 10000 \r\n .15 \r\n 15 \r\n 15 \r\n 15 \r\n 15 \r\n 2 \r\n 400 \r\n 100 \r\n 25 \r\n 200 \r\n"
         " 200 \r\n 0 \r\n 100 \r\n " +
         valueCount + " \r\n 200 \r\n 500 \r\n 1 \r\nYES\r\nYES\r\n";
}

// A number that is not negative has a blank where the minus sign would stand, and a blank follows
// each number. The zero before the point is dropped, at most 16 digits are kept, and exponents are
// written with D. The two texts stand bare on their lines.
TEST(RunFileText, ItemsAndValuesInTheFreeFormatWithCrLf) {
  RunFileRecord record;
  // Each item holds its own position, so two items written in the wrong order would show in the
  // text.
  for (int i = 0; i < NumberItemCount; ++i) record.items[static_cast<std::size_t>(i)] = i + 1;
  // This replaces the 16 at that position, and a count of 5 goes with the six values below.
  record.items[ValueCountItem] = 5;
  record.moundProfile = "YES";
  record.streamDischarge = "NO";
  // One third shows the cut at 16 digits, and 1e16, which would need 17 digits written out, shows
  // the change to an exponent.
  record.values = {0.15, -12.5, 1.0 / 3, 1e16, 1.5e-16, 0};
  const std::string expected =
      " 1 \r\n 2 \r\n 3 \r\n 4 \r\n 5 \r\n 6 \r\n 7 \r\n 8 \r\n 9 \r\n 10 \r\n 11 \r\n 12 \r\n 13 \r\n 14 \r\n"
      " 15 \r\n 5 \r\n 17 \r\n 18 \r\n 19 \r\nYES\r\nNO\r\n"
      " .15 \r\n-12.5 \r\n .3333333333333333 \r\n 1D+16 \r\n 1.5D-16 \r\n 0 \r\n";
  EXPECT_EQ(RunFileText(record), expected);
}

TEST(RunFileText, ReadsBackWhatItWrote) {
  RunFileRecord record;
  // The last argument is the value count, 3, to match the four values set below; the reader takes
  // its number of values from this item.
  record.items = ItemsOfRun(
      RunParameters{1, 2, 6, 500, 10000, .15, 15, 30, 15, 15, 0, 400, 100, 25, -33.3, 200, "YES", "NO", 200, 150},
      123.4567890123456, 3);
  record.moundProfile = "YES";
  record.streamDischarge = "NO";
  record.values = {2.0 / 3, -1e-300, 12345678.90123456, 0};
  RunFileRecord back;
  ASSERT_EQ(ReadRunFileText(RunFileText(record), 0, back), RunFileReading::Read);
  EXPECT_EQ(back.items, record.items);  // every one of these has 16 digits or fewer
  EXPECT_EQ(back.moundProfile, "YES");
  EXPECT_EQ(back.streamDischarge, "NO");
  ASSERT_EQ(back.values.size(), 4u);
  // Two thirds needs more than the 16 written digits to come back bit for bit, so it is compared
  // within a few units in the last place. The other values have 16 digits or fewer and must return
  // exactly.
  EXPECT_DOUBLE_EQ(back.values[0], 2.0 / 3);
  EXPECT_EQ(back.values[1], -1e-300);
  EXPECT_EQ(back.values[2], 12345678.90123456);
}

// The largest double is written with 16 digits as 1.797693134862316D+308, past
// the largest double; the file still reads back, with the largest double.
TEST(RunFileText, TheLargestDoubleReadsBack) {
  constexpr double largest = std::numeric_limits<double>::max();
  RunFileRecord record;
  // Reading a valid file is a short way to a record whose other items pass the reader's checks, so
  // only the extreme numbers are on trial.
  ASSERT_EQ(ReadRunFileText(DefaultPitItems() + " 1 \r\n 2 \r\n", 0, record), RunFileReading::Read);
  record.items[TransmissivityItem] = largest;
  record.values = {largest, -largest};
  const std::string text = RunFileText(record);
  // Makes sure the text really holds the rounded-up number; otherwise reading it back would prove
  // nothing about the case above the largest double.
  ASSERT_NE(text.find("\r\n 1.797693134862316D+308 \r\n"), std::string::npos);
  RunFileRecord back;
  ASSERT_EQ(ReadRunFileText(text, 0, back), RunFileReading::Read);
  EXPECT_EQ(back.items[TransmissivityItem], largest);
  EXPECT_EQ(back.values, (std::vector<double>{largest, -largest}));
  // A text beyond anything the program writes is still no number it can use.
  std::string beyond = text;
  // The 22 is the length of the replaced text. Only its first occurrence changes, which is the
  // transmissivity, and raising the last digit by one is enough to have the file refused.
  beyond.replace(beyond.find("1.797693134862316D+308"), 22, "1.797693134862317D+308");
  EXPECT_EQ(ReadRunFileText(beyond, 0, back), RunFileReading::Foreign);
}

// Files no run of this program wrote but that hold a run: each is read.
TEST(RunFileText, ReaderTakesItemsByItsRules) {
  struct Case {
    const char* what;
    std::string text;
    double firstValue, secondValue;
    const char* mound;
    const char* stream;
  };
  // Each text asks for two values. Blanks, commas and line ends all separate numbers, and what
  // follows the second value is not looked at. A number is read from its leading characters, so
  // "1.5XYZ" gives 1.5 and "ABC" gives 0.
  const Case cases[] = {
      {"items after the last value", DefaultPitItems() + " 1.5 \r\n 2.5 \r\n 99 \r\n 98 \r\n", 1.5, 2.5, "YES", "YES"},
      {"a byte 26 after the values", DefaultPitItems() + " 1.5 \r\n 2.5 \r\n\x1a 7 \r\n", 1.5, 2.5, "YES", "YES"},
      {"two values on a line with a comma", DefaultPitItems() + "1.5,2.5\r\n", 1.5, 2.5, "YES", "YES"},
      {"a blank between two values", DefaultPitItems() + "  1.5   2.5", 1.5, 2.5, "YES", "YES"},
      {"leading characters only", DefaultPitItems() + "1.5XYZ\r\nABC\r\n", 1.5, 0, "YES", "YES"},
      {"exponents with E and D", DefaultPitItems() + "15E-1\r\n.25d1\r\n", 1.5, 2.5, "YES", "YES"},
      {"LF line ends",
       " 6\n 10000\n .15\n 15\n 15\n 15\n 15\n 2\n 400\n 100\n 25\n 200\n 200\n 0\n 100\n 1\n"
       " 200\n 500\n 1\nYES\nYES\n 1.5\n 2.5\n",
       1.5, 2.5, "YES", "YES"},
  };
  for (const Case& c : cases) {
    RunFileRecord record;
    ASSERT_EQ(ReadRunFileText(c.text, 0, record), RunFileReading::Read) << c.what;
    // A wrong number of values stops the test before they are indexed.
    ASSERT_EQ(record.values.size(), 2u) << c.what;
    EXPECT_EQ(record.values[0], c.firstValue) << c.what;
    EXPECT_EQ(record.values[1], c.secondValue) << c.what;
    EXPECT_EQ(record.moundProfile, c.mound) << c.what;
    // An item near the front is checked too, so that a change of line ends or separators cannot
    // shift the leading items unnoticed.
    EXPECT_EQ(record.items[TransmissivityItem], 10000) << c.what;
  }
}

TEST(RunFileText, TextItemsMayBeQuotedOrOtherThanYesAndNo) {
  // Cutting before the first "YES" leaves just the nineteen numbers, so each case can supply its
  // own two texts.
  const std::string numbers = DefaultPitItems().substr(0, DefaultPitItems().find("YES"));
  struct Case {
    std::string texts;
    const char* mound;
    const char* stream;
  };
  // Quotes are removed and protect a comma inside them; without quotes a comma ends the text.
  // Blanks around a text are dropped, its case is kept, and "0" stays a text.
  const Case cases[] = {
      {"\"YES\"\r\n\"NO\"\r\n", "YES", "NO"},
      {"  \"A, B\"  \r\nMAYBE  \r\n", "A, B", "MAYBE"},
      {"YES,NO\r\n", "YES", "NO"},
      {"perhaps\r\n0\r\n", "perhaps", "0"},
  };
  for (const Case& c : cases) {
    RunFileRecord record;
    ASSERT_EQ(ReadRunFileText(numbers + c.texts + " 1 \r\n 2 \r\n", 0, record), RunFileReading::Read) << c.texts;
    EXPECT_EQ(record.moundProfile, c.mound);
    EXPECT_EQ(record.streamDischarge, c.stream);
    // The values come out right only if the reader stopped exactly at the end of the second text.
    EXPECT_EQ(record.values, (std::vector<double>{1, 2}));
  }
}

TEST(RunFileText, FileEndingBeforeAnItemIsCompleteIsRefused) {
  const std::string items = DefaultPitItems();
  // A file that ends early has its own result, apart from Foreign. The byte 26 counts as the end
  // of the file, so the 2 behind it is not seen and one value is lacking; after the last value the
  // same byte does no harm. An open quote takes in the rest of the file.
  const std::string cases[] = {
      "",
      items.substr(0, items.find("YES")),                // no text items
      items,                                             // values asked for, none there
      items + " 1 \r\n",                                 // one value of two
      items + " 1 \r\n\x1a 2 \r\n",                      // a byte 26 ends the file
      items.substr(0, items.find("YES")) + "\"YES\r\n",  // a quote never closed
  };
  for (const std::string& text : cases) {
    RunFileRecord record;
    EXPECT_EQ(ReadRunFileText(text, 0, record), RunFileReading::EndedEarly) << text.size();
  }
}

TEST(RunFileText, FilesNoRunOfThisProgramCouldHaveWrittenAreRefused) {
  struct Case {
    const char* what;
    RunFileItem item;
    const char* value;
  };
  // Each case spoils one item of an otherwise valid run. The final distance 450 is no multiple of
  // the increment 100, and the final time 20 is none of 15. A number too large for a double is
  // refused, not turned into infinity.
  const Case cases[] = {
      {"value count not whole", ValueCountItem, "1.5"},
      {"value count negative", ValueCountItem, "-1"},
      {"source kind 3", SourceKindItem, "3"},
      {"source kind 0", SourceKindItem, "0"},
      {"site option 0", SiteOptionItem, "0"},
      {"site option 4", SiteOptionItem, "4"},
      {"site option 1.5", SiteOptionItem, "1.5"},
      {"beginning time 0", BeginningTimeItem, "0"},
      {"time increment 0", TimeIncrementItem, "0"},
      {"distance increment 0", DistanceIncrementItem, "0"},
      {"final distance no multiple", FinalDistanceItem, "450"},
      {"final time no multiple", FinalTimeItem, "20"},
      {"final distance 0 with no stream", FinalDistanceItem, "0"},
      {"a number beyond a double", TransmissivityItem, "1D+999"},
  };
  for (const Case& c : cases) {
    // The same numbers as in DefaultPitItems, kept as an array so that one can be replaced by its
    // item index.
    std::string lines[NumberItemCount] = {"6",  "10000", ".15", "15", "15",  "15", "15",  "2",   "400", "100",
                                          "25", "200",   "200", "0",  "100", "1",  "200", "500", "1"};
    lines[c.item] = c.value;
    std::string text;
    for (const std::string& line : lines) text += " " + line + " \r\n";
    // The rest of the file is complete, with two values for the count of 1, so a refusal can come
    // only from the replaced item.
    text += "YES\r\nYES\r\n 1 \r\n 2 \r\n";
    RunFileRecord record;
    EXPECT_EQ(ReadRunFileText(text, 0, record), RunFileReading::Foreign) << c.what;
  }
}

TEST(RunFileText, StreamFilesAreCheckedWithTheirFlagsAndDistance) {
  // Builds a run file like the default one but with site option 1 in the eighth place, a stream,
  // and with the two flags and the site distance left to the caller.
  auto streamFile = [](const char* mound, const char* stream, const char* siteDistance) {
    std::string lines[NumberItemCount] = {"6",  "10000", ".15", "15", "15",  "15", "15",  "1",   "400", "100",
                                          "25", "200",   "200", "0",  "100", "1",  "200", "500", "1"};
    lines[SiteDistanceItem] = siteDistance;
    std::string text;
    for (const std::string& line : lines) text += " " + line + " \r\n";
    return text + mound + "\r\n" + stream + "\r\n 1 \r\n 2 \r\n";
  };
  // A current run unlike the files, whatever ran before: a well with a
  // boundary, and its quantities.
  ResetProgramState();
  LoadDefaults();
  runParameters.sourceKind = DischargeWell;
  runParameters.siteOption = ImpermeableBoundary;
  runParameters.siteDistance = 350;
  // Fills plotGeometry for this well, so the copy taken below holds the quantities of a real run
  // and a change made by the reader would show.
  CheckParameters(runParameters, plotGeometry);
  const RunParameters runBefore = runParameters;
  const ProfilePlotGeometry geometryBefore = plotGeometry;

  RunFileRecord record;
  // A stream run is refused when both flags are NO. With both YES the distance decides: 100 is
  // refused and 200 is read.
  EXPECT_EQ(ReadRunFileText(streamFile("NO", "NO", "200"), 0, record), RunFileReading::Foreign);
  EXPECT_EQ(ReadRunFileText(streamFile("YES", "YES", "100"), 0, record), RunFileReading::Foreign);
  EXPECT_EQ(ReadRunFileText(streamFile("YES", "YES", "200"), 0, record), RunFileReading::Read);
  // The checks leave the current run record and its quantities as they were.
  EXPECT_TRUE(runParameters == runBefore);
  EXPECT_TRUE(plotGeometry == geometryBefore);
}

// A run takes 21 places for its leading items and n + 1 for its values, and the start plus this
// sum must stay below 4000. From start 0, n = 3977 gives 21 + 3978 = 3999 and is read, while 3978
// gives 4000 and is not.
TEST(RunFileText, MemoryLimitsOfTheValueStore) {
  auto fileWithCount = [](int n) {
    std::string text = DefaultPitItems(std::to_string(n));
    // The loop includes n itself, as a file holds one value more than its count.
    for (int i = 0; i <= n; ++i) text += " 0 \r\n";
    return text;
  };
  RunFileRecord record;
  EXPECT_EQ(ReadRunFileText(fileWithCount(4000 - 23), 0, record), RunFileReading::Read);
  EXPECT_EQ(record.values.size(), 4000u - 22);
  EXPECT_EQ(ReadRunFileText(fileWithCount(4000 - 22), 0, record), RunFileReading::OutOfMemory);
  // A later slot: the same limit from its start, and no room for the leading items.
  EXPECT_EQ(ReadRunFileText(fileWithCount(100), 4000 - 123, record), RunFileReading::Read);
  EXPECT_EQ(ReadRunFileText(fileWithCount(100), 4000 - 122, record), RunFileReading::OutOfMemory);
  // Even a count of 0 brings one value, so the last usable start is 3977: 3977 + 21 + 1 = 3999.
  EXPECT_EQ(ReadRunFileText(fileWithCount(0), 4000 - 23, record), RunFileReading::Read);
  EXPECT_EQ(ReadRunFileText(fileWithCount(0), 4000 - 22, record), RunFileReading::OutOfMemory);
  // Past 4000 - 21 not even the leading items are read.
  EXPECT_EQ(ReadRunFileText("", 4000 - 21, record), RunFileReading::EndedEarly);
  EXPECT_EQ(ReadRunFileText("", 4000 - 20, record), RunFileReading::OutOfMemory);
}

}  // namespace
}  // namespace moundex
