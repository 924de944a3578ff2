// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall/hall_options.h"

#include <charconv>

namespace tmz {
namespace {

// Turns the command line into HallOptions, or throws HallUsageError with a message for the user.
// parseHallOptions goes through the arguments once, its value lambda takes the argument after an
// option, and count checks the numbers. A number must fill its whole argument and lie within both
// bounds, so "8x", "+8" and an empty text are refused.
int count(const std::string& option, const std::string& text, int least, int most) {
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc{} || end != text.data() + text.size() || n < least || n > most) {
    throw HallUsageError(option + " takes a number from " + std::to_string(least) + " to " + std::to_string(most) +
                         ", not \"" + text + "\"");
  }
  return n;
}

}  // namespace

HallOptions parseHallOptions(const std::vector<std::string>& args) {
  HallOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on to the value, so the loop's own step then passes it. The reference a still names
    // the option, which the messages rely on. Whatever follows is taken as the value, even if it
    // begins with "--".
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw HallUsageError(a + " needs a value");
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      // Only sets a flag: parsing goes on, and a later bad option still throws.
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--listen") {
      const std::string& v = value();
      // The last colon divides, so "[::1]:8080" gives "[::1]" and "8080"; the brackets are then
      // dropped, leaving "::1".
      const std::size_t colon = v.rfind(':');
      if (colon == std::string::npos || colon == 0)
        throw HallUsageError("--listen takes ADDRESS:PORT, not \"" + v + "\"");
      o.address = v.substr(0, colon);
      if (o.address.size() > 2 && o.address.front() == '[' && o.address.back() == ']') {
        o.address = o.address.substr(1, o.address.size() - 2);
      }
      // The upper bound of 65535 makes the cast lossless.
      o.port = static_cast<unsigned short>(count("--listen's port", v.substr(colon + 1), 0, 65535));
    } else if (a == "--db") {
      o.db = value();
    } else if (a == "--levels") {
      o.levels.push_back(value());
    } else if (a == "--workers") {
      // The least value is 1 because 0 stands for "not given" in HallOptions, as it does for the
      // queue.
      o.workers = count(a, value(), 1, 1024);
    } else if (a == "--queue") {
      o.queue = count(a, value(), 1, 100000);
    } else if (a == "--request-seconds") {
      o.requestSeconds = count(a, value(), 1, 3600);
    } else if (a == "--web") {
      o.web = value();
    } else if (a == "--verifier") {
      o.verifier = true;
    } else if (a == "--cpu-seconds") {
      o.cpuSeconds = count(a, value(), 1, 3600);
    } else {
      throw HallUsageError("unknown option \"" + a + "\"");
    }
  }
  return o;
}

// The defaults are written out by hand here and must follow those in HallOptions and run.
std::string hallUsage() {
  return "Usage: tamazkaze-hall [OPTION]...\n"
         "A hall of fame for TAMAZKAZE: takes recorded games over HTTP, replays each one and\n"
         "ranks what the replay computes.\n"
         "\n"
         "  --listen ADDR:PORT  where to take connections (default 127.0.0.1:8080; port 0: any free one)\n"
         "  --db FILE|URI       an SQLite file, made on first start (default hall.db), or a\n"
         "                      PostgreSQL database as postgresql://...\n"
         "  --levels FILE       a \"Levels.dat\" whose games the hall takes; repeatable, the first\n"
         "                      is the default set (default: the one beside the program)\n"
         "  --workers N         replays at once, each in a process of its own (default: one per core)\n"
         "  --queue N           submissions that may wait for a worker; more get 503 (default 4 per worker)\n"
         "  --web DIR           the browser game's files, served so that \"watch\" links play\n"
         "  --request-seconds N the time a client has to send a whole request (default 15)\n"
         "  --help              this text\n"
         "  --version           the version\n";
}

}  // namespace tmz
