// The folder the exchange dumps are written to, "\Application Data\Zorv" beneath the device root.
// Every exchange rewrites four dumps, so the folder is looked up once per exchange and held open
// for it: rewriting a dump then costs no path walk. The device root itself stays open while it
// stays the same.
#pragma once

#include <cstdint>
#include <string>

class DumpFolder {
 public:
  DumpFolder() = default;
  ~DumpFolder();
  DumpFolder(const DumpFolder&) = delete;
  DumpFolder& operator=(const DumpFolder&) = delete;

  // Looks the folder up anew for the exchange about to start (it may have been replaced since
  // the last one). Without it, no dump is written.
  void Begin();
  // Makes the dump `name` hold `length` bytes of `data`. Nothing is ever written through a link:
  // an entry that is not a plain file known by this name alone is replaced by a new file. A
  // dump that cannot be written is skipped.
  void Write(const char* name, const char* data, uint32_t length);

 private:
  void Close();

  int m_fd = -1;       // the folder, or -1
  int m_rootFd = -1;   // the device root m_root, or -1
  std::string m_root;
};
