// SPDX-License-Identifier: GPL-3.0-or-later
// One small JSON answer over libmicrohttpd, epoll with a pool of threads.
#include <microhttpd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The daemon's pool threads call answer for requests, which ignores path and method and queues
// this same body, while the main thread sleeps.
const char* kBody = "{\"entries\":[]}";

MHD_Result answer(void*, MHD_Connection* connection, const char*, const char*, const char*, const char*, size_t*,
                  void**) {
  // Persistent mode neither copies nor frees the buffer, which suits a string literal that
  // outlives every response.
  MHD_Response* res =
      MHD_create_response_from_buffer(std::strlen(kBody), const_cast<char*>(kBody), MHD_RESPMEM_PERSISTENT);
  MHD_add_response_header(res, "Content-Type", "application/json");
  const MHD_Result queued = MHD_queue_response(connection, 200, res);
  // Drops only this function's reference; the queued response holds its own until sent.
  MHD_destroy_response(res);
  return queued;
}

}  // namespace

int main(int, char** argv) {
  MHD_Daemon* daemon =
      MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL, static_cast<std::uint16_t>(std::atoi(argv[1])),
                       nullptr, nullptr, &answer, nullptr, MHD_OPTION_THREAD_POOL_SIZE, 8u, MHD_OPTION_END);
  if (!daemon) return 1;
  // Returning from main would end the process, and the daemon's threads with it.
  pause();
}
