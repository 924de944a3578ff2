// SPDX-License-Identifier: GPL-3.0-or-later
// One small JSON answer over cpp-httplib, its thread pool as large as the
// connections and its keep-alive limit raised.
#include <httplib.h>

#include <cstdlib>

int main(int, char** argv) {
  httplib::Server server;
  server.new_task_queue = [] { return new httplib::ThreadPool(72); };
  server.set_keep_alive_max_count(100000);
  server.set_tcp_nodelay(true);
  server.Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("{\"entries\":[]}", "application/json");
  });
  server.listen("127.0.0.1", std::atoi(argv[1]));
}
