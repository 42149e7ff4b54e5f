/*
 * Starts Xvfb as a child process and learns which display it chose. FindXvfb looks for an
 * executable Xvfb in PATH. Start forks; the child points its stdio at /dev/null and execs Xvfb
 * with -displayfd aimed at a pipe, and the parent reads the display number up to the newline. The
 * destructor sends SIGTERM to the child and reaps it while pid_ is positive.
 */
#include "xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

bool Executable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

std::string FindXvfb() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // Using "<=" lets the entry after the last colon be tried. Empty entries are skipped, so
  // "/a::/b" tries /a/Xvfb and then /b/Xvfb.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/Xvfb";
    if (end > start && Executable(candidate)) return candidate;
    start = end + 1;
  }
  return {};
}

}  // namespace

XvfbServer::~XvfbServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status;
    waitpid(pid_, &status, 0);
  }
}

bool XvfbServer::Start(int width, int height) {
  std::string xvfb = FindXvfb();
  if (xvfb.empty()) {
    error_ = "Xvfb is not installed (scripts/setup.sh installs it)";
    return false;
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error_ = "pipe failed";
    return false;
  }
  std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    error_ = "fork failed";
    return false;
  }
  if (pid == 0) {
    // The child keeps the write end across exec and tells the display number through it.
    int wfd = dup(fds[1]);
    int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, 0);
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    std::string fdText = std::to_string(wfd);
    execl(xvfb.c_str(), "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
          "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  pid_ = pid;
  // The parent closes its write end so that read returns 0 if the child exits without writing,
  // which ends the loop.
  close(fds[1]);
  std::string number;
  bool done = false;
  // Xvfb writes the number followed by a newline once it accepts connections.
  for (int waited = 0; waited < 20000 && !done;) {
    pollfd p{fds[0], POLLIN, 0};
    int r = poll(&p, 1, 100);
    if (r < 0) break;
    // Only idle polls count toward the limit: 200 empty 100 ms polls make the 20 s. A child reaped
    // here sets pid_ to -1, so the destructor does not signal it.
    if (r == 0) {
      waited += 100;
      int status;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      continue;
    }
    char c;
    ssize_t n = read(fds[0], &c, 1);
    if (n != 1) break;
    if (c == '\n') done = true;
    else number.push_back(c);
  }
  close(fds[0]);
  // A newline with no digits before it also fails. pid_ stays set, so the destructor still stops
  // an Xvfb that is running.
  if (!done || number.empty()) {
    error_ = "Xvfb did not come up";
    return false;
  }
  display_ = ":" + number;
  return true;
}
