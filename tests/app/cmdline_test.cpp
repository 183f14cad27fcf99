// The game's command line: what each argument list starts, or the status and the
// message it ends with before anything is opened.
#include "app/cmdline.h"

#include <gtest/gtest.h>

#include "core/state.h"
#include "net/transport.h"
#include "options/options.h"

namespace {

// Runs argument lists through ReadCommandLine and checks the status, the printed text and the
// parsed fields. A table of cases covers statuses and messages, including bad values, repeated
// options and options that exclude each other. The separate tests after it check what an accepted
// line leaves in TCommandLine. Each list is read into a fresh TCommandLine, so no value carries
// over from the one before. The localhost rows rely on the machine resolving that name.
struct TCase {
  // The list holds the arguments alone, without the program's name, so an empty list stands for a
  // plain start.
  std::vector<std::string> Args;
  // OptionsRun goes on to start up, OptionsDone ends after the help or version text, and
  // OptionsFault ends with an error message.
  int Status;
  const char* Says;  // a line the printed text holds; the fault's line for status 2
};

// clang-format off
const TCase Cases[] = {
    {{}, OptionsRun, ""},
    {{"--windowed", "--name", "Kes #2", "--server", "10666", "--mode", "coop"}, OptionsRun, ""},
    {{"--fullscreen", "--connect", "010.0.0.7:010666"}, OptionsRun, ""},
    {{"--name", ""}, OptionsRun, ""},  // the name field can be emptied too
    {{"--name", "Kestrune"}, OptionsRun, ""},  // as many characters as a name holds
    {{"--help"}, OptionsDone, "  --connect HOST:PORT   join the server at that address at once\n"},
    {{"--version"}, OptionsDone, "Kestrune 3.55\n"},
    {{"-h"}, OptionsDone, "  --replay FILE         watch a recorded match instead of playing\n"},
    {{"--mode", "coop", "--help", "--bogus"}, OptionsDone, "usage: kestrune [options]\n"},
    {{"--bogus"}, OptionsFault, "kestrune: unknown option --bogus\n"},
    {{"server"}, OptionsFault, "kestrune: unexpected argument server\n"},
    {{"--name"}, OptionsFault, "kestrune: --name needs a value: NAME\n"},
    {{"--name", "Ninechars"}, OptionsFault, "kestrune: --name Ninechars: a name has at most 8 characters\n"},
    {{"--name", "a!b"}, OptionsFault, "kestrune: --name a!b: a name cannot hold the character '!'\n"},
    {{"--name", "a", "--name", "b"}, OptionsFault, "kestrune: --name is given twice\n"},
    {{"--windowed", "--fullscreen"}, OptionsFault, "kestrune: --fullscreen: --windowed and --fullscreen exclude each other\n"},
    {{"--server", "0"}, OptionsFault, "kestrune: --server 0: the port must be 1..65535\n"},
    {{"--server", "65536"}, OptionsFault, "kestrune: --server 65536: the port must be 1..65535\n"},
    {{"--server", "99999999999999999999"}, OptionsFault, "the port must be 1..65535\n"},
    {{"--server", "-5"}, OptionsFault, "kestrune: --server -5: the port must be 1..65535\n"},
    {{"--connect", "10.0.0.7"}, OptionsFault, "not an address HOST:PORT"},
    {{"--connect", "10.0.0:5"}, OptionsFault, "not an address HOST:PORT"},
    {{"--connect", "10.0.0.7.8:5"}, OptionsFault, "not an address HOST:PORT"},
    {{"--connect", "10.0.256.7:5"}, OptionsFault, "not an address HOST:PORT"},
    {{"--connect", "lan_host:5"}, OptionsFault, "not an address HOST:PORT"},
    {{"--connect", ":5"}, OptionsFault, "not an address HOST:PORT"},
    {{"--connect", "10.0.0.7:0"}, OptionsFault, "kestrune: --connect 10.0.0.7:0: the port must be 1..65535\n"},
    {{"--connect", "10.0.0.7:70000"}, OptionsFault, "kestrune: --connect 10.0.0.7:70000: the port must be 1..65535\n"},
    {{"--connect", "localhost:010666"}, OptionsRun, ""},  // /etc/hosts names it, with no network
    // A name with an empty label is one the system's resolver will not even put into a
    // query, so it is not found at once on any machine; a resolver that did ask would
    // hear that the .invalid domain holds no hosts.
    {{"--connect", "nowhere..invalid:5"}, OptionsFault,
     "kestrune: --connect nowhere..invalid:5: cannot find host \"nowhere..invalid\"\n"},
    {{"--connect", "nowhere..invalid:0"}, OptionsFault, "the port must be 1..65535\n"},
    {{"--server", "5", "--connect", "10.0.0.7:5"}, OptionsFault, "--connect and --server exclude each other\n"},
    {{"--mode", "duel"}, OptionsFault, "kestrune: --mode duel: the mode is melee or coop\n"},
    {{"--scale", "4", "--fullscreen"}, OptionsRun, ""},
    {{"--scale", "0"}, OptionsFault, "kestrune: --scale 0: the scale is 1..4\n"},
    {{"--scale", "5"}, OptionsFault, "kestrune: --scale 5: the scale is 1..4\n"},
    {{"--scale", "2x"}, OptionsFault, "kestrune: --scale 2x: the scale is 1..4\n"},
    {{"--scale"}, OptionsFault, "kestrune: --scale needs a value: N\n"},
    {{"--connect", "10.0.0.7:5", "--mode", "melee"}, OptionsFault, "kestrune: --mode is the server's choice, not a client's\n"},
    {{"--windowed", "--replay", "replays/a.krr"}, OptionsRun, ""},
    {{"--replay"}, OptionsFault, "kestrune: --replay needs a value: FILE\n"},
    {{"--replay", "a.krr", "--server", "10666"}, OptionsFault, "kestrune: --replay watches a match; it hosts, joins and sets up none\n"},
    {{"--replay", "a.krr", "--mode", "coop"}, OptionsFault, "kestrune: --replay watches a match; it hosts, joins"},
    {{"--mode", "melee", "--replay", "a.krr"}, OptionsFault, "kestrune: --replay watches a match; it hosts, joins"},
    {{"--replay", "a.krr", "--connect", "10.0.0.7:5"}, OptionsFault, "kestrune: --replay watches a match; it hosts"},
    {{"--watch", "10.0.0.7:10666", "--name", "Eve"}, OptionsRun, ""},
    {{"--watch", "10.0.0.7"}, OptionsFault, "kestrune: --watch 10.0.0.7: not an address HOST:PORT"},
    {{"--watch", "10.0.0.7:5", "--connect", "10.0.0.7:5"}, OptionsFault, "--connect and --watch exclude each other\n"},
    {{"--connect", "10.0.0.7:5", "--watch", "10.0.0.7:5"}, OptionsFault, "--connect and --watch exclude each other\n"},
    {{"--watch", "10.0.0.7:5", "--server", "10666"}, OptionsFault, "--connect and --server exclude each other\n"},
    {{"--watch", "10.0.0.7:5", "--mode", "coop"}, OptionsFault, "kestrune: --mode is the server's choice, not a client's\n"},
    {{"-h"}, OptionsDone, "  --continue [FILE]     go on with a match left before its outcome (the last one, or FILE's)\n"},
    {{"--continue", "a.krr", "--server", "10666"}, OptionsFault, "kestrune: --continue goes on with a single-player match; it hosts, joins"},
    {{"--mode", "coop", "--continue"}, OptionsFault, "kestrune: --continue goes on with a single-player match; it hosts"},
    {{"--continue", "--replay", "a.krr"}, OptionsFault, "kestrune: --continue goes on with a single-player match; it hosts"},
    {{"--continue", "--continue"}, OptionsFault, "kestrune: --continue is given twice\n"},
    {{"--find", "--continue"}, OptionsFault, "kestrune: --find lists servers; it plays"},
    {{"--find", "--json"}, OptionsRun, ""},
    {{"--find-at", "192.168.1.255"}, OptionsRun, ""},
    {{"--find-at", "localhost:10666", "--find"}, OptionsRun, ""},
    {{"--find-at", "192.168.1.5:0"}, OptionsFault, "kestrune: --find-at 192.168.1.5:0: the port must be 1..65535\n"},
    {{"--find-at", "192.168.1"}, OptionsFault, "kestrune: --find-at 192.168.1: not an address HOST or HOST:PORT"},
    {{"--find-at", "nowhere..invalid"}, OptionsFault, "cannot find host \"nowhere..invalid\"\n"},
    {{"--json"}, OptionsFault, "kestrune: --json goes with --find or --find-at\n"},
    {{"--find", "--name", "Kes"}, OptionsFault, "kestrune: --find lists servers; it plays, hosts, joins and watches nothing\n"},
    {{"--windowed", "--find-at", "10.0.0.255"}, OptionsFault, "kestrune: --find lists servers; it plays"},
};
// clang-format on

}  // namespace

// Goes through the whole table with EXPECT rather than ASSERT, so one failing row does not hide
// those after it. To cover a new option or message, add a row to Cases; the checks below choose
// themselves by its status.
TEST(CommandLineTest, EachListStartsOrEndsWithItsStatusAndMessage) {
  for (const TCase& c : Cases) {
    // The arguments joined by spaces label a failure, since the loop would otherwise not show
    // which row it came from.
    std::string joined;
    for (const std::string& a : c.Args) joined += a + " ";
    TCommandLine line;
    std::string text;
    EXPECT_EQ(ReadCommandLine(c.Args, line, text), c.Status) << joined;
    // An empty Says is found in any text, so for the OptionsRun rows this check proves nothing,
    // and the empty-text check at the end of the loop does the work. For OptionsDone rows this is
    // the only check on the text.
    EXPECT_NE(text.find(c.Says), std::string::npos) << joined << "\n" << text;
    // A fault shows the whole usage first and the fault on the last line.
    if (c.Status == OptionsFault) {
      // Searching backwards from position 0 can match only at the very start, so this asks whether
      // the text begins with the usage line.
      EXPECT_EQ(text.rfind("usage: kestrune [options]\n", 0), 0u) << joined;
      EXPECT_NE(text.find("  --mode melee|coop"), std::string::npos) << joined;
      // The search starts at size - 2 to step over the newline that ends the text. With "a\nb\n",
      // of size 4, it starts at index 2, finds the newline at 1 and leaves "b\n". If there is no
      // earlier newline, npos + 1 wraps to 0 and the whole text is taken.
      const std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
      // Stricter than the search of the whole text above: words that appear in the usage cannot
      // pass for the fault. Where Says ends in a newline, the end of the message is fixed too.
      EXPECT_NE(last.find(c.Says), std::string::npos) << joined << "\n" << text;
    }
    if (c.Status == OptionsRun) {
      // A line that starts the game must print nothing at all.
      EXPECT_TRUE(text.empty()) << joined;
    }
  }
}

// One case leaves the port out and expects FindPort, the other gives its own. Both add --json,
// which is refused without --find or --find-at.
TEST(CommandLineTest, FindAtKeepsTheAddressAndThePortOrTheFindPort) {
  struct Case {
    const char* value;
    const char* host;
    uint16_t port;
  } cases[] = {{"192.168.1.255", "192.168.1.255", FindPort}, {"127.0.0.1:10670", "127.0.0.1", 10670}};
  for (const Case& c : cases) {
    TCommandLine line;
    std::string text;
    // ASSERT stops the test here, because the fields checked below mean nothing after a refused
    // line.
    ASSERT_EQ(ReadCommandLine({"--find-at", c.value, "--json"}, line, text), OptionsRun) << c.value;
    // --find was not given, so --find-at must switch the search on by itself.
    EXPECT_TRUE(line.Find);
    EXPECT_TRUE(line.Json);
    // The expected host goes through ParseIPv4 so that both sides are in the same numeric form.
    EXPECT_EQ(line.FindHost, ParseIPv4(c.host)) << c.value;
    // The port is kept in network byte order and swapped back to compare. 10670 is 0x29AE, which a
    // little-endian machine would read from the field as 0xAE29, or 44585, without the swap.
    EXPECT_EQ(SDL_SwapBE16(line.FindPortNet), c.port) << c.value;
  }
}

// The file of --continue may be left out, at the end or before another option, for the
// match left last.
TEST(CommandLineTest, ContinueKeepsItsFileOrNoneForTheLastMatchLeft) {
  const struct {
    std::vector<std::string> Args;
    // The file expected in Continue, empty when the list names none.
    const char* File;
  } cases[] = {{{"--continue"}, ""},
               {{"--continue", "--windowed"}, ""},
               {{"--continue", "replays/a.krr", "--windowed"}, "replays/a.krr"},
               {{"--scale", "2", "--continue", "b.krr"}, "b.krr"}};
  for (const auto& c : cases) {
    TCommandLine line;
    std::string text;
    ASSERT_EQ(ReadCommandLine(c.Args, line, text), OptionsRun) << text;
    EXPECT_EQ(line.Continue, c.File);
    // Only the second and third lists end in --windowed. In the second it directly follows
    // --continue, so a set Fullscreen shows that it was read as an option and not swallowed as the
    // file's name.
    EXPECT_EQ(line.Fullscreen.has_value(), c.Args.back() == "--windowed");
  }
}

// Covers a server, a client, a spectator, a client given by host name, an empty line and a name of
// full length. Besides the values given, it checks that several options left out stay unset, so
// that start-up can tell "not given" from a value.
TEST(CommandLineTest, TheValuesAreKeptForStartUp) {
  TCommandLine line;
  std::string text;
  ASSERT_EQ(ReadCommandLine({"--windowed", "--scale", "3", "--name", "Kes", "--server", "10777", "--mode", "coop"},
                            line, text),
            OptionsRun);
  // Compares the held value with false. EXPECT_FALSE on the optional would test whether it is
  // empty, and here it must be set.
  EXPECT_EQ(line.Fullscreen, false);
  EXPECT_EQ(line.Scale, 3);
  EXPECT_EQ(line.Name, "Kes");
  // The port is kept as the text that was typed, not as a number.
  EXPECT_EQ(line.Server, "10777");
  EXPECT_FALSE(line.Connect);
  EXPECT_EQ(line.Mode, ModeCoop);

  TCommandLine client;
  ASSERT_EQ(ReadCommandLine({"--fullscreen", "--connect", "192.168.1.5:10666"}, client, text), OptionsRun);
  EXPECT_EQ(client.Fullscreen, true);
  EXPECT_FALSE(client.Scale);
  EXPECT_EQ(client.Connect, "192.168.1.5:10666");
  EXPECT_FALSE(client.ConnectHost);  // a numeric address needs no lookup
  EXPECT_FALSE(client.Name);
  EXPECT_FALSE(client.Mode);
  // --connect and --watch both fill Connect, so Watch is what tells a player from a spectator.
  EXPECT_FALSE(client.Watch);

  TCommandLine spectator;  // connects as --connect does, to watch
  ASSERT_EQ(ReadCommandLine({"--watch", "localhost:10666"}, spectator, text), OptionsRun);
  EXPECT_TRUE(spectator.Watch);
  EXPECT_EQ(spectator.Connect, "localhost:10666");
  // Unlike the numeric address above, localhost has to be looked up, so an address found must be
  // present.
  ASSERT_TRUE(spectator.ConnectHost);

  // A host name is looked up as the line is read, and kept as typed for the address field.
  TCommandLine named;
  ASSERT_EQ(ReadCommandLine({"--connect", "localhost:10666"}, named, text), OptionsRun);
  EXPECT_EQ(named.Connect, "localhost:10666");
  // ASSERT guards the next line, which dereferences the optional.
  ASSERT_TRUE(named.ConnectHost);
  EXPECT_EQ(FormatIPv4(*named.ConnectHost), "127.0.0.1");

  TCommandLine none;
  ASSERT_EQ(ReadCommandLine({}, none, text), OptionsRun);
  // Each operand is tested for being set, not for its value, so a Fullscreen holding false would
  // still fail here.
  EXPECT_FALSE(none.Fullscreen || none.Name || none.Connect || none.Server || none.Mode);

  TCommandLine full;
  // Eight characters is the longest name accepted, and it must come back whole. The table checks
  // only that such a name is allowed.
  ASSERT_EQ(ReadCommandLine({"--name", "Kestrune", "--mode", "melee"}, full, text), OptionsRun);
  EXPECT_EQ(full.Name, "Kestrune");
  EXPECT_EQ(full.Mode, ModeMelee);
}
