// Reading a program's command line from a table of options: each row names an option,
// the value it takes, its help and the function that checks and stores the value. Each
// program owns its table and options; the runner and its rules are shared, with no state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a program does once its command line is read, and the status it exits with.
constexpr int OptionsRun = -1;   // go on and run
constexpr int OptionsDone = 0;   // --help or --version: the text goes to standard output
constexpr int OptionsFault = 2;  // usage and the fault go to standard error

struct TProgram {
  const char* Name;     // "kestrune-sim", as the usage and the fault's line name it
  const char* Version;  // what --version prints
  size_t HelpColumn;    // where the help texts of the usage begin
};

template <typename T>
struct TOption {
  const char* Name;   // "--name"; null for a heading of the usage
  const char* Value;  // what the value is called in the usage ("NAME"); null: none taken
  const char* Help;   // each line after a '\n' begins at the help column too
  // Checks the value and stores it in the options; false with the fault's text otherwise.
  // Null for a line of the usage only, such as another form of the option above it.
  bool (*Apply)(T& options, const std::string& value, std::string& fault);
  // When set, a missing or refused value is told as "NAME takes TAKES", whatever it was.
  const char* Takes = nullptr;
  bool Repeatable = false;     // given again, it applies again; otherwise a second is a fault
  bool ValueOptional = false;  // the value may be left out (Apply then gets ""): none follows, or an option does
};

// The decimal text as a number in low..high; false for an empty text, any other
// character (a sign or a space too) or a number out of range.
bool DecimalInRange(const std::string& text, uint32_t low, uint32_t high, uint32_t& value);

// The same, stored into a narrower field.
template <typename N>
bool NumberInRange(const std::string& text, uint32_t low, uint32_t high, N& field) {
  uint32_t n = 0;
  if (!DecimalInRange(text, low, high, n)) return false;
  field = N(n);
  return true;
}

// A row's Apply for a number low..high kept in one field of the options.
template <typename T, auto Field, uint32_t Low, uint32_t High>
bool NumberOption(T& options, const std::string& value, std::string& fault) {
  if (NumberInRange(value, Low, High, options.*Field)) return true;
  fault = "the number must be " + std::to_string(Low) + ".." + std::to_string(High);
  return false;
}

// One line of a usage text: the option and its value, then its help from the column on.
std::string UsageLine(const TProgram& program, const std::string& option, const char* help);

// "usage: PROGRAM [options]" and the table's lines.
template <typename T, size_t N>
std::string UsageText(const TProgram& program, const TOption<T> (&table)[N]) {
  std::string text = std::string("usage: ") + program.Name + " [options]\n";
  for (const TOption<T>& o : table) {
    if (!o.Name)
      text += std::string(o.Help) + "\n";
    else
      text += UsageLine(program, o.Value ? std::string(o.Name) + " " + o.Value : std::string(o.Name), o.Help);
  }
  return text;
}

// The usage, then the line that names the fault.
template <typename T, size_t N>
std::string FaultText(const TProgram& program, const TOption<T> (&table)[N], const std::string& what) {
  return UsageText(program, table) + program.Name + ": " + what + "\n";
}

// Reads the arguments (the program's name left out) through the table. "--help" (or
// "-h") and "--version" are every program's: they end the reading at once (a table
// lists them as lines of its usage where its usage shows them). An unknown option, a
// missing or refused value, or an option given twice that is not repeatable is a fault.
template <typename T, size_t N>
int ReadOptions(const TProgram& program, const TOption<T> (&table)[N], const std::vector<std::string>& args, T& options,
                std::string& text) {
  const auto fault = [&](const std::string& what) {
    text = FaultText(program, table, what);
    return OptionsFault;
  };
  bool seen[N] = {};
  for (size_t a = 0; a < args.size(); ++a) {
    const std::string& arg = args[a];
    if (arg == "--help" || arg == "-h") {
      text = UsageText(program, table);
      return OptionsDone;
    }
    if (arg == "--version") {
      text = std::string(program.Version) + "\n";
      return OptionsDone;
    }
    size_t i = 0;
    while (i < N && !(table[i].Apply && table[i].Name && arg == table[i].Name)) ++i;
    if (i == N) return fault(arg.rfind("--", 0) == 0 ? "unknown option " + arg : "unexpected argument " + arg);
    const TOption<T>& o = table[i];
    if (seen[i] && !o.Repeatable) return fault(arg + " is given twice");
    seen[i] = true;
    std::string value;
    const bool left = o.ValueOptional && (a + 1 == args.size() || args[a + 1].rfind("--", 0) == 0);
    if (o.Value && !left) {
      if (a + 1 == args.size()) return fault(o.Takes ? arg + " takes " + o.Takes : arg + " needs a value: " + o.Value);
      value = args[++a];
    }
    std::string why;
    if (!o.Apply(options, value, why))
      return fault(o.Takes ? arg + " takes " + o.Takes : (o.Value ? arg + " " + value : arg) + ": " + why);
  }
  return OptionsRun;
}

// What ReadOptions ended with: a help or version text on standard output, a fault on
// standard error; the status to exit with.
int PrintOptionsText(int status, const std::string& text);
