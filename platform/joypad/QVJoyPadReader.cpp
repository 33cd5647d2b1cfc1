#include "platform/joypad/QVJoyPadReader.h"

#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace Quivane::Legacy {
namespace {

constexpr size_t kMaxButtons = 16;

// The packet's axis for an absolute axis code; null for the others.
uint16_t* AxisOf(SQVJoyPadPacket& packet, uint16_t code, int& index) {
  switch (code) {
    case ABS_X:
      index = 0;
      return &packet.stick1X;
    case ABS_Y:
      index = 1;
      return &packet.stick1Y;
    case ABS_Z:
      index = 2;
      return &packet.stick2X;
    case ABS_RZ:
      index = 3;
      return &packet.stick2Y;
    default:
      return nullptr;
  }
}

uint16_t Scale(int32_t value, const SJoyPadCapabilities::SRange& range) {
  if (range.maximum <= range.minimum) return 0x7FFF;
  const int64_t clamped = std::clamp(value, range.minimum, range.maximum);
  return static_cast<uint16_t>((clamped - range.minimum) * 65535 / (int64_t{range.maximum} - range.minimum));
}

}  // namespace

QVJoyPadReader::QVJoyPadReader(Enumerator enumerator, Registrar registrar, Sender sender,
                               SJoyPadReaderPacing pacing)
    : m_enumerator(std::move(enumerator)),
      m_registrar(std::move(registrar)),
      m_sender(std::move(sender)),
      m_pacing(pacing) {}

QVJoyPadReader::~QVJoyPadReader() { Stop(); }

void QVJoyPadReader::Start() {
  if (m_worker.joinable()) return;
  m_running = true;
  m_rescan = true;
  m_worker = std::thread([this] { Run(); });
}

void QVJoyPadReader::RequestRescan() {
  m_rescan = true;
  std::lock_guard lock(m_mutex);
  m_wake.notify_all();
}

void QVJoyPadReader::Stop() {
  {
    std::lock_guard lock(m_mutex);
    m_running = false;
    m_wake.notify_all();
  }
  if (m_worker.joinable()) m_worker.join();
  CloseDevices();
}

size_t QVJoyPadReader::GetDeviceCount() const {
  std::lock_guard lock(m_mutex);
  return m_devices.size();
}

void QVJoyPadReader::Run() {
  while (m_running) {
    if (m_rescan) {
      Pause(m_pacing.rescanDelay);
      EnumerateDevices();
      m_rescan = false;
    }
    bool idle;
    {
      std::lock_guard lock(m_mutex);
      idle = m_devices.empty();
    }
    if (idle) {
      ++m_idleRounds;
      Pause(m_pacing.idleRound);
      continue;
    }
    PollDevices();
  }
}

void QVJoyPadReader::Pause(std::chrono::milliseconds time) {
  std::unique_lock lock(m_mutex);
  m_wake.wait_for(lock, time, [this] { return !m_running; });
}

void QVJoyPadReader::EnumerateDevices() {
  {
    std::lock_guard lock(m_mutex);
    if (!m_devices.empty()) return;
  }
  ++m_enumerations;
  std::vector<SJoyPadCandidate> found = m_enumerator();
  std::vector<SDevice> devices;
  for (SJoyPadCandidate& candidate : found) {
    const bool known = std::any_of(devices.begin(), devices.end(),
                                   [&](const SDevice& d) { return d.identity == candidate.identity; });
    if (known) {
      if (candidate.fd >= 0) close(candidate.fd);
      continue;
    }
    SQVJoyPadDeviceInformation information;
    information.kind = 1;
    information.name = QVString(kHandControllerName);
    SDevice device;
    device.id = m_registrar(information);
    device.identity = candidate.identity;
    device.capabilities = candidate.capabilities;
    device.packet.deviceId = device.id;
    // Only the first controller is read.
    if (devices.empty()) {
      device.fd = candidate.fd;
      // Reads drain what is there and must not wait for more.
      if (device.fd >= 0) fcntl(device.fd, F_SETFL, fcntl(device.fd, F_GETFL) | O_NONBLOCK);
    } else if (candidate.fd >= 0) {
      close(candidate.fd);
    }
    devices.push_back(std::move(device));
  }
  std::lock_guard lock(m_mutex);
  m_devices = std::move(devices);
}

void QVJoyPadReader::PollDevices() {
  const auto end = std::chrono::steady_clock::now() + m_pacing.pollWindow;
  while (m_running && !m_rescan && std::chrono::steady_clock::now() < end) {
    std::unique_lock lock(m_mutex);
    auto device =
        std::find_if(m_devices.begin(), m_devices.end(), [](const SDevice& d) { return d.fd >= 0; });
    if (device == m_devices.end()) {
      // Nothing to wait on: the window passes asleep.
      m_wake.wait_until(lock, end, [this] { return !m_running || m_rescan; });
      return;
    }
    const int fd = device->fd;
    lock.unlock();
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(m_pacing.pollWait.count()));
    if (ready <= 0) continue;
    lock.lock();
    if (!ReadEvents(fd, device->capabilities, device->packet, m_sender)) {
      // An unplugged controller leaves the list, so the next rescan finds it again.
      close(device->fd);
      m_devices.erase(device);
    }
  }
}

bool QVJoyPadReader::ReadEvents(int fd, const SJoyPadCapabilities& capabilities, SQVJoyPadPacket& packet,
                                const Sender& send) {
  for (;;) {
    input_event event{};
    const ssize_t got = read(fd, &event, sizeof(event));
    if (got == 0) return false;
    if (got < 0) return errno != ENODEV;
    if (static_cast<size_t>(got) < sizeof(event)) return true;  // a torn record is dropped
    if (event.type == EV_SYN || event.type == EV_MSC) continue;
    if (event.type == EV_ABS) {
      int index = 0;
      uint16_t* axis = AxisOf(packet, event.code, index);
      if (axis == nullptr) return true;  // a hat or another axis: the rest waits for the next read
      *axis = Scale(event.value, capabilities.axes[index]);
    } else if (event.type == EV_KEY) {
      const auto& codes = capabilities.buttons;
      const auto at = std::find(codes.begin(), codes.end(), event.code);
      const auto bit = static_cast<size_t>(at - codes.begin());
      if (at == codes.end() || bit >= kMaxButtons) return true;
      if (event.value != 0) {
        packet.buttons |= 1u << bit;
      } else {
        packet.buttons &= ~(1u << bit);
      }
    } else {
      return true;
    }
    packet.time = static_cast<int64_t>(event.time.tv_sec) * 1000 + event.time.tv_usec / 1000;
    send(packet);
  }
}

void QVJoyPadReader::CloseDevices() {
  std::lock_guard lock(m_mutex);
  for (SDevice& d : m_devices)
    if (d.fd >= 0) close(d.fd);
  m_devices.clear();
}

}  // namespace Quivane::Legacy
