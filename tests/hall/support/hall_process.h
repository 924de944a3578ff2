// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A tamazkaze-hall run by a test: started with its options, its address
// read from what it prints, stopped by a signal.
#include <sys/types.h>

#include <string>
#include <vector>

namespace tmz::test {

class HallProcess {
 public:
  // Starts the hall on a free loopback port with `options` added.
  explicit HallProcess(const std::vector<std::string>& options);
  ~HallProcess();
  HallProcess(const HallProcess&) = delete;
  HallProcess& operator=(const HallProcess&) = delete;

  unsigned short port() const { return port_; }
  bool started() const { return port_ != 0; }
  // Sends `signal` and waits for the hall to end; returns its wait status.
  int stop(int signal);

 private:
  pid_t pid_ = -1;
  unsigned short port_ = 0;
};

}  // namespace tmz::test
