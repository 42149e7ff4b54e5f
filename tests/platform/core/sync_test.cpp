#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <deque>
#include <set>
#include <thread>
#include <vector>

#include "pal/files.h"
#include "pal/sync.h"
#include "temp_root.h"

namespace {

const WCHAR kName[] = u"ZORV_TESRA_APP";

// A first instance in a process of its own: it takes the mutex, says whether it got it, and
// holds it until it is killed.
class HolderProcess {
 public:
  HolderProcess() {
    if (::pipe(ready_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      HANDLE h = CreateMutex(nullptr, TRUE, kName);
      const char ok = (h && GetLastError() == ERROR_SUCCESS) ? 'y' : 'n';
      (void)!::write(ready_[1], &ok, 1);
      for (;;) ::pause();
    }
  }
  ~HolderProcess() {
    Kill();
    ::close(ready_[0]);
    ::close(ready_[1]);
  }
  // Whether the holder took the mutex as its first creator.
  bool TookIt() {
    char ok = 0;
    return pid_ > 0 && ::read(ready_[0], &ok, 1) == 1 && ok == 'y';
  }
  // The holder dies without releasing.
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  int ready_[2] = {-1, -1};
  pid_t pid_ = -1;
};

// With the lock folder, and where no lock file can be made (a file stands where the lock folder
// belongs, as a read-only root would refuse it): either way the hold spans processes, is one per
// device root and dies with its holder.
TEST(NamedMutex, SecondHolderSeesAlreadyExistsAndADeadHolderReleasesIt) {
  for (const bool lockFolderBlocked : {false, true}) {
    SCOPED_TRACE(lockFolderBlocked ? "no lock file" : "lock file");
    TempDeviceRoot root;
    if (lockFolderBlocked) root.put(".kobj", "not a folder");
    HolderProcess holder;
    ASSERT_TRUE(holder.TookIt());

    // A second instance sees 183 and does not own the mutex.
    SetLastError(0);
    HANDLE second = CreateMutex(nullptr, TRUE, kName);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_TIMEOUT);
    EXPECT_FALSE(ReleaseMutex(second));
    {
      // Another device root is another device: no collision.
      TempDeviceRoot other;
      HANDLE h = CreateMutex(nullptr, TRUE, kName);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
      CloseHandle(h);
    }
    PalSetDeviceRoot(root.path().c_str());

    // The holder dies without releasing: the system lets go for it.
    holder.Kill();
    EXPECT_EQ(WaitForSingleObject(second, 5000), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(second));
    EXPECT_TRUE(CloseHandle(second));
    SetLastError(0);
    HANDLE fresh = CreateMutex(nullptr, TRUE, kName);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(CloseHandle(fresh));
    if (lockFolderBlocked) {
      EXPECT_EQ(root.read(".kobj"), "not a folder");
    }
  }
}

TEST(NamedMutex, SecondCreateInTheSameProcessSharesItUntilTheLastClose) {
  TempDeviceRoot root;
  HANDLE a = CreateMutex(nullptr, TRUE, kName);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  HANDLE b = CreateMutex(nullptr, TRUE, kName);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // Owned by this thread through a; another thread cannot take or release it.
  DWORD other = 0;
  BOOL released = TRUE;
  std::thread([&] {
    other = WaitForSingleObject(b, 10);
    released = ReleaseMutex(a);
  }).join();
  EXPECT_EQ(other, WAIT_TIMEOUT);
  EXPECT_FALSE(released);
  EXPECT_TRUE(ReleaseMutex(a));
  EXPECT_FALSE(ReleaseMutex(a));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  CloseHandle(a);
  CloseHandle(b);
  HANDLE c = CreateMutex(nullptr, TRUE, kName);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  CloseHandle(c);
}

TEST(Event, AutoAndManualReset) {
  HANDLE autoEv = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  HANDLE manual = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(autoEv, 0), WAIT_TIMEOUT);
  std::thread setter([&] { SetEvent(autoEv); });
  EXPECT_EQ(WaitForSingleObject(autoEv, INFINITE), WAIT_OBJECT_0);
  setter.join();
  EXPECT_EQ(WaitForSingleObject(autoEv, 0), WAIT_TIMEOUT);  // consumed by the wait
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);  // stays set
  EXPECT_TRUE(ResetEvent(manual));
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  CloseHandle(autoEv);
  CloseHandle(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_FAILED);
  EXPECT_FALSE(SetEvent(manual));
}

// Many handles live at once, some for the whole run and many briefly: each stays its own object
// while others come and go, a closed one fails everywhere, and a value is never given out twice.
TEST(Handles, LiveOnesStayReachableWhileOthersComeAndGo) {
  std::vector<HANDLE> lasting;
  for (int i = 0; i < 40; ++i) lasting.push_back(CreateEvent(nullptr, TRUE, FALSE, nullptr));
  std::set<HANDLE> seen(lasting.begin(), lasting.end());
  std::vector<HANDLE> closed;
  std::deque<HANDLE> recent;
  for (int i = 0; i < 3000; ++i) {
    HANDLE h = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(h, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(seen.insert(h).second) << "handle value given out twice";
    recent.push_back(h);
    // Close out of order: now the oldest, now the newest but one.
    if (recent.size() > 20) {
      const auto victim = (i % 2 == 0) ? recent.begin() : recent.end() - 2;
      ASSERT_TRUE(CloseHandle(*victim));
      closed.push_back(*victim);
      recent.erase(victim);
    }
  }
  // Every live event answers as itself; setting one sets no other.
  std::vector<HANDLE> live(lasting.begin(), lasting.end());
  live.insert(live.end(), recent.begin(), recent.end());
  for (HANDLE h : live) {
    ASSERT_EQ(WaitForSingleObject(h, 0), WAIT_TIMEOUT);
    ASSERT_TRUE(SetEvent(h));
    ASSERT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
  }
  for (HANDLE h : closed) {
    SetLastError(ERROR_SUCCESS);
    ASSERT_FALSE(SetEvent(h));
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    ASSERT_FALSE(CloseHandle(h));
  }
  // A handle of one kind is refused by the calls for another.
  HANDLE mutex = CreateMutex(nullptr, TRUE, nullptr);
  EXPECT_FALSE(SetEvent(mutex));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(ReleaseMutex(live[0]));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(FindClose(live[0]));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  DWORD written = 0;
  EXPECT_FALSE(WriteFile(mutex, "x", 1, &written, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(CloseHandle(mutex));
  for (HANDLE h : live) EXPECT_TRUE(CloseHandle(h));
}

}  // namespace
