// Call-back interface through which the communication library reports an HTTP exchange to its
// caller. The caller derives from it and registers the object with SetCBHttpEvent; the library
// calls the four operations through their slots in this order, so the order is part of the
// library's calling contract and must not change.
#pragma once

class CBHttpEvent {
 public:
  // The exchange failed; code is one of the ZORV_HTTP_ERROR_* values.
  virtual void OnError(int code) {}
  // The connection of the exchange was closed.
  virtual void OnClosed() {}
  // Body bytes expected and received so far.
  virtual void OnProgress(int total, int received) {}
  // The exchange completed. body may be null with length 0; status is the HTTP status code.
  virtual void OnResponse(const char* body, int length, int status) {}

 protected:
  // Not deleted through this interface: the library never owns the caller's object.
  ~CBHttpEvent() = default;
};
