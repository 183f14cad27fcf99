// The shared command-line runner, through a small table of its own: the usage as the
// table lays it out, the rules every program's options follow, and the faults told.
#include "options/options.h"

#include <gtest/gtest.h>

namespace {

// Receives what the readers below store; each test case starts with a fresh one, so no value
// carries over.
struct TToy {
  uint32_t Count = 0;
  uint8_t Small = 0;
  std::string Word;
  int Flags = 0;
};

// Refuses by setting the fault and returning false, both through the comma expression. The runner
// puts the program, option and value before that text, so an empty value reads "toy: --word : the
// word is empty".
bool Word(TToy& t, const std::string& value, std::string& fault) {
  if (value.empty()) return fault = "the word is empty", false;
  t.Word = value;
  return true;
}

// Counts instead of setting a bool, so a test can tell three uses from one.
bool Flag(TToy& t, const std::string&, std::string&) {
  t.Flags += 1;
  return true;
}

// Leaves the fault text unset: the wording comes from the option's fifth field in the table, for a
// missing value as well as for 256.
bool Small(TToy& t, const std::string& value, std::string&) { return NumberInRange(value, 0, 255, t.Small); }

// 14 is the column where help starts: "  --count N" takes 11 characters and is padded with 3
// spaces. "  --very-long-name" is already 18 wide, so its help follows after a single space.
const TProgram Toy = {"toy", "Toy 1.0", 14};

// A row without a reader only shapes the usage: the second --word is still read by the first one's
// reader, and a row without a name is a heading. The closing true lets --flag repeat;
// --very-long-name shares its reader but is refused the second time.
const TOption<TToy> ToyOptions[] = {
    {"--count", "N", "how many", NumberOption<TToy, &TToy::Count, 1, 12>},
    {"--word", "W", "a word,\nnot empty", Word},
    {"--word", "W=V", "another form of it", nullptr},
    {nullptr, nullptr, "Repeated:", nullptr},
    {"--flag", nullptr, "counts", Flag, nullptr, true},
    {"--small", "B", "a byte", Small, "a number from 0 to 255"},
    {"--very-long-name", nullptr, "pushed right", Flag},
};

struct TCase {
  std::vector<std::string> Args;
  int Status;
  const char* Line;  // the whole last line of the text
};

// 4294967297 is 2^32 + 1, which would wrap to an acceptable 1 if it were cut to 32 bits before the
// range check.
const TCase Cases[] = {
    {{"--count", "12", "--word", "kes", "--flag", "--flag", "--small", "255"}, OptionsRun, ""},
    {{"--version", "--bogus"}, OptionsDone, "Toy 1.0\n"},
    {{"--bogus"}, OptionsFault, "toy: unknown option --bogus\n"},
    {{"bare"}, OptionsFault, "toy: unexpected argument bare\n"},
    {{"--count"}, OptionsFault, "toy: --count needs a value: N\n"},
    {{"--count", "0"}, OptionsFault, "toy: --count 0: the number must be 1..12\n"},
    {{"--count", "13"}, OptionsFault, "toy: --count 13: the number must be 1..12\n"},
    {{"--count", " 5"}, OptionsFault, "toy: --count  5: the number must be 1..12\n"},
    {{"--count", "+5"}, OptionsFault, "toy: --count +5: the number must be 1..12\n"},
    {{"--count", "4294967297"}, OptionsFault, "toy: --count 4294967297: the number must be 1..12\n"},
    {{"--count", "1", "--count", "2"}, OptionsFault, "toy: --count is given twice\n"},
    {{"--word", ""}, OptionsFault, "toy: --word : the word is empty\n"},
    {{"--small"}, OptionsFault, "toy: --small takes a number from 0 to 255\n"},
    {{"--small", "256"}, OptionsFault, "toy: --small takes a number from 0 to 255\n"},
    {{"--very-long-name", "--very-long-name"}, OptionsFault, "toy: --very-long-name is given twice\n"},
};

const char ToyUsage[] =
    "usage: toy [options]\n"
    "  --count N   how many\n"
    "  --word W    a word,\n"
    "              not empty\n"
    "  --word W=V  another form of it\n"
    "Repeated:\n"
    "  --flag      counts\n"
    "  --small B   a byte\n"
    "  --very-long-name pushed right\n";

}  // namespace

TEST(OptionsTest, TheUsageLaysOutTheTableInItsHelpColumn) {
  // The unknown option after the help request raises no fault, because reading stops at the
  // request.
  for (const char* help : {"--help", "-h"}) {
    TToy toy;
    std::string text;
    EXPECT_EQ(ReadOptions(Toy, ToyOptions, {"--count", "3", help, "--bogus"}, toy, text), OptionsDone);
    EXPECT_EQ(text, ToyUsage);
  }
}

TEST(OptionsTest, EachListRunsOrEndsWithItsStatusAndLastLine) {
  for (const TCase& c : Cases) {
    std::string joined, text;
    for (const std::string& a : c.Args) joined += a + " ";
    TToy toy;
    EXPECT_EQ(ReadOptions(Toy, ToyOptions, c.Args, toy, text), c.Status) << joined;
    if (c.Status == OptionsRun) {
      EXPECT_EQ(text, "") << joined;
      continue;
    }
    // Starting at size - 2 steps over the final newline, so the search finds the one before the
    // last line. "Toy 1.0\n" has no other, and the whole text is taken.
    const size_t last = text.rfind('\n', text.size() - 2);
    EXPECT_EQ(text.substr(last == std::string::npos ? 0 : last + 1), c.Line) << joined;
    // A fault shows the whole usage first.
    if (c.Status == OptionsFault) EXPECT_EQ(text, ToyUsage + std::string(c.Line)) << joined;
  }
}

TEST(OptionsTest, TheValuesAreStoredAndARepeatableOptionAppliesEachTime) {
  TToy toy;
  std::string text;
  // The word "W=V" holds an equals sign and must arrive whole, not split.
  const std::vector<std::string> args = {"--flag", "--count", "12",  "--flag", "--small",
                                         "0",      "--word",  "W=V", "--flag"};
  ASSERT_EQ(ReadOptions(Toy, ToyOptions, args, toy, text), OptionsRun);
  EXPECT_EQ(toy.Count, 12u);
  EXPECT_EQ(toy.Small, 0);
  EXPECT_EQ(toy.Word, "W=V");
  EXPECT_EQ(toy.Flags, 3);
}
