// A private device root for fuzz targets that write files: ZORV_DEVICE_ROOT when set, otherwise a
// fresh temporary folder, with the picture folder made inside it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "pal/files.h"

namespace fuzzutil {

inline const char16_t kImageFolder[] = u"\\Application Data\\Zorv\\Image";

struct DeviceRoot {
  std::filesystem::path root;
  std::filesystem::path imageDir;

  DeviceRoot() {
    const char* env = std::getenv("ZORV_DEVICE_ROOT");
    if (env && *env) {
      root = env;
    } else {
      std::string tmpl = (std::filesystem::temp_directory_path() / "zorv-fuzz-XXXXXX").string();
      if (mkdtemp(tmpl.data())) root = tmpl;
    }
    imageDir = root / "Application Data" / "Zorv" / "Image";
    std::error_code ec;
    std::filesystem::create_directories(imageDir, ec);
    PalSetDeviceRoot(root.c_str());
  }

  // Every entry below the root other than the picture folder's path and its plain files: a file
  // the parser wrote where it must not, or a link it followed or made.
  std::vector<std::string> Strays() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      const std::filesystem::path& p = it->path();
      const auto status = it->symlink_status(ec);
      const bool inImageDir = p.parent_path() == imageDir;
      const bool onImagePath = imageDir.string().rfind(p.string(), 0) == 0;
      if (onImagePath && std::filesystem::is_directory(status)) continue;
      if (inImageDir && std::filesystem::is_regular_file(status)) continue;
      out.push_back(p.string());
    }
    return out;
  }

  // Empties the picture folder, so every run starts alike.
  void ClearImages() const {
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(imageDir, ec)) std::filesystem::remove_all(e.path(), ec);
  }
};

}  // namespace fuzzutil
