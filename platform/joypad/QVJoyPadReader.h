#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "appcore/QVJoyPadEventParameter.h"

namespace Quivane::Legacy {

// What the reader knows of a controller's descriptor: the range of each of its four axes
// (x, y, z, z rotation) and the key codes of its buttons in code order (the first sixteen
// become buttons 1 to 16).
struct SJoyPadCapabilities {
  struct SRange {
    int32_t minimum = 0;
    int32_t maximum = 65535;
  };
  SRange axes[4];
  std::vector<uint16_t> buttons;
};

// A controller the enumeration found: its identity (the device path), an open descriptor
// (-1 for the ones not read) and its capabilities.
struct SJoyPadCandidate {
  std::string identity;
  int fd = -1;
  SJoyPadCapabilities capabilities;
};

// How the reader paces itself: the wait after a rescan request, an idle round without
// controller, the polling window after which the flags are looked at again, one wait.
struct SJoyPadReaderPacing {
  std::chrono::milliseconds rescanDelay{200};
  std::chrono::milliseconds idleRound{2000};
  std::chrono::milliseconds pollWindow{2000};
  std::chrono::milliseconds pollWait{20};
};

// Reads the hand controller on a worker thread: the descriptor delivers Linux input events,
// whose axis and button changes become joypad packets. Only the first controller found is
// read. Start, rescan and stop are called on the user-interface thread.
class QVJoyPadReader {
 public:
  using Enumerator = std::function<std::vector<SJoyPadCandidate>()>;
  using Registrar = std::function<int32_t(const SQVJoyPadDeviceInformation&)>;
  using Sender = std::function<void(const SQVJoyPadPacket&)>;

  QVJoyPadReader(Enumerator enumerator, Registrar registrar, Sender sender, SJoyPadReaderPacing pacing = {});
  ~QVJoyPadReader();

  void Start();
  void RequestRescan();
  void Stop();

  // Counters the tests watch the worker by.
  int32_t GetEnumerationCount() const { return m_enumerations.load(); }
  int32_t GetIdleRoundCount() const { return m_idleRounds.load(); }
  size_t GetDeviceCount() const;

  // Reads what the descriptor holds now into the packet, handing every change to send.
  // False when the device is gone (end of file, or ENODEV).
  static bool ReadEvents(int fd, const SJoyPadCapabilities& capabilities, SQVJoyPadPacket& packet,
                         const Sender& send);

 private:
  struct SDevice {
    int32_t id = 0;
    std::string identity;
    int fd = -1;
    SJoyPadCapabilities capabilities;
    SQVJoyPadPacket packet;
  };

  void Run();
  void EnumerateDevices();
  void PollDevices();
  // Sleeps unless stopped or a rescan is requested meanwhile.
  void Pause(std::chrono::milliseconds time);
  void CloseDevices();

  Enumerator m_enumerator;
  Registrar m_registrar;
  Sender m_sender;
  SJoyPadReaderPacing m_pacing;
  std::thread m_worker;
  std::atomic<bool> m_running{false};
  std::atomic<bool> m_rescan{false};
  std::atomic<int32_t> m_enumerations{0};
  std::atomic<int32_t> m_idleRounds{0};
  mutable std::mutex m_mutex;  // the device list, and the wake-ups of Pause
  std::condition_variable m_wake;
  std::vector<SDevice> m_devices;
};

// The name the hand controller is registered under.
inline constexpr const char* kHandControllerName = "Tapdeck Controller";

}  // namespace Quivane::Legacy
