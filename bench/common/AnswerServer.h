// A loopback server for the benchmarks that fetch a page: one thread accepts connections one
// after the other; for each it reads up to the end of the request header, sends an answer built
// once and closes. It costs every client the same and next to nothing.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>

class AnswerServer {
 public:
  explicit AnswerServer(std::string answer) : m_answer(std::move(answer)) {
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(m_listen, 16) != 0) {
      std::abort();
    }
    socklen_t len = sizeof a;
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] { Serve(); });
  }
  ~AnswerServer() {
    m_stop = true;
    shutdown(m_listen, SHUT_RDWR);  // wakes the accept
    m_thread.join();
    close(m_listen);
  }
  uint16_t port() const { return m_port; }

 private:
  void Serve() {
    char buf[4096];
    while (!m_stop) {
      int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::string request;
      while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t k = recv(fd, buf, sizeof buf, 0);
        if (k <= 0) break;
        request.append(buf, size_t(k));
      }
      for (size_t sent = 0; sent < m_answer.size();) {
        ssize_t k = send(fd, m_answer.data() + sent, m_answer.size() - sent, MSG_NOSIGNAL);
        if (k <= 0) break;
        sent += size_t(k);
      }
      close(fd);
    }
  }

  std::string m_answer;
  int m_listen = -1;
  uint16_t m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};
