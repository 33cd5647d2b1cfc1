#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

#include "appcore/input/SQVDigitizerPacket.h"
#include "platform/api/QVLegacyDigitizerContextWin.h"
#include "platform/pen/QVInkEventSource.h"
#include "platform/pen/QVLegacyInkEvents.h"

namespace Quivane::Legacy {

// The pen back end over an ink platform: its events arrive on the platform's thread, are
// queued as records and reach the pen sink on the user-interface thread when it delivers
// them. Only position, pressure and the eraser end come from the platform.
class QVLegacyTabletPCWin : public QVLegacyDigitizerContextWin {
 public:
  // wake: called on the platform's thread after a record was queued, to have the
  // user-interface thread call DeliverPending.
  QVLegacyTabletPCWin(QVInkEventSource* source, std::function<void()> wake);
  ~QVLegacyTabletPCWin() override;

  int32_t Open() override;
  int32_t Close() override;
  int32_t Reopen() override;
  // Ink collection follows the active window by itself; nothing to do.
  int32_t SetActive(int32_t) override { return 0; }

  // User-interface thread: hands the queued records to the pen sink in order.
  void DeliverPending();

  QVLegacyInkEvents& GetEvents() { return m_events; }
  static SQVDigitizerPacket ConvertPacket(const STabletPCPacket& packet);

 private:
  void Queue(int32_t kind, const STabletPCPacket& packet);
  static void HandOver(int32_t kind, const STabletPCPacket& packet);

  QVInkEventSource* m_source;
  std::function<void()> m_wake;
  QVLegacyInkEvents m_events;
  bool m_connected = false;
  std::mutex m_mutex;
  std::deque<std::pair<int32_t, STabletPCPacket>> m_pending;
};

}  // namespace Quivane::Legacy
