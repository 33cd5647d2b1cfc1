#include <gtest/gtest.h>
#include <linux/input.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "platform/joypad/DeviceFolderWatch.h"
#include "platform/joypad/InputDeviceService.h"
#include "platform/joypad/QVJoyPadReader.h"

namespace Quivane::Legacy {
namespace {

void Write(int fd, uint16_t type, uint16_t code, int32_t value, long usec = 0) {
  input_event e{};
  e.time.tv_sec = 5;
  e.time.tv_usec = usec;
  e.type = type;
  e.code = code;
  e.value = value;
  ASSERT_EQ(write(fd, &e, sizeof(e)), static_cast<ssize_t>(sizeof(e)));
}

SJoyPadCapabilities Gamepad() {
  SJoyPadCapabilities c;
  c.axes[0] = {-32768, 32767};
  c.axes[1] = {0, 255};
  for (uint16_t code = BTN_SOUTH; code <= BTN_THUMBR; ++code) c.buttons.push_back(code);
  return c;
}

class JoyPadPipe : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pipe(fds), 0); }
  void TearDown() override {
    for (int fd : fds)
      if (fd >= 0) close(fd);
  }
  int fds[2] = {-1, -1};
};

TEST_F(JoyPadPipe, ButtonsAndAxesOfRecordedEvents) {
  std::vector<SQVJoyPadPacket> sent;
  const auto send = [&](const SQVJoyPadPacket& p) { sent.push_back(p); };
  const SJoyPadCapabilities caps = Gamepad();
  Write(fds[1], EV_KEY, BTN_C, 1, 2000);  // the third button in code order
  Write(fds[1], EV_SYN, SYN_REPORT, 0);
  Write(fds[1], EV_KEY, BTN_C, 0, 4000);
  Write(fds[1], EV_ABS, ABS_X, 32767);
  Write(fds[1], EV_ABS, ABS_Y, 51);
  Write(fds[1], EV_ABS, ABS_HAT0X, 1);  // a hat ends the read
  Write(fds[1], EV_ABS, ABS_X, -32768);
  close(fds[1]);
  fds[1] = -1;
  SQVJoyPadPacket packet;
  packet.deviceId = 7;
  EXPECT_TRUE(QVJoyPadReader::ReadEvents(fds[0], caps, packet, send));
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0].buttons, 1u << 2);
  EXPECT_EQ(sent[0].time, 5002);
  EXPECT_EQ(sent[1].buttons, 0u);
  EXPECT_EQ(sent[2].stick1X, 65535);
  EXPECT_EQ(sent[3].stick1Y, 51 * 65535 / 255);
  EXPECT_EQ(sent[3].stick1X, 65535);
  EXPECT_EQ(sent[3].deviceId, 7);
  // The next read takes the rest, then the closed pipe tells the device is gone.
  EXPECT_FALSE(QVJoyPadReader::ReadEvents(fds[0], caps, packet, send));
  ASSERT_EQ(sent.size(), 5u);
  EXPECT_EQ(sent[4].stick1X, 0);
}

TEST_F(JoyPadPipe, ButtonsPastSixteenAndUnknownKeysStopTheRead) {
  std::vector<SQVJoyPadPacket> sent;
  SJoyPadCapabilities caps;
  for (uint16_t code = 0x120; code < 0x120 + 20; ++code) caps.buttons.push_back(code);
  Write(fds[1], EV_KEY, 0x120 + 15, 1);
  Write(fds[1], EV_KEY, 0x120 + 16, 1);
  Write(fds[1], EV_KEY, 0x120, 1);
  SQVJoyPadPacket packet;
  EXPECT_TRUE(
      QVJoyPadReader::ReadEvents(fds[0], caps, packet, [&](const SQVJoyPadPacket& p) { sent.push_back(p); }));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].buttons, 1u << 15);
}

// Watches the worker: packets and registrations arrive on its thread.
struct Recorder {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<SQVJoyPadPacket> packets;
  std::vector<SQVJoyPadDeviceInformation> registered;

  template <class Predicate>
  bool WaitFor(Predicate done) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20), [&] { return done(*this); });
  }
};

TEST_F(JoyPadPipe, WorkerReadsTheFirstControllerOnly) {
  Recorder r;
  int second[2];
  ASSERT_EQ(pipe(second), 0);
  const int first = fds[0];
  const int other = second[0];
  QVJoyPadReader reader(
      [first, other] {
        return std::vector<SJoyPadCandidate>{{"/dev/input/event3", first, Gamepad()},
                                             {"/dev/input/event4", other, Gamepad()}};
      },
      [&](const SQVJoyPadDeviceInformation& info) {
        std::lock_guard lock(r.mutex);
        r.registered.push_back(info);
        return static_cast<int32_t>(r.registered.size() - 1);
      },
      [&](const SQVJoyPadPacket& p) {
        std::lock_guard lock(r.mutex);
        r.packets.push_back(p);
        r.changed.notify_all();
      },
      {std::chrono::milliseconds(1), std::chrono::milliseconds(10), std::chrono::milliseconds(50),
       std::chrono::milliseconds(5)});
  fds[0] = -1;  // the reader owns it now
  reader.Start();
  Write(fds[1], EV_KEY, BTN_EAST, 1);
  Write(second[1], EV_KEY, BTN_SOUTH, 1);
  ASSERT_TRUE(r.WaitFor([](Recorder& x) { return !x.packets.empty(); }));
  reader.RequestRescan();  // the list is filled: nothing changes
  close(fds[1]);           // unplugged: the controller leaves the list
  fds[1] = -1;
  while (reader.GetDeviceCount() != 1) std::this_thread::yield();
  reader.Stop();
  close(second[1]);
  EXPECT_EQ(r.registered.size(), 2u);
  EXPECT_EQ(r.registered[0].name, QVString(kHandControllerName));
  EXPECT_EQ(r.registered[0].kind, 1);
  ASSERT_EQ(r.packets.size(), 1u);
  EXPECT_EQ(r.packets[0].buttons, 1u << 1);
  EXPECT_EQ(r.packets[0].deviceId, 0);
  EXPECT_EQ(reader.GetEnumerationCount(), 1);
}

TEST(JoyPadReaderTest, WithoutControllerItIdlesUntilARescan) {
  std::atomic<int> listed{0};
  QVJoyPadReader reader(
      [&] {
        ++listed;
        return std::vector<SJoyPadCandidate>{};
      },
      [](const SQVJoyPadDeviceInformation&) { return 0; }, [](const SQVJoyPadPacket&) {},
      {std::chrono::milliseconds(1), std::chrono::milliseconds(5), std::chrono::milliseconds(50),
       std::chrono::milliseconds(5)});
  reader.Start();
  while (reader.GetIdleRoundCount() < 3) std::this_thread::yield();
  EXPECT_EQ(reader.GetEnumerationCount(), 1);
  reader.RequestRescan();
  while (reader.GetEnumerationCount() < 2) std::this_thread::yield();
  reader.Stop();
  EXPECT_EQ(listed.load(), 2);
}

TEST(InputDeviceServiceTest, RescanAndStopBeforeStartDoNothing) {
  RequestInputDeviceRescan();
  StopInputDeviceService();
  EXPECT_FALSE(IsInputDeviceServiceStarted());
  PlaySystemBeep(0);
  PlaySystemBeep(4);
}

TEST(DeviceFolderWatchTest, ANewEntryAsksForARescan) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("devices " + std::to_string(getpid()));
  fs::create_directories(folder);
  std::atomic<int> changes{0};
  {
    DeviceFolderWatch watch(folder.string(), [&] { ++changes; });
    ASSERT_TRUE(watch.IsWatching());
    std::ofstream(folder / "event7") << "";
    while (changes.load() == 0) std::this_thread::yield();
  }
  fs::remove_all(folder);
  DeviceFolderWatch absent((folder / "none").string(), [] {});
  EXPECT_FALSE(absent.IsWatching());
}

}  // namespace
}  // namespace Quivane::Legacy
