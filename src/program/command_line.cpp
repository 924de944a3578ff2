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
    // An empty name would be no file at all, not a file of no name.
    auto fileName = [&]() -> const std::string& {
      const std::string& name = value();
      if (name.empty()) throw CommandLineError{"option " + a + " needs a file name, not an empty one"};
      return name;
    };
    if (a == "--headless") {
      cl.headless = true;
    } else if (a == "--data-dir") {
      cl.dataDir = value();
      if (cl.dataDir.empty()) throw CommandLineError{"option --data-dir needs a folder"};
    } else if (a == "--print-paths") {
      cl.printPaths = true;
    } else if (a == "--script") {
      cl.scriptPath = fileName();
    } else if (a == "--start-time") {
      const std::string& t = value();
      std::optional<Hundredths> parsed = parseTimeOfDay(t);
      if (!parsed) throw CommandLineError{"option --start-time needs HH:MM:SS.hh, not \"" + t + "\""};
      cl.startTime = *parsed;
      cl.startTimeGiven = true;
    } else if (a == "--wav") {
      cl.wavPath = fileName();
    } else if (a == "--record") {
      cl.recordPath = fileName();
    } else if (a == "--replay") {
      cl.replayPath = fileName();
    } else if (a == "--verify") {
      cl.verify = true;
    } else if (a == "--mute") {
      cl.mute = true;
    } else if (a == "--stats") {
      cl.stats = true;
    } else if (a == "--help") {
      cl.help = true;
    } else if (a == "--version") {
      cl.version = true;
    } else if (a == "--fullscreen") {
      cl.fullscreen = true;
    } else if (a == "--scale") {
      const std::string& n = value();
      if (n.size() != 1 || n[0] < '1' || n[0] > '8')
        throw CommandLineError{"option --scale needs 1 to 8, not \"" + n + "\""};
      cl.scale = n[0] - '0';
    } else if (a == "--integer-scale") {
      cl.integerScale = true;
    } else if (a == "--square-pixels") {
      cl.squarePixels = true;
    } else if (a == "--no-focus-pause") {
      cl.focusPause = false;
    } else {
      throw CommandLineError{"unknown option \"" + a + "\""};
    }
  }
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
  return cl;
}

const char* usageText() {
  return "usage: tamazkaze [--headless] [--script FILE] [--start-time HH:MM:SS.hh]\n"
         "                 [--wav FILE] [--mute] [--data-dir DIR] [--print-paths]\n"
         "                 [--fullscreen] [--scale N] [--integer-scale | --square-pixels] [--no-focus-pause]\n"
         "                 [--record FILE | --replay FILE [--verify]] [--stats] [--help] [--version]\n"
         "\n"
         "  --headless         run without a window or sound, on virtual time\n"
         "  --script FILE      play the keys, waits and screenshots of FILE (- is standard input)\n"
         "  --start-time T     the time of day the headless clock starts at (default 12:00:00.00)\n"
         "  --wav FILE         headless: record the speaker into a WAV file\n"
         "  --mute             open no sound device\n"
         "  --data-dir DIR     use DIR as the game folder, for \"Levels.dat\" and \"High.dat\"\n"
         "  --print-paths      show the folders and files in use, and end\n"
         "  --fullscreen       start on the whole screen\n"
         "  --scale N          open the window at N times 320 x 240 (1 to 8)\n"
         "  --integer-scale    show every pixel as the same whole block, at 4:3 where it fits\n"
         "  --square-pixels    show every pixel as the same square block (a 16:10 picture)\n"
         "  --no-focus-pause   keep playing while the window is in the background\n"
         "  --record FILE      write a recording of the run: its start, files and every key\n"
         "  --replay FILE      play a recording back (headless: as fast as possible)\n"
         "  --verify           with --replay: fail (status 4) if the replay differs from the recording\n"
         "  --stats            at the end, print the pictures shown, those drawn but never shown,\n"
         "                     and how late the game woke from its waits (a slow machine or a slow game)\n"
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
         "  F12, Print Screen  screenshot: tamazkaze-0001.png upward, in $XDG_PICTURES_DIR\n"
         "                     (else beside \"High.dat\"); never writes over a file\n"
         "  gamepad            D-pad or left stick: arrows; A, Start: Enter; B, Back: Esc\n"
         "The game holds while its window is in the background or minimised.\n";
}

}  // namespace tmz
