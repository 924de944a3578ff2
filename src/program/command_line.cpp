// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/command_line.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace tmz {
namespace {

// One option: its names, the value it takes (nullptr: none), its line of
// --help ("\n" starts a further line) and what it sets. The parser and the
// help text both read this table, so they cannot disagree.
struct Option {
  const char* name;
  const char* shortName;  // nullptr: none
  // Besides naming the value in --help, this decides the parsing: the next argument is consumed as
  // the value exactly when this is not null.
  const char* value;
  const char* help;
  // A plain function pointer, so the table's lambdas must capture nothing. It runs as soon as its
  // option is read, gets an empty string when the option takes no value, and may throw
  // CommandLineError.
  void (*apply)(CommandLine& cl, const std::string& value);
};

// A file name, which must not be empty: that would be no file at all.
const std::string& fileName(const char* option, const std::string& name) {
  // An empty path in CommandLine means that the option was not given. Without this test `--replay
  // ""` would pass checkCombinations as if there were no --replay at all.
  if (name.empty()) throw CommandLineError{std::string("option ") + option + " needs a file name, not an empty one"};
  return name;
}

// Takes exactly one character from 1 to 8, so "", "08", "+2" and "10" all give nullopt. The length
// is tested first, which leaves no number to overflow.
std::optional<int> scaleValue(const std::string& n) {
  if (n.size() != 1 || n[0] < '1' || n[0] > '8') return std::nullopt;
  return n[0] - '0';
}

// The array's length is deduced, so a new row is enough for both findOption and optionLines, and
// the rows' order is the order of --help. A rule between two options goes into checkCombinations,
// because a row's lambda sees only what was read before it.
constexpr std::array kOptions = {
    Option{"--headless", nullptr, nullptr, "run without a window or sound, on virtual time",
           [](CommandLine& cl, const std::string&) { cl.headless = true; }},
    Option{"--script", nullptr, "FILE", "play the keys, waits and screenshots of FILE (- is standard input)",
           [](CommandLine& cl, const std::string& v) { cl.scriptPath = fileName("--script", v); }},
    Option{"--start-time", nullptr, "T", "the time of day the headless clock starts at (default 12:00:00.00)",
           [](CommandLine& cl, const std::string& v) {
             const std::optional<Hundredths> parsed = parseTimeOfDay(v);
             if (!parsed) throw CommandLineError{"option --start-time needs HH:MM:SS.hh, not \"" + v + "\""};
             cl.startTime = *parsed;
             // The time alone cannot show whether the option was used, since 12:00:00 is also the
             // default. checkCombinations needs this flag to refuse --start-time beside --replay.
             cl.startTimeGiven = true;
           }},
    Option{"--wav", nullptr, "FILE", "headless: record the speaker into a WAV file",
           [](CommandLine& cl, const std::string& v) { cl.wavPath = fileName("--wav", v); }},
    Option{"--mute", nullptr, nullptr, "open no sound device",
           [](CommandLine& cl, const std::string&) { cl.mute = true; }},
    Option{"--data-dir", nullptr, "DIR", "use DIR as the game folder, for \"Levels.dat\" and \"High.dat\"",
           [](CommandLine& cl, const std::string& v) {
             // An empty dataDir stands for the usual places, so an empty argument is refused
             // rather than quietly ignored.
             if (v.empty()) throw CommandLineError{"option --data-dir needs a folder"};
             cl.dataDir = v;
           }},
    Option{"--print-paths", nullptr, nullptr, "show the folders and files in use, and end",
           [](CommandLine& cl, const std::string&) { cl.printPaths = true; }},
    Option{"--fullscreen", nullptr, nullptr, "start on the whole screen",
           [](CommandLine& cl, const std::string&) { cl.fullscreen = true; }},
    Option{"--scale", nullptr, "N", "open the window at N times 320 x 240 (1 to 8)",
           [](CommandLine& cl, const std::string& v) {
             const std::optional<int> scale = scaleValue(v);
             // 0 is refused too, although CommandLine uses it for fitting the desktop: leaving
             // --scale out is how to ask for that.
             if (!scale) throw CommandLineError{"option --scale needs 1 to 8, not \"" + v + "\""};
             cl.scale = *scale;
           }},
    Option{"--integer-scale", nullptr, nullptr, "show every pixel as the same whole block, at 4:3 where it fits",
           [](CommandLine& cl, const std::string&) { cl.integerScale = true; }},
    Option{"--square-pixels", nullptr, nullptr, "show every pixel as the same square block (a 16:10 picture)",
           [](CommandLine& cl, const std::string&) { cl.squarePixels = true; }},
    Option{"--no-focus-pause", nullptr, nullptr, "keep playing while the window is in the background",
           [](CommandLine& cl, const std::string&) { cl.focusPause = false; }},
    Option{"--key-map", nullptr, "FILE", "try the key map of FILE (key KeyW = up lines) for this run",
           [](CommandLine& cl, const std::string& v) { cl.keyMapPath = fileName("--key-map", v); }},
    Option{"--record", nullptr, "FILE", "write a recording of the run: its start, files and every key",
           [](CommandLine& cl, const std::string& v) { cl.recordPath = fileName("--record", v); }},
    Option{"--replay", nullptr, "FILE", "play a recording back (headless: as fast as possible)",
           [](CommandLine& cl, const std::string& v) { cl.replayPath = fileName("--replay", v); }},
    Option{"--verify", nullptr, nullptr, "with --replay: fail (status 4) if the replay differs from the recording",
           [](CommandLine& cl, const std::string&) { cl.verify = true; }},
    Option{"--stats", nullptr, nullptr,
           "at the end, print the frames presented, those drawn but never presented,\n"
           "and how late the game woke from its waits (a slow machine or a slow game)",
           [](CommandLine& cl, const std::string&) { cl.stats = true; }},
    Option{"--help", "-h", nullptr, "show this text, and end",
           [](CommandLine& cl, const std::string&) { cl.help = true; }},
    Option{"--version", "-V", nullptr, "show the version, and end",
           [](CommandLine& cl, const std::string&) { cl.version = true; }},
};

// Matches the whole argument against the long and short names, so "--scale=3" or a shortened
// "--full" is unknown. The pointer leads into kOptions and stays valid for the whole run; nullptr
// means no match.
const Option* findOption(std::string_view arg) {
  for (const Option& o : kOptions) {
    // The null test has to come first, because comparing a string_view with a null character
    // pointer is undefined.
    if (arg == o.name || (o.shortName != nullptr && arg == o.shortName)) return &o;
  }
  return nullptr;
}

// The options that do not go together, checked once all are read.
void checkCombinations(const CommandLine& cl) {
  // The tests run from top to bottom and the first that fails is the one reported. With --replay,
  // --script and --record all given, the message is about --script.
  if (!cl.wavPath.empty() && !cl.headless) throw CommandLineError{"option --wav goes with --headless"};
  if (cl.integerScale && cl.squarePixels) throw CommandLineError{"choose one of --integer-scale and --square-pixels"};
  if (cl.verify && cl.replayPath.empty()) throw CommandLineError{"option --verify goes with --replay"};
  if (!cl.replayPath.empty()) {
    // A replay's keys, start time and files all come from its recording.
    if (!cl.scriptPath.empty()) throw CommandLineError{"option --replay does not go with --script"};
    if (cl.startTimeGiven) throw CommandLineError{"option --replay does not go with --start-time"};
    if (!cl.recordPath.empty()) throw CommandLineError{"option --replay does not go with --record"};
  }
  if (cl.stats && cl.headless) throw CommandLineError{"option --stats goes with the window, not --headless"};
  if (!cl.keyMapPath.empty() && cl.headless)
    throw CommandLineError{"option --key-map goes with the window, not --headless"};
}

// The options' part of --help: names and value padded to one column, then
// the help, its further lines under its first.
std::string optionLines() {
  constexpr std::size_t kHelpColumn = 21;
  std::string text;
  for (const Option& o : kOptions) {
    std::string names = "  ";
    if (o.shortName != nullptr) names += std::string(o.shortName) + ", ";
    names += o.name;
    if (o.value != nullptr) names += std::string(" ") + o.value;
    // Pads to column 21 but leaves at least one space after longer names; the size never shrinks,
    // so nothing is cut. "  --scale N" has 11 characters and gets 10 spaces, while 25 characters
    // would grow to 26 and push that row's help to the right.
    names.resize(std::max(names.size() + 1, kHelpColumn), ' ');
    text += names;
    for (const char* c = o.help; *c != '\0'; ++c) {
      text += *c;
      // The indent follows the newline at once, so the second line of the --stats help starts
      // under its first.
      if (*c == '\n') text += std::string(kHelpColumn, ' ');
    }
    text += '\n';
  }
  return text;
}

constexpr const char* kUsageLine = "usage: tamazkaze [OPTION]...\n";

// Written by hand, unlike the option lines: a change to the script commands, the keys, the file
// places or the pairs refused by checkCombinations has to be carried over here.
constexpr const char* kAfterOptions =
    "\n"
    "--record and --replay go one at a time; --integer-scale and --square-pixels too.\n"
    "\n"
    "Script lines (# starts a comment):\n"
    "  wait MS            let MS milliseconds of machine time pass\n"
    "  key NAME...        press keys: a printable character, or up down left right enter esc\n"
    "                     backspace space tab shift ctrl alt f1..f12\n"
    "  type TEXT          press each character of TEXT\n"
    "  shot FILE.png      write the picture as a 320 x 200 PNG\n"
    "  screen FILE        write the 64000 palette indices and the 768-byte palette\n"
    "\n"
    "Files:\n"
    "  \"Levels.dat\" and \"High.dat\" (the best result) are kept together in a game folder:\n"
    "  the program's own folder when \"Levels.dat\" is in it, or DIR of --data-dir.\n"
    "  Otherwise \"Levels.dat\" comes from the installed data folder (../share/games/tamazkaze\n"
    "  from the program's folder) and \"High.dat\" is the player's own,\n"
    "  $XDG_DATA_HOME/tamazkaze/High.dat or else ~/.local/share/tamazkaze/High.dat, first\n"
    "  made from the installed empty record. --print-paths shows the ones in use.\n"
    "\n"
    "Keys of the game:\n"
    "  menu               Up, Down: choose; Enter: carry out; Esc: jump to END\n"
    "  play               arrows: steer; Enter: pause (arrows, Enter or Esc resume);\n"
    "                     + / -: next / previous level; Esc: back to the title\n"
    "  options            Up, Down: choose a setting; Left, Right: change it; Esc: back\n"
    "  high-score name    type it; Backspace: rub out; Enter: done\n"
    "  credits            Enter or Esc: back to the title\n"
    "\n"
    "Keys of the window (the game never sees them):\n"
    "  Alt+Enter, F11     whole screen on and off\n"
    "  Shift+F11          next scaling: 4:3, 4:3 in whole blocks, square pixels\n"
    "  F12                screenshot: tamazkaze-0001.png and its 4:3 -4x3.png upward, in\n"
    "                     Pictures/tamazkaze (else beside \"High.dat\"); never writes over a file\n"
    "  F9                 the speaker off and on\n"
    "  gamepad            D-pad or left stick: arrows; A, Start: Enter; B, Back: Esc\n"
    "The game holds while its window is in the background or minimised.\n";

}  // namespace

// Gives nullopt for any malformed text and leaves the wording of the error to the caller.
// "12:34:56.78" becomes ((12 * 60 + 34) * 60 + 56) * 100 + 78 = 4529678.
std::optional<Hundredths> parseTimeOfDay(const std::string& text) {
  // Exactly two digits for each field, nothing signed, padded or left out
  // but the whole hundredths.
  if (text.size() != 8 && text.size() != 11) return std::nullopt;
  // The length test above makes these positions exist; position 8 is looked at only in the
  // 11-character form.
  if (text[2] != ':' || text[5] != ':' || (text.size() == 11 && text[8] != '.')) return std::nullopt;
  // Two digits give 0 to 99, so -1 is free to mark a character that is not a digit. Signs and
  // spaces fail here as well.
  auto field = [&](std::size_t at) -> int {
    const char tens = text[at], ones = text[at + 1];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return -1;
    return (tens - '0') * 10 + (ones - '0');
  };
  // The short form has nothing at position 9, so its hundredths are set to 0 without reading
  // there.
  const int h = field(0), m = field(3), s = field(6), c = text.size() == 11 ? field(9) : 0;
  // Hundredths need no upper limit, since two digits cannot exceed 99. "24:00:00" and a 60th
  // second are refused, which makes 23:59:59.99, or 8639999, the largest result.
  if (h < 0 || m < 0 || s < 0 || c < 0 || h > 23 || m > 59 || s > 59) return std::nullopt;
  return static_cast<Hundredths>(((h * 60 + m) * 60 + s) * 100 + c);
}

// Expects the arguments without the program's name, as element 0 is already looked up as an
// option. Options apply from left to right, so a repeated one overwrites its earlier value. Even
// --help does not end the reading: a bad option after it still throws.
CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const Option* option = findOption(a);
    if (option == nullptr) throw CommandLineError{"unknown option \"" + a + "\""};
    static const std::string kNoValue;
    // This must come before the index moves on, or an option at the end of the line would read
    // past the last argument.
    if (option->value != nullptr && i + 1 >= args.size()) throw CommandLineError{"option " + a + " needs a value"};
    // The next argument is taken whatever it looks like, which lets "-" through for --script;
    // `--wav --mute` likewise names a file "--mute" and mutes nothing. The increment here makes
    // the loop go on after the value.
    option->apply(cl, option->value != nullptr ? args[++i] : kNoValue);
  }
  // Waiting until everything is read makes the options' order irrelevant: --wav may stand before
  // --headless.
  checkCombinations(cl);
  return cl;
}

std::string usageText() { return kUsageLine + optionLines() + kAfterOptions; }

// For `--scale 9` the line reads: tamazkaze: option --scale needs 1 to 8, not "9" (try tamazkaze
// --help).
std::string usageErrorText(const CommandLineError& error) {
  return "tamazkaze: " + error.message + " (try tamazkaze --help)\n";
}

}  // namespace tmz
