// Reading a program's command line from a table of options: each row names an option,
// the value it takes and its line of help, and the function that checks and stores the
// value. The game and the dedicated server each have a table; this runner and the
// number check are shared, and touch no game state, so that both can be tested alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a program does once its command line is read, and the status it exits with.
constexpr int OptionsRun = -1;   // go on and run
constexpr int OptionsDone = 0;   // --help or --version: the text goes to standard output
constexpr int OptionsFault = 2;  // usage and the fault go to standard error

template <typename T>
struct TOption {
  const char* Name;   // "--name"
  const char* Value;  // what the value is called in the usage ("NAME"); null: none taken
  const char* Help;
  // Checks the value and stores it in the options; false with the fault's text otherwise.
  bool (*Apply)(T& options, const std::string& value, std::string& fault);
};

// The decimal text as a number in low..high; false for an empty text, any other
// character or a number out of range.
bool DecimalInRange(const std::string& text, uint32_t low, uint32_t high, uint32_t& value);
// One line of a usage text: the option and its value, then its help in a column.
std::string UsageLine(const std::string& option, const char* help);

// "usage: PROGRAM [options]" and one line per option of the table.
template <typename T, size_t N>
std::string UsageText(const char* program, const TOption<T> (&table)[N]) {
  std::string text = std::string("usage: ") + program + " [options]\n" + UsageLine("--help", "show this text") +
                     UsageLine("--version", "show the version");
  for (const TOption<T>& o : table)
    text += UsageLine(o.Value ? std::string(o.Name) + " " + o.Value : std::string(o.Name), o.Help);
  return text;
}

// The usage, then the line that names the fault.
template <typename T, size_t N>
std::string FaultText(const char* program, const TOption<T> (&table)[N], const std::string& what) {
  return UsageText(program, table) + program + ": " + what + "\n";
}

// Reads the arguments (the program's name left out) through the table. "--help" and
// "--version" are every program's: they end the reading at once. An unknown option, a
// missing or refused value, or an option given twice is a fault.
template <typename T, size_t N>
int ReadOptions(const char* program, const char* version, const TOption<T> (&table)[N],
                const std::vector<std::string>& args, T& options, std::string& text) {
  const auto fault = [&](const std::string& what) {
    text = FaultText(program, table, what);
    return OptionsFault;
  };
  bool seen[N] = {};
  for (size_t a = 0; a < args.size(); ++a) {
    const std::string& arg = args[a];
    if (arg == "--help") {
      text = UsageText(program, table);
      return OptionsDone;
    }
    if (arg == "--version") {
      text = std::string(version) + "\n";
      return OptionsDone;
    }
    size_t i = 0;
    while (i < N && arg != table[i].Name) ++i;
    if (i == N) return fault(arg.rfind("--", 0) == 0 ? "unknown option " + arg : "unexpected argument " + arg);
    if (seen[i]) return fault(arg + " is given twice");
    seen[i] = true;
    std::string value;
    if (table[i].Value) {
      if (a + 1 == args.size()) return fault(arg + " needs a value: " + table[i].Value);
      value = args[++a];
    }
    std::string why;
    if (!table[i].Apply(options, value, why)) return fault((table[i].Value ? arg + " " + value : arg) + ": " + why);
  }
  return OptionsRun;
}
