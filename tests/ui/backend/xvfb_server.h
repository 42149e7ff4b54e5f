// A private X server for one test: Xvfb on a display number the server picks itself.
#pragma once

#include <string>
#include <sys/types.h>

class XvfbServer {
 public:
  XvfbServer() = default;
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // Starts Xvfb with one screen of the given size. False with a reason in Error() when no
  // server can be started here (no Xvfb installed, or it failed to come up in time).
  bool Start(int width, int height);
  // ":N", valid after Start succeeded.
  const std::string& Display() const { return display_; }
  const std::string& Error() const { return error_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string error_;
};
