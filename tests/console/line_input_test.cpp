// Prompted input: echo and editing, the reading of one item, and the re-ask.
#include <cfloat>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "moundex/console/console_state.h"
#include "moundex/console/text_console.h"
#include "scripted_display.h"

namespace moundex {
namespace {

using testing::TrimmedRow;

// Checks how a typed line becomes a value, first by giving strings straight to the two parsers and
// then by playing whole prompts with scripted keys. An empty optional stands for a refused reply,
// and in a prompt such a reply brings the message and the prompt again. The prompt tests share one
// global page and cursor, so most place the cursor first and then compare rows and the final
// position. Keys must be typed before the input call, because a read from an empty queue throws
// InputEnded.
struct NumberReply {
  const char* line;
  std::optional<double> value;
};

TEST(ParseNumberReply, ReadsOneNumberOrRefuses) {
  // An empty or blank line is a valid 0 and not a refusal. Too small a number becomes 0, but too
  // large a one is refused, and D and E both mark an exponent.
  const NumberReply cases[] = {
      {" 7 ", 7},
      {"", 0},
      {"   ", 0},
      {"12", 12},
      {"-.5", -0.5},
      {"+2.", 2},
      {"1E3", 1000},
      {"1e3", 1000},
      {"1D-2", 0.01},
      {"1d+2", 100},
      {"2.5E-3", 0.0025},
      {"1E-999", 0},
      {"12A", std::nullopt},
      {"1,2", std::nullopt},
      {"ABC", std::nullopt},
      {"1E999", std::nullopt},
      {"-1E999", std::nullopt},
      {"1 2", std::nullopt},
      {".", std::nullopt},
      {"-", std::nullopt},
      {"1E", std::nullopt},
      {"1,", std::nullopt},
      // The largest double as the free numeric format writes it, rounded up past
      // it, and any text up to that: the largest double.
      {"1.797693134862316D+308", DBL_MAX},
      {"-1.797693134862316E308", -DBL_MAX},
      {"17976931348623159E292", DBL_MAX},
      {"1.7976931348623160000E308", DBL_MAX},
      {"1.79769313486231599E308", DBL_MAX},
      {"1.7976931348623157E308", DBL_MAX},
      {"1.7976931348623161E308", std::nullopt},
      {"1.797693134862317E308", std::nullopt},
      {"1.8E308", std::nullopt},
      {"1.797693134862316E309", std::nullopt},
  };
  // Optionals are compared whole, so a refusal never passes for a 0.
  for (const NumberReply& c : cases) EXPECT_EQ(ParseNumberReply(c.line), c.value) << "[" << c.line << "]";
}

struct TextReply {
  const char* line;
  std::optional<std::string> value;
};

TEST(ParseTextReply, ReadsOneItemOrRefuses) {
  // Spaces around an item are dropped and those inside quotes kept; a missing closing quote is
  // taken at the end of the line. A trailing comma with only blanks after it is accepted here,
  // although the number reader refuses "1,".
  const TextReply cases[] = {
      {"  my name  ", "my name"},
      {"YES", "YES"},
      {"", ""},
      {"a,b", std::nullopt},
      {"\"a,b\"", "a,b"},
      {"  \"  spaced  \"  ", "  spaced  "},
      {"\"a\",b", std::nullopt},
      {"\"a\"b", std::nullopt},
      {"\"open", "open"},
      {"a, ", "a"},
  };
  for (const TextReply& c : cases) EXPECT_EQ(ParseTextReply(c.line), c.value) << "[" << c.line << "]";
}

class LineInput : public ::testing::Test {
 protected:
  void SetUp() override { session = testing::StartScriptedSession(); }
  testing::ScriptedSession session{};
};

TEST_F(LineInput, EchoesTheReplyAfterThePromptAndEndsTheLine) {
  MoveCursor(5, 1);
  session.display->Type("12\n");
  EXPECT_EQ(InputNumber("VALUE", QuestionMark::Yes), 12);
  EXPECT_EQ(TrimmedRow(5), "VALUE? 12");
  EXPECT_EQ(CursorRow(), 6);
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_GT(session.display->presentCount, 0);
}

TEST_F(LineInput, KeepLineLeavesTheCursorAfterTheReply) {
  MoveCursor(3, 1);
  session.display->Type("4\n");
  EXPECT_EQ(InputNumber("CHOICE ", QuestionMark::No, AfterReply::KeepLine), 4);
  EXPECT_EQ(TrimmedRow(3), "CHOICE 4");
  EXPECT_EQ(CursorRow(), 3);
  // Prompt and reply fill 8 columns, so the cursor stands in the ninth.
  EXPECT_EQ(CursorColumn(), 9);
}

TEST_F(LineInput, BackspaceAndDeleteEraseOnTheScreenToo) {
  MoveCursor(2, 1);
  session.display->Type("19\b5");
  session.display->keys.push_back(KeyDelete);
  // The reply was 19, then 1, then 15; Delete made it 1 again and the 7 makes it 17. Two
  // backspaces empty it and the other two must do nothing, or they would eat into the prompt.
  session.display->Type("7\b\b\b\b8\n");
  EXPECT_EQ(InputText("NAME ", QuestionMark::No), "8");
  EXPECT_EQ(TrimmedRow(2), "NAME 8");
}

TEST_F(LineInput, RefusedReplyAsksAgainBelow) {
  MoveCursor(10, 1);
  session.display->Type("12A\n7\n");
  EXPECT_EQ(InputNumber("N ", QuestionMark::No), 7);
  EXPECT_EQ(TrimmedRow(10), "N 12A");
  EXPECT_EQ(TrimmedRow(11), "Redo from start");
  EXPECT_EQ(TrimmedRow(12), "N 7");
  EXPECT_EQ(CursorRow(), 13);
}

// Whole exchanges: the prompt, the echoed reply, the message for a refused one and
// the prompt again on the row below, until a reply can be read.
struct NumberExchange {
  const char* keys;
  double value;
  // The number of refused replies before one is read; each adds two rows, the message and the new
  // prompt.
  int redoCount;
};

TEST_F(LineInput, InputNumberAsksAgainUntilOneNumberIsTyped) {
  const NumberExchange cases[] = {
      {"12A\n7\n", 7, 1},    {"1,2\n7\n", 7, 1}, {"ABC\n7\n", 7, 1},
      {"1E999\n7\n", 7, 1},  // beyond the range of a double
      {"1 2\n,\n7\n", 7, 2}, {" 7 \n", 7, 0},    {"\n", 0, 0},
  };
  for (const NumberExchange& c : cases) {
    // Text left by an earlier case could otherwise satisfy the row checks of this one.
    ClearScreen();
    MoveCursor(5, 1);
    session.display->Type(c.keys);
    EXPECT_EQ(InputNumber("N", QuestionMark::Yes), c.value) << c.keys;
    for (int redo = 0; redo < c.redoCount; ++redo) {
      // The first prompt is on row 5. With two refusals the messages stand on rows 6 and 8, the
      // prompts on 7 and 9, and the cursor ends on row 10.
      EXPECT_EQ(TrimmedRow(6 + 2 * redo), "Redo from start") << c.keys;
      EXPECT_EQ(TrimmedRow(7 + 2 * redo).substr(0, 3), "N? ") << c.keys;
    }
    EXPECT_EQ(CursorRow(), 6 + 2 * c.redoCount) << c.keys;
    EXPECT_EQ(CursorColumn(), 1) << c.keys;
    EXPECT_TRUE(session.display->keys.empty()) << c.keys;
  }
}

TEST_F(LineInput, InputTextReturnsOneItemOrAsksAgain) {
  MoveCursor(2, 1);
  session.display->Type("  my name  \n");
  EXPECT_EQ(InputText("NAME ", QuestionMark::No), "my name");
  // The echo keeps the leading spaces as typed; only the returned value is trimmed.
  EXPECT_EQ(TrimmedRow(2), "NAME   my name");
  EXPECT_EQ(CursorRow(), 3);

  // This exchange starts on row 3, where the first one left the cursor.
  session.display->Type("a,b\n\"a,b\"\n");
  EXPECT_EQ(InputText("NAME ", QuestionMark::No), "a,b");
  EXPECT_EQ(TrimmedRow(3), "NAME a,b");
  EXPECT_EQ(TrimmedRow(4), "Redo from start");
  EXPECT_EQ(TrimmedRow(5), "NAME \"a,b\"");
  EXPECT_EQ(CursorRow(), 6);
}

TEST_F(LineInput, RefusedReplyWithKeepLineStillMovesDownForTheMessage) {
  MoveCursor(10, 1);
  session.display->Type("a,b\nok\n");
  EXPECT_EQ(InputText("T", QuestionMark::Yes, AfterReply::KeepLine), "ok");
  EXPECT_EQ(TrimmedRow(10), "T? a,b");
  EXPECT_EQ(TrimmedRow(11), "Redo from start");
  EXPECT_EQ(TrimmedRow(12), "T? ok");
  // KeepLine holds for the accepted reply only, so the cursor stays on the row of the last prompt.
  EXPECT_EQ(CursorRow(), 12);
}

TEST_F(LineInput, OtherControlKeysAreIgnoredAndAnEndedKeyboardStopsTheInput) {
  session.display->Type("\t5\x1b\n");
  EXPECT_EQ(InputNumber("", QuestionMark::No), 5);
  // There is no Enter, so the keys run out in the middle of the reply. The cursor must be hidden
  // again even when the input ends by an exception.
  session.display->Type("12");
  EXPECT_THROW(InputNumber("MORE ", QuestionMark::No), InputEnded);
  EXPECT_FALSE(Page().cursorVisible);
}

TEST_F(LineInput, TypingPastColumnEightyWrapsAndErasesBack) {
  MoveCursor(4, 75);
  // A to F fill columns 75 to 80 and G and H go to row 5. Four backspaces remove H and G there,
  // then F and E back on row 4.
  session.display->Type("ABCDEFGH\b\b\b\b\n");
  EXPECT_EQ(InputText("", QuestionMark::No), "ABCD");
  EXPECT_EQ(TrimmedRow(4).substr(74), "ABCD");
  EXPECT_EQ(TrimmedRow(5), "");
}

}  // namespace
}  // namespace moundex
