#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "appcore/SRect.h"
#include "appcore/input/SQVDigitizerPacket.h"
#include "appcore/input/TabletInputState.h"
#include "platform/api/QVLegacyDigitizerContextWin.h"
#include "platform/api/QVWindowBackEnd.h"
#include "platform/pen/QVPenDeviceSource.h"

namespace Quivane::Legacy {

// The tablet packet every pen device event is first written into, in the driver-neutral
// units the conversion below expects: orientation in tenths of a degree.
struct SWinTabPacket {
  uint32_t pkTime = 0;
  uint32_t pkCursor = 0;  // remainder 3: 0 puck, 1 pen tip, 2 eraser
  uint32_t pkButtons = 0;
  int32_t pkX = 0;
  int32_t pkY = 0;
  uint32_t pkNormalPressure = 0;
  int32_t orAzimuth = 0;
  int32_t orAltitude = 0;
  int32_t orTwist = 0;
};
static_assert(sizeof(SWinTabPacket) == 36);

constexpr int32_t kVendorUnknown = 0;
constexpr int32_t kVendorWacom = 1;
constexpr int32_t kVendorWaltop = 2;

// One opened pen device with the bounds its packets are converted with.
struct WinTabContextRecord {
  int32_t deviceId = 0;
  std::string name;  // "WinTabContext_<n>"
  int32_t vendorKind = kVendorUnknown;
  uint32_t cursor = 1;  // the cursor number its packets carry: 1 pen, 2 eraser
  int32_t pressureMaximum = 0;
  int32_t pressureMinimum = 0;
  int32_t azimuthMaximum = 0;
  int32_t azimuthMinimum = 0;
  int32_t altitudeMaximum = 0;
  int32_t altitudeMinimum = 0;
  int32_t twistMaximum = 0;
  int32_t twistMinimum = 0;
  double wheelMinimum = 0.0;  // the range the twist is scaled from
  double wheelMaximum = 0.0;
  SRect tablet;         // device units
  SRect screen;         // screen pixels
  bool mapped = false;  // the area settings map the tablet; else the system's pointer position
};

// The pen back end over the X input extension: one context per pressure-reporting device (at
// most ten), every device event written into a tablet packet, converted to screen space and
// handed to the pen sink. Used on the user-interface thread only.
class QVLegacyWinTabWin : public QVLegacyDigitizerContextWin {
 public:
  static constexpr int32_t kMaxContexts = 10;

  explicit QVLegacyWinTabWin(QVPenDeviceSource* source);
  ~QVLegacyWinTabWin() override;

  // The one instance, made over the installed device source on first use.
  static QVLegacyWinTabWin* GetInstance();
  static void DestroyInstance();
  // The source the next instance reads; null leaves the program without pen input.
  static void SetDeviceSource(QVPenDeviceSource* source);
  static QVPenDeviceSource* GetDeviceSource();

  int32_t Open() override;
  int32_t Close() override;
  int32_t Reopen() override;
  int32_t SetActive(int32_t active) override;

  // One event of a selected device.
  void HandleDeviceRecord(const SPenDeviceRecord& record);

  const std::vector<WinTabContextRecord>& GetContexts() const { return m_contexts; }
  int32_t IsInProximity() const { return m_inProximity; }

  static int32_t DetectVendor(const std::string& deviceName);
  static SWinTabPacket BuildPacket(const SPenDeviceRecord& record, const WinTabContextRecord& context);
  // pointerX/Y: the system's pointer position, used in mouse mode and without area mapping.
  static SQVDigitizerPacket ConvertPacket(const SWinTabPacket& packet, const WinTabContextRecord& context,
                                          double pointerX, double pointerY);
  // The screen and tablet rectangles of the area settings; tablet comes in as the device's
  // whole area.
  static void ComputeMapping(const STabletAreaSettings& settings, const std::vector<SMonitor>& monitors,
                             SRect& screen, SRect& tablet);

 private:
  void OpenContexts();
  void CloseContexts();
  WinTabContextRecord MakeContext(const SPenDevice& device, int32_t number) const;
  void HandOver(int32_t kind, const SQVDigitizerPacket& packet);

  QVPenDeviceSource* m_source;
  std::vector<WinTabContextRecord> m_contexts;
  int32_t m_inProximity = 0;
};

}  // namespace Quivane::Legacy
