// A temporary device root holding what the data manager needs of the built device image: the
// local page files and the registry seed (and, when asked, the communication library).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "pal/com.h"
#include "temp_root.h"

inline std::filesystem::path BuiltDeviceImage() {
  const char* bin = std::getenv("ZORV_BIN_DIR");
  return std::filesystem::path(bin ? bin : ".") / "device";
}

class TestDevice : public TempDeviceRoot {
 public:
  explicit TestDevice(bool withLibrary = false, bool withSeed = true) {
    // The page parser makes its XML document through COM, as the program's thread does.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    namespace fs = std::filesystem;
    const fs::path image = BuiltDeviceImage();
    const fs::path local = fs::path(path()) / "Application Data/Zorv/Local PDU";
    fs::create_directories(local);
    for (const auto& entry : fs::directory_iterator(image / "Application Data/Zorv/Local PDU"))
      fs::copy_file(entry.path(), local / entry.path().filename());
    if (withSeed) {
      fs::create_directories(fs::path(path()) / "Registry");
      fs::copy_file(image / "Registry/seed.reg", fs::path(path()) / "Registry/seed.reg");
    }
    if (withLibrary)
      fs::copy_file(image / "Application Data/Zorv/ZorvComManagerSA.dll",
                    fs::path(path()) / "Application Data/Zorv/ZorvComManagerSA.dll");
    PalRegistryReload();
  }
  ~TestDevice() { CoUninitialize(); }
  // Files in the picture folder.
  int PictureFileCount() const {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(path()) / "Application Data/Zorv/Image";
    if (!fs::exists(dir)) return 0;
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir)) n += e.is_regular_file() ? 1 : 0;
    return n;
  }
};
