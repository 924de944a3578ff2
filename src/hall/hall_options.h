// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hall's command line.
#include <stdexcept>
#include <string>
#include <vector>

namespace tmz {

struct HallOptions {
  std::string address = "127.0.0.1";
  unsigned short port = 8080;
  std::string db = "hall.db";
  std::vector<std::string> levels;  // none given: the "Levels.dat" beside the program
  int workers = 0;                  // 0: one per core
  int queue = 0;                    // 0: four per worker
  std::string web;                  // the browser game's files
  int requestSeconds = 15;          // to send a whole request in
  bool help = false;
  bool version = false;
  bool verifier = false;  // run as a verifier child (internal)
  int cpuSeconds = 10;
};

struct HallUsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

HallOptions parseHallOptions(const std::vector<std::string>& args);
std::string hallUsage();

}  // namespace tmz
