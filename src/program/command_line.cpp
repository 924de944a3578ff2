#include "program/command_line.h"

#include <cstddef>

namespace tmz {

std::optional<Hundredths> parseTimeOfDay(const std::string& text) {
  // Exactly two digits for each field, nothing signed, padded or left out
  // but the whole hundredths.
  if (text.size() != 8 && text.size() != 11) return std::nullopt;
  if (text[2] != ':' || text[5] != ':' || (text.size() == 11 && text[8] != '.')) return std::nullopt;
  auto field = [&](std::size_t at) -> int {
    const char tens = text[at], ones = text[at + 1];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return -1;
    return (tens - '0') * 10 + (ones - '0');
  };
  const int h = field(0), m = field(3), s = field(6), c = text.size() == 11 ? field(9) : 0;
  if (h < 0 || m < 0 || s < 0 || c < 0 || h > 23 || m > 59 || s > 59) return std::nullopt;
  return static_cast<Hundredths>(((h * 60 + m) * 60 + s) * 100 + c);
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw CommandLineError{"option " + a + " needs a value"};
      return args[++i];
    };
    if (a == "--headless") {
      cl.headless = true;
    } else if (a == "--data-dir") {
      cl.dataDir = value();
      if (cl.dataDir.empty()) throw CommandLineError{"option --data-dir needs a folder"};
    } else if (a == "--print-paths") {
      cl.printPaths = true;
    } else if (a == "--script") {
      cl.scriptPath = value();
    } else if (a == "--start-time") {
      const std::string& t = value();
      std::optional<Hundredths> parsed = parseTimeOfDay(t);
      if (!parsed) throw CommandLineError{"option --start-time needs HH:MM:SS.hh, not \"" + t + "\""};
      cl.startTime = *parsed;
      cl.startTimeGiven = true;
    } else if (a == "--wav") {
      cl.wavPath = value();
    } else if (a == "--mute") {
      cl.mute = true;
    } else if (a == "--help") {
      cl.help = true;
    } else if (a == "--version") {
      cl.version = true;
    } else {
      throw CommandLineError{"unknown option \"" + a + "\""};
    }
  }
  if (!cl.wavPath.empty() && !cl.headless) throw CommandLineError{"option --wav goes with --headless"};
  return cl;
}

const char* usageText() {
  return "usage: tamazkaze [--headless] [--script FILE] [--start-time HH:MM:SS.hh]\n"
         "                 [--wav FILE] [--mute] [--data-dir DIR] [--print-paths]\n"
         "                 [--help] [--version]\n"
         "\n"
         "  --headless         run without a window or sound, on virtual time\n"
         "  --script FILE      play the keys, waits and screenshots of FILE (- is standard input)\n"
         "  --start-time T     the time of day the headless clock starts at (default 12:00:00.00)\n"
         "  --wav FILE         headless: record the speaker into a WAV file\n"
         "  --mute             open no sound device\n"
         "  --data-dir DIR     use DIR as the game folder, for \"Levels.dat\" and \"High.dat\"\n"
         "  --print-paths      show the folders and files in use, and end\n"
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
         "  Otherwise \"Levels.dat\" comes from the installed data folder (../share/tamazkaze\n"
         "  from the program's folder) and \"High.dat\" is the player's own,\n"
         "  $XDG_DATA_HOME/tamazkaze/High.dat or else ~/.local/share/tamazkaze/High.dat, first\n"
         "  made from the installed empty record. --print-paths shows the ones in use.\n";
}

}  // namespace tmz
