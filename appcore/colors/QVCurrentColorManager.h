#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "appcore/QVEventSender.h"
#include "appcore/QVEventSignal.h"
#include "color/QVColorSaver.h"
#include "foundation/QVNamedIdentifier.h"
#include "foundation/QVString.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"

namespace Quivane {

class QVColorManagement;
class QVColorManagementInfoset;

// Events of the current-colour manager, raised on its own sender.
extern QVNamedIdentifier CurrentColorChanged;     // current colour or opacity changed
extern QVNamedIdentifier SlotColorsChanged;       // a slot set directly, backup taken or restored
extern QVNamedIdentifier CurrentSlotChanged;      // the slot switched, the colour stayed equal
extern QVNamedIdentifier ColorManagementChanged;  // new colour-management settings
extern QVNamedIdentifier ColorPickFinished;       // the colour picker ended a pick

// The process-wide drawing colours: a main (slot 0) and a sub colour (slot 1), each with
// its opacity, and a transparent state in which no slot is current (slot -1). It shares
// its colour management with every colour it holds, keeps a backup of both slots for
// temporary edits, and stores both slots in a settings section. Every operation is static
// and acts on the one instance; all but CreateInstance, DestroyInstance and Save throw
// QVException 1 without it. User-interface thread only.
class QVCurrentColorManager {
 public:
  static constexpr int32_t kTransparentSlot = -1;

  virtual ~QVCurrentColorManager() = default;

  // Later calls keep the existing instance.
  static void CreateInstance();
  static void DestroyInstance();
  static QVCurrentColorManager& GetInstance();

  // The current slot's colour; white while transparent.
  static QVColorSaver GetActiveColorSaver();
  static QVRGBColor GetCurrentColor();
  // The current slot's opacity; 0 while transparent.
  static QVChannel GetCurrentOpacity();
  // White and opacity 0 for a slot other than 0 and 1.
  static QVColorSaver GetCurrentColorSaver(int32_t slot);
  static QVChannel GetSlotOpacity(int32_t slot);
  static bool IsTransparent();
  static int32_t GetCurrentSlot();
  static int32_t GetSavedSlot();

  // Makes the colour current at full opacity; leaves the transparent state for the slot
  // that was current before it. The same colour at full opacity changes nothing.
  static void SetCurrentColorSaver(const QVColorSaver& color);
  static void SetCurrentColor(const QVRGBColor& color);
  // Sets a slot at full opacity without making it current; always raises SlotColorsChanged.
  static void SetSlotColor(const QVRGBColor& color, int32_t slot);
  static void SetCurrentSlot(int32_t slot, const QVColorSaver& color);
  static void SetTransparent();
  static void SaveSlots();
  static void RestoreSlots();

  static std::shared_ptr<QVColorManagement> GetColorManagement();
  static void SetColorManagement(std::shared_ptr<QVColorManagement> colorManagement);
  // Installs new settings made from the choices with RGB as the source.
  static void CreateColorManagement(const std::shared_ptr<const QVColorManagementInfoset>& source);

  static QVConnection ConnectEvent(const QVEventHandler& handler, int32_t eventId);
  static void NotifyAllChanged();
  static void NotifyColorPickFinished();

  // Remembers the settings folder and section, then loads both slots from them. Only a
  // stored table of exactly two rows changes the colours; opacities and the stored
  // current slot are not applied. Database and stream failures reach the caller.
  static void LoadFrom(int32_t folderId, const QVString& sectionName);
  // Stores both slots and the current slot where LoadFrom read them; nothing without an
  // instance or a location.
  static void Save();

 private:
  QVCurrentColorManager();

  void Raise(const QVNamedIdentifier& eventId);
  bool IsSlot(int32_t slot) const { return slot == 0 || slot == 1; }
  QVColorSaver ActiveColor() const;
  QVChannel ActiveOpacity() const;
  void Load();
  void Store() const;

  int32_t m_currentSlot = 0;
  int32_t m_savedSlot = 0;
  std::array<QVColorSaver, 2> m_colors;
  std::array<QVChannel, 2> m_opacities;
  std::shared_ptr<QVColorManagement> m_colorManagement;
  QVEventSender m_eventSender;
  int32_t m_settingsFolder = 0;
  QVString m_settingsSection;
  std::array<QVColorSaver, 2> m_backupColors;
  std::array<QVChannel, 2> m_backupOpacities;
  int32_t m_backupActive = 0;
};

}  // namespace Quivane
