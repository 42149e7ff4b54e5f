// A temporary device root for one test: created empty, made the device root (the registry is read
// again from it), removed after.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pal/files.h"
#include "pal/registry.h"

class TempDeviceRoot {
 public:
  TempDeviceRoot() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zorv-root-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) ADD_FAILURE() << "mkdtemp failed";
    path_ = tmpl;
    PalSetDeviceRoot(path_.c_str());
    PalRegistryReload();
  }
  ~TempDeviceRoot() {
    PalSetDeviceRoot(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string host(const std::string& rel) const { return path_ + "/" + rel; }

  // Writes a host file below the root (creating folders on the way).
  void put(const std::string& rel, const std::string& bytes) const {
    std::filesystem::path p = host(rel);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  bool exists(const std::string& rel) const { return std::filesystem::exists(host(rel)); }
  std::string read(const std::string& rel) const {
    std::ifstream in(host(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string path_;
};
