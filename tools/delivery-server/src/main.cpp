// zorv-delivery-server: serves a fixture site on 127.0.0.1 until interrupted.
//   zorv-delivery-server [--port N] [--site DIR] [--quiet]
// --port 0 picks a free port. The first line on standard output names the address served.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "delivery/server.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: zorv-delivery-server [--port N] [--site DIR] [--quiet]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  long port = delivery::kDefaultPort;
  std::string site = "tests/fixtures/site";
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--port") && i + 1 < argc) {
      char* end = nullptr;
      port = std::strtol(argv[++i], &end, 10);
      if (*end || port < 0 || port > 65535) return Usage();
    } else if (!std::strcmp(argv[i], "--site") && i + 1 < argc) {
      site = argv[++i];
    } else if (!std::strcmp(argv[i], "--quiet")) {
      quiet = true;
    } else {
      return Usage();
    }
  }

  // Block the stop signals before any thread starts, so only sigwait below sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  delivery::Server server;
  std::string error;
  if (!server.LoadSite(site, &error)) {
    std::fprintf(stderr, "zorv-delivery-server: %s\n", error.c_str());
    return 1;
  }
  server.SetVerbose(!quiet);
  if (!server.Start(static_cast<uint16_t>(port))) {
    std::fprintf(stderr, "zorv-delivery-server: cannot listen on 127.0.0.1:%ld\n", port);
    return 1;
  }
  std::printf("zorv-delivery-server: listening on 127.0.0.1:%u, site %s\n", server.port(),
              site.c_str());
  std::fflush(stdout);

  int sig = 0;
  sigwait(&stopSignals, &sig);
  server.Stop();
  return 0;
}
