#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "pal/sync.h"
#include "temp_root.h"

namespace {

const WCHAR kName[] = u"ZORV_TESRA_APP";

TEST(NamedMutex, SecondHolderSeesAlreadyExistsAndADeadHolderReleasesIt) {
  TempDeviceRoot root;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The first instance: takes the mutex and stays until it is killed.
    HANDLE h = CreateMutex(nullptr, TRUE, kName);
    const char ok = (h && GetLastError() == ERROR_SUCCESS) ? 'y' : 'n';
    (void)!::write(ready[1], &ok, 1);
    for (;;) ::pause();
  }
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  EXPECT_EQ(ok, 'y');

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
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(WaitForSingleObject(second, 5000), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(second));
  EXPECT_TRUE(CloseHandle(second));
  SetLastError(0);
  HANDLE fresh = CreateMutex(nullptr, TRUE, kName);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_TRUE(CloseHandle(fresh));
  ::close(ready[0]);
  ::close(ready[1]);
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

}  // namespace
