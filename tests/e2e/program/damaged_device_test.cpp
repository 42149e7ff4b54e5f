// The whole program over a damaged device folder: each case starts the real program over a folder
// damaged one way and checks what a person sees (the main menu, a message or the page) and what
// is left on disk once the program has ended.
#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "program_rig.h"
#include "pal/sync.h"

namespace {

namespace fs = std::filesystem;

const char kOpeningPage[] = "Application Data/Zorv/Local PDU/A_IN_001.pdu";
const char kHostCityPage[] = "Application Data/Zorv/Local PDU/A_AB_001.pdu";
const char kPictures[] = "Application Data/Zorv/Image";
constexpr int kHostCityTile = 4;

// Bytes no reader can take for anything: a fixed pseudo-random sequence.
std::string Noise(size_t n) {
  std::string out(n, '\0');
  uint32_t x = 2463534242u;
  for (char& c : out) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  return out;
}

// Every entry below `root` with its kind and bytes ("d" for a folder, "l:<target>" for a link),
// by relative path: what is on disk.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = fs::relative(it->path(), root).string();
    if (it->is_symlink()) {
      out[rel] = "l:" + fs::read_symlink(it->path()).string();
    } else if (it->is_directory()) {
      out[rel] = "d";
    } else {
      std::ifstream in(it->path(), std::ios::binary);
      out[rel] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return out;
}

std::vector<std::string> PictureFiles(const TestDevice& device) {
  std::vector<std::string> names;
  if (!fs::exists(device.host(kPictures))) return names;
  for (const auto& e : fs::directory_iterator(device.host(kPictures))) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The device folder made read-only for the program, by the first means that works here: a
// read-only bind of it in a mount namespace of the test's thread (the program's threads start
// from it and inherit it; as root, where permission bits do not stop writes), the immutable flag
// on every entry (root too is refused), or taking write permission away (a user other than root).
// Each is checked by trying to write; `how` stays empty when none held.
class ReadOnlyDevice {
 public:
  explicit ReadOnlyDevice(const TestDevice& device) : device_(device) {
    if (TryMountNamespace() || TryImmutable() || TryPermissions()) return;
    how_.clear();
  }
  ~ReadOnlyDevice() {
    if (how_ == "read-only bind") {
      PalSetDeviceRoot(device_.path().c_str());
      ::umount2(mountPoint_.c_str(), MNT_DETACH);
      ::rmdir(mountPoint_.c_str());
    } else if (how_ == "immutable flag") {
      SetImmutable(false);
    } else if (how_ == "permissions") {
      for (auto& e : fs::recursive_directory_iterator(device_.path()))
        if (e.is_directory()) fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
      fs::permissions(device_.path(), fs::perms::owner_write, fs::perm_options::add);
    }
    PalSetDeviceRoot(device_.path().c_str());
  }
  const std::string& how() const { return how_; }
  // The folder the program is to use as its device root.
  const std::string& root() const { return root_; }

 private:
  static bool Writable(const std::string& folder) {
    const std::string probe = folder + "/.write-probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
  }
  bool Holds(const std::string& folder) {
    return !Writable(folder) && !Writable(folder + "/Application Data/Zorv");
  }

  bool TryMountNamespace() {
    if (::unshare(CLONE_NEWNS) != 0) return false;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    std::string tmpl = (fs::temp_directory_path() / "zorv-ro-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) return false;
    mountPoint_ = tmpl;
    if (::mount(device_.path().c_str(), mountPoint_.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0 ||
        ::mount(nullptr, mountPoint_.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
      ::umount2(mountPoint_.c_str(), MNT_DETACH);
      ::rmdir(mountPoint_.c_str());
      return false;
    }
    how_ = "read-only bind";
    root_ = mountPoint_;
    if (Holds(root_)) return true;
    ::umount2(mountPoint_.c_str(), MNT_DETACH);
    ::rmdir(mountPoint_.c_str());
    return false;
  }

  void SetImmutable(bool on) {
    std::vector<fs::path> entries{device_.path()};
    for (auto& e : fs::recursive_directory_iterator(device_.path()))
      if (!e.is_symlink()) entries.push_back(e.path());
    if (!on) std::reverse(entries.begin(), entries.end());
    for (const fs::path& p : entries) {
      const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) continue;
      int flags = 0;
      if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
      }
      ::close(fd);
    }
  }
  bool TryImmutable() {
    SetImmutable(true);
    how_ = "immutable flag";
    root_ = device_.path();
    if (Holds(root_)) return true;
    SetImmutable(false);
    return false;
  }

  bool TryPermissions() {
    for (auto& e : fs::recursive_directory_iterator(device_.path()))
      if (e.is_directory()) fs::permissions(e.path(), fs::perms::all ^ fs::perms::owner_write ^ fs::perms::group_write ^ fs::perms::others_write, fs::perm_options::replace);
    fs::permissions(device_.path(), fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    how_ = "permissions";
    root_ = device_.path();
    if (Holds(root_)) return true;
    return false;
  }

  const TestDevice& device_;
  std::string how_;
  std::string root_;
  std::string mountPoint_;
};

class DamagedDeviceTest : public ProgramTest {
 protected:
  // Ends the program as a person does, and checks that it ended cleanly.
  void End() {
    h().CloseDisplay();
    EXPECT_TRUE(h().BodyFinished());
    EXPECT_EQ(exitCode_, 0);
    h_.reset();
  }
  static std::string ModelSent(const delivery::Server& server) {
    std::string model = "(no request)";
    for (const auto& r : server.requests())
      for (const auto& [name, value] : r.fields)
        if (name == "model") model = value;
    return model;
  }
};

// What a person sees on a damaged device, and what is on disk once the program has ended.
TEST_F(DamagedDeviceTest, TheProgramKeepsWorkingOverADamagedDeviceFolder) {
  const std::string noise = Noise(4096);
  const std::string openingBody = [this] {
    const std::string all = device_.read(kOpeningPage);
    return all.substr(all.find("\r\n\r\n") + 4);
  }();
  const ShownMessage none{};
  const ShownMessage dataError{1, "Data error."};
  struct Case {
    const char* name;
    std::function<void(TestDevice&)> damage;
    // What the person does once the program has settled on its first screen.
    std::function<void(TestDevice&)> act;
    const char* screen;
    ShownMessage shown;
    // Checks on what is left on disk after the end.
    std::function<void(TestDevice&)> after;
  };
  const auto nothing = [](TestDevice&) {};
  const auto openHostCity = [this](TestDevice&) { TapTile(kHostCityTile); };
  const Case cases[] = {
      {"opening page missing", [](TestDevice& d) { fs::remove(d.host(kOpeningPage)); }, nothing,
       "ZorvTesra_MainMenuDlg", none, nothing},
      {"opening page empty", [](TestDevice& d) { d.put(kOpeningPage, ""); }, nothing, "ZorvTesra_MainMenuDlg", none,
       nothing},
      {"opening page cut inside its header", [](TestDevice& d) { d.put(kOpeningPage, "messagetype : STATI"); },
       nothing, "ZorvTesra_MainMenuDlg", none, nothing},
      {"opening page of random bytes", [&](TestDevice& d) { d.put(kOpeningPage, noise); }, nothing,
       "ZorvTesra_MainMenuDlg", none, nothing},
      {"a folder in place of the opening page",
       [](TestDevice& d) {
         fs::remove(d.host(kOpeningPage));
         fs::create_directories(d.host(kOpeningPage));
       },
       nothing, "ZorvTesra_MainMenuDlg", none, nothing},
      {"opening page with a cut body",
       [&](TestDevice& d) {
         d.put(kOpeningPage, "messagetype : STATIC_INFO\r\n\r\n" + openingBody.substr(0, openingBody.size() / 2));
       },
       nothing, "ZorvTesra_MainMenuDlg", none, nothing},
      {"opening page with a good header over garbage",
       [&](TestDevice& d) { d.put(kOpeningPage, "messagetype : STATIC_INFO\r\n\r\n" + noise); }, nothing,
       "ZorvTesra_MainMenuDlg", none, nothing},
      {"host-city page of random bytes", [&](TestDevice& d) { d.put(kHostCityPage, noise); }, openHostCity,
       "ZorvTesra_MainMenuDlg", dataError, nothing},
      {"host-city page missing", [](TestDevice& d) { fs::remove(d.host(kHostCityPage)); }, openHostCity,
       "ZorvTesra_MainMenuDlg", dataError, nothing},
      {"pictures left by an earlier run",
       [&](TestDevice& d) {
         d.put(std::string(kPictures) + "/me003-luge-finish.jpg", noise);
         d.put(std::string(kPictures) + "/ne-thumb-01.jpg", noise);
       },
       [this](TestDevice& d) {
         EXPECT_TRUE(PictureFiles(d).empty()) << "the folder is emptied at start";
         Request(u"aid=A_AB_003&topic=2");
         EXPECT_EQ(PictureFiles(d), std::vector<std::string>{"ab003-old-town.jpg"});
       },
       "ZorvTesra_LorvaneDetailDlg", none,
       [](TestDevice& d) { EXPECT_TRUE(PictureFiles(d).empty()) << "and at the end"; }},
      {"registry store of random bytes", [&](TestDevice& d) { d.put("Registry/registry.reg", noise); },
       [this](TestDevice&) {
         TapTile(0);
         EXPECT_NE(ModelSent(server_), "") << "the phone identity comes from the seed";
         EXPECT_NE(ModelSent(server_), "(no request)");
       },
       "ZorvTesra_MedalsDlg", none,
       [&](TestDevice& d) {
         EXPECT_TRUE(d.read("Registry/registry.reg.damaged") == noise) << "the damaged store is kept aside";
         const std::string store = d.read("Registry/registry.reg");
         for (const char* kept : {"OrigName", "WiFi", "AutoOrientation"})
           EXPECT_NE(store.find(kept), std::string::npos) << kept << " is written on from the seed";
       }},
      {"an attachment's name taken by a link to a file outside",
       [](TestDevice& d) { d.put("outside.txt", "keep"); },
       [this](TestDevice& d) {
         // Planted while the program runs: the folder was emptied at start.
         fs::create_symlink(d.host("outside.txt"), d.host(std::string(kPictures) + "/ab003-old-town.jpg"));
         fs::create_directories(d.host("outside-folder"));
         fs::create_symlink(d.host("outside-folder"), d.host(std::string(kPictures) + "/AB003-OLD-TOWN.JPG"));
         Request(u"aid=A_AB_003&topic=2");
         const fs::path saved = d.host(std::string(kPictures) + "/ab003-old-town.jpg");
         EXPECT_FALSE(fs::is_symlink(saved)) << "the link itself is replaced";
         std::ifstream in(SourcePath("tests/fixtures/site/pages/ab-003-lorvane-topic-2/ab003-old-town.jpg"),
                          std::ios::binary);
         EXPECT_EQ(d.read(std::string(kPictures) + "/ab003-old-town.jpg"),
                   std::string(std::istreambuf_iterator<char>(in), {}))
             << "its bytes are in place under its name";
       },
       "ZorvTesra_LorvaneDetailDlg", none,
       [](TestDevice& d) {
         EXPECT_EQ(d.read("outside.txt"), "keep");
         EXPECT_TRUE(fs::is_directory(d.host("outside-folder")));
         EXPECT_EQ(PictureFiles(d), std::vector<std::string>{});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDevice device(true);
    c.damage(device);
    PalRegistryReload();  // the store is read as the program starts
    Start();
    c.act(device);
    EXPECT_EQ(ScreenName(), c.screen);
    EXPECT_EQ(Shown(), c.shown);
    if (c.shown.type >= 0) {
      DismissMessage();
      EXPECT_EQ(ScreenName(), c.screen);
    }
    EXPECT_EQ(Busy(), 0);
    if (std::string(c.screen) == "ZorvTesra_MainMenuDlg") {
      EXPECT_EQ(BarButtons(), "00100") << "the navigation bar of the opening page";
    } else {
      EXPECT_EQ(BarButtons().size(), 5u) << "the navigation bar is there";
    }
    End();
    c.after(device);
    server_.ClearRequests();
  }
}

}  // namespace

namespace {

// A device folder that takes no writes at all: the program says so once, shows its pages (without
// their pictures), keeps one instance at a time, and leaves the folder exactly as it was.
TEST_F(DamagedDeviceTest, AReadOnlyDeviceFolderIsReportedOnceAndTheProgramRunsOn) {
  TestDevice device(true);
  ReadOnlyDevice readOnly(device);
  ASSERT_FALSE(readOnly.how().empty())
      << "NOT RUN: no way to make a folder read-only here (no mount namespace, no immutable flag, and "
         "permission bits do not stop this user); this case needs one of them";
  std::cerr << "read-only device folder by " << readOnly.how() << "\n";
  PalSetDeviceRoot(readOnly.root().c_str());
  PalRegistryReload();
  const auto before = Snapshot(readOnly.root());

  Start();
  EXPECT_EQ(ScreenName(), "ZorvTesra_MainMenuDlg");
  EXPECT_EQ(Shown(), ShownMessage{});
  EXPECT_EQ(TraceCount(u"the device folder cannot be written"), 1);
  EXPECT_EQ(TraceCount(u"no single-instance lock"), 0) << "the lock is held without a file";
  {
    // A second start over the same folder finds the first one running.
    HANDLE second = CreateMutex(nullptr, TRUE, u"ZORV_TESRA_APP");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    CloseHandle(second);
  }
  Request(u"aid=A_AB_003&topic=2");
  EXPECT_EQ(ScreenName(), "ZorvTesra_LorvaneDetailDlg");
  EXPECT_EQ(Shown(), ShownMessage{});
  TapBar(1);
  EXPECT_EQ(ScreenName(), "ZorvTesra_MainMenuDlg");
  EXPECT_EQ(TraceCount(u"the device folder cannot be written"), 1) << "reported once";
  End();
  EXPECT_TRUE(Snapshot(readOnly.root()) == before) << "nothing was written below the device folder";
}

}  // namespace

namespace {

// A medal result that names a picture it does not carry draws the picture as missing, even when
// an earlier run left a picture of that name behind: the screen is the same as on a clean device.
TEST_F(DamagedDeviceTest, APictureAPageDoesNotCarryIsMissingNeverAnOlderFile) {
  std::vector<uint32_t> screens[2];
  for (int planted = 0; planted < 2; ++planted) {
    SCOPED_TRACE(planted ? "with a picture left behind" : "clean");
    TestDevice device(true);
    if (planted) {
      std::ifstream in(SourcePath("tests/fixtures/site/pages/ne-010-news-page-1/ne-thumb-01.jpg"), std::ios::binary);
      device.put(std::string(kPictures) + "/me003-luge-finish.jpg", std::string(std::istreambuf_iterator<char>(in), {}));
    }
    Start();
    Request(u"aid=A_ME_003&ev=24");
    EXPECT_EQ(ScreenName(), "ZorvTesra_MedalResultDlg");
    EXPECT_EQ(Shown(), ShownMessage{});
    screens[planted].assign(h().Screen(), h().Screen() + h().ScreenWidth() * h().ScreenHeight());
    End();
  }
  EXPECT_TRUE(screens[0] == screens[1]) << "the older file was drawn";
}

}  // namespace
