// ZorvRASConnect: the cellular data connection the library holds while the phone is neither
// cradled nor on a wireless LAN.
#pragma once

#include "ConnMgrConnection.h"
#include "pal/afxcore.h"

class ZorvRASConnect : public CObject {
  DECLARE_DYNAMIC(ZorvRASConnect)

 public:
  ZorvRASConnect();
  ~ZorvRASConnect() override;

  // Maps the probing address and establishes the connection; TRUE when the mapping succeeded.
  BOOL Connect();
  // TRUE when the cellular link is up.
  BOOL IsConnected();
  // Releases the held connection.
  BOOL Disconnect();

 private:
  ConnMgrConnection m_connection;
};
