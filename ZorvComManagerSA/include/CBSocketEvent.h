// Call-back interface of a socket's owner: the raw-socket caller of the communication library,
// and inside the library the HTTP connection and the instance. err is 0 for success and -1 for a
// failure; id is the identifier the socket was created with. The slot order is part of the
// library's calling contract.
#pragma once

class CBSocketEvent {
 public:
  // An asynchronous connect finished.
  virtual void OnConnect(int err, int id) {}
  // The peer closed the connection.
  virtual void OnClose(int id) {}
  // The socket object itself was closed by Close.
  virtual void OnClosed(int id) {}
  // Data can be read.
  virtual void OnReceive(int err, int id) {}
  // Data can be written again.
  virtual void OnSend(int err, int id) {}

 protected:
  ~CBSocketEvent() = default;
};
