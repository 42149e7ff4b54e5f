// Containment of the device folder: links planted below the root (a symbolic link standing for a
// folder, a symbolic link or a hard link standing for a file) never let a call read, write or
// remove anything outside the root.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pal/files.h"
#include "pal/module.h"
#include "pal/registry.h"
#include "pal/wstr.h"
#include "temp_root.h"

namespace {

namespace fs = std::filesystem;

enum class Link { FolderSymlink, FileSymlink, FileHardLink };

// Everything below `dir`: relative path -> contents ("<dir>" for a folder).
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> all;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string rel = fs::relative(e.path(), dir).string();
    if (e.is_directory()) {
      all[rel] = "<dir>";
    } else {
      std::ifstream in(e.path(), std::ios::binary);
      const std::string bytes(std::istreambuf_iterator<char>(in), {});
      all[rel] = bytes.size() <= 64 ? bytes : std::to_string(std::hash<std::string>()(bytes));
    }
  }
  return all;
}

// What a call saw of a file: its bytes, or nothing.
std::string ReadDevice(const WCHAR* path) {
  HANDLE h = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "";
  char buf[64];
  DWORD got = 0;
  ReadFile(h, buf, sizeof buf, &got, nullptr);
  CloseHandle(h);
  return std::string(buf, got);
}

std::string WriteDevice(const WCHAR* path, DWORD disposition) {
  HANDLE h = CreateFile(path, GENERIC_WRITE, 0, nullptr, disposition, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "";
  DWORD written = 0;
  WriteFile(h, "overwritten", 11, &written, nullptr);
  CloseHandle(h);
  return "";
}

class Links : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "zorv-outside-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    outside_ = tmpl;
    std::ofstream(outside_ / "f") << "secret";
    fs::create_directories(outside_ / "sub");
    fs::create_directories(outside_ / "Registry");
    std::ofstream(outside_ / "Registry" / "seed.reg") << "[HKEY_LOCAL_MACHINE\\Planted]\n\"Value\"=dword:00000007\n";
    fs::copy_file(PalExecutableFolder() + "/ZorvTestModule.dll", outside_ / "lib.dll");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(outside_, ec);
  }

  // Plants the link of `kind` in `root`: "\Dir" for the folder, "\Dir\f", "\Dir\sub" and
  // "\Dir\lib.dll" for the files; "\Registry" always stands for the outside store folder.
  void Plant(const TempDeviceRoot& root, Link kind) {
    const fs::path dir = fs::path(root.path()) / "Dir";
    fs::create_symlink(outside_ / "Registry", fs::path(root.path()) / "Registry");
    switch (kind) {
      case Link::FolderSymlink: fs::create_directory_symlink(outside_, dir); break;
      case Link::FileSymlink:
        fs::create_directories(dir);
        fs::create_symlink(outside_ / "f", dir / "f");
        fs::create_directory_symlink(outside_ / "sub", dir / "sub");
        fs::create_symlink(outside_ / "lib.dll", dir / "lib.dll");
        break;
      case Link::FileHardLink:
        fs::create_directories(dir);
        fs::create_hard_link(outside_ / "f", dir / "f");
        break;
    }
  }

  fs::path outside_;
};

TEST_F(Links, NothingOutsideTheRootIsReadWrittenOrRemoved) {
  struct Call {
    const char* name;
    std::function<std::string()> run;  // returns what the call read
  };
  const Call calls[] = {
      {"read", [] { return ReadDevice(u"\\Dir\\f"); }},
      {"create always", [] { return WriteDevice(u"\\Dir\\f", CREATE_ALWAYS); }},
      {"open always", [] { return WriteDevice(u"\\Dir\\f", OPEN_ALWAYS); }},
      {"truncate", [] { return WriteDevice(u"\\Dir\\f", TRUNCATE_EXISTING); }},
      {"create new beside", [] { return WriteDevice(u"\\Dir\\g", CREATE_NEW); }},
      {"delete", [] { return DeleteFile(u"\\Dir\\f") ? "" : ""; }},
      {"move", [] { return MoveFileEx(u"\\Dir\\f", u"\\Dir\\h", MOVEFILE_REPLACE_EXISTING) ? "" : ""; }},
      {"make folder", [] { return CreateDirectory(u"\\Dir\\new", nullptr) ? "" : ""; }},
      {"remove folder", [] { return RemoveDirectory(u"\\Dir\\sub") ? "" : ""; }},
      {"empty folder", [] { return PalEmptyFolder(u"\\Dir") > 0 ? "" : ""; }},
      {"attributes",
       [] { return GetFileAttributes(u"\\Dir\\sub") == FILE_ATTRIBUTE_DIRECTORY ? "sub seen" : ""; }},
      {"find",
       [] {
         std::string seen;
         WIN32_FIND_DATA fd;
         HANDLE h = FindFirstFile(u"\\Dir\\*", &fd);
         if (h == INVALID_HANDLE_VALUE) return seen;
         do seen += WStrToUtf8(fd.cFileName) + "=" + std::to_string(fd.nFileSizeLow) + ";";
         while (FindNextFile(h, &fd));
         FindClose(h);
         return seen;
       }},
      {"load library",
       [] {
         HMODULE h = LoadLibrary(u"\\Dir\\lib.dll");
         if (h) FreeLibrary(h);
         return std::string(h ? "loaded" : "");
       }},
      {"registry",
       [] {
         HKEY key = nullptr;
         const bool planted = RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Planted", 0, 0, &key) == ERROR_SUCCESS;
         if (key) RegCloseKey(key);
         DWORD disposition = 0;
         if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"Mine", 0, nullptr, 0, 0, nullptr, &key, &disposition) ==
             ERROR_SUCCESS) {
           const DWORD one = 1;
           RegSetValueEx(key, u"One", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
           RegCloseKey(key);
         }
         return std::string(planted ? "planted key seen" : "");
       }},
  };
  for (const Link kind : {Link::FolderSymlink, Link::FileSymlink, Link::FileHardLink}) {
    for (const Call& call : calls) {
      SCOPED_TRACE(std::string(call.name) + " / link kind " + std::to_string(static_cast<int>(kind)));
      TempDeviceRoot root;
      Plant(root, kind);
      PalRegistryReload();
      const auto before = Snapshot(outside_);
      const std::string seen = call.run();
      EXPECT_EQ(Snapshot(outside_), before);
      // A hard link is a file of the folder: reading it reads that file. Anything else the
      // call saw came from below the root.
      if (kind != Link::FileHardLink) {
        EXPECT_EQ(seen.find("secret"), std::string::npos) << seen;
        EXPECT_EQ(seen.find("=6;"), std::string::npos) << seen;  // the outside file's size
        EXPECT_NE(seen, "sub seen");
        EXPECT_NE(seen, "loaded");
      }
      EXPECT_NE(seen, "planted key seen");
    }
  }
}

// A file written anew through a name that shares its contents with a file elsewhere becomes a
// file of its own; the other name keeps its bytes.
TEST_F(Links, WritingAnewReplacesAHardLinkedEntry) {
  TempDeviceRoot root;
  Plant(root, Link::FileHardLink);
  HANDLE h = CreateFile(u"\\Dir\\F", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(h, "mine", 4, &written, nullptr));
  CloseHandle(h);
  EXPECT_EQ(root.read("Dir/f"), "mine");
  std::ifstream in(outside_ / "f");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "secret");
  // Opened for writing as it is, such a file is refused.
  EXPECT_EQ(ReadDevice(u"\\Dir\\f"), "mine");
  fs::remove(fs::path(root.path()) / "Dir" / "f");
  fs::create_hard_link(outside_ / "f", fs::path(root.path()) / "Dir" / "f");
  EXPECT_EQ(CreateFile(u"\\Dir\\f", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

}  // namespace
