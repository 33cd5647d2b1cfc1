#include "appcore/colors/QVCurrentColorManager.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "appcore/QVEvent.h"
#include "color/QVColorManagement.h"
#include "db/PreferenceSection.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "db/QVPreference.h"
#include "foundation/QVData.h"
#include "foundation/QVDataStream.h"
#include "foundation/QVException.h"
#include "foundation/QVExportStream.h"
#include "foundation/QVImportStream.h"

namespace Quivane {

QVNamedIdentifier CurrentColorChanged{"", "", 0};
QVNamedIdentifier SlotColorsChanged{"", "", 0};
QVNamedIdentifier CurrentSlotChanged{"", "", 0};
QVNamedIdentifier ColorManagementChanged{"", "", 0};
QVNamedIdentifier ColorPickFinished{"", "", 0};

namespace {

const QVString kColorTable(u"currentcolormanagercolor");
const QVString kIndexColumn(u"currentcolormanagercolorindex");
const QVString kDataColumn(u"currentcolormanagercolordata");
const QVString kCurrentTable(u"currentcolormanagercurrent");
const QVString kCurrentKey(u"currentcolormanagercurrentindex");

const QVChannel kOpaque = QVChannel::From8(255);

std::unique_ptr<QVCurrentColorManager>& Instance() {
  static std::unique_ptr<QVCurrentColorManager> instance;
  return instance;
}

QVColorSaver White() {
  QVColorSaver white;
  white.SetWhite();
  return white;
}

// The stored colour: a record count, records of a form number and that form's raw channel
// values (RGB, CMYK only when the colour has a usable CMYK form, HSV, HLS), the opacity.
QVData EncodeColor(const QVColorSaver& color, const QVChannel& opacity) {
  auto stream = std::make_shared<QVDataStream>();
  {
    QVExportStream out(stream);
    const bool withCMYK = color.HasCMYK();
    out.WriteUInt32(withCMYK ? 4 : 3);
    const QVRGBColor rgb = color.GetRGB();
    out.WriteUInt32(QVColorSaver::kFormRGB);
    for (uint32_t v : {rgb.GetRed(), rgb.GetGreen(), rgb.GetBlue()}) out.WriteUInt32(v);
    if (withCMYK) {
      const QVCMYKColor cmyk = color.GetCMYK();
      out.WriteUInt32(QVColorSaver::kFormCMYK);
      for (uint32_t v : {cmyk.GetCyan(), cmyk.GetMagenta(), cmyk.GetYellow(), cmyk.GetBlack()})
        out.WriteUInt32(v);
    }
    const QVHSVColor hsv = color.GetHSV();
    out.WriteUInt32(QVColorSaver::kFormHSV);
    for (uint32_t v : {hsv.GetHue(), hsv.GetSaturation(), hsv.GetValue()}) out.WriteUInt32(v);
    const QVHLSColor hls = color.GetHLS();
    out.WriteUInt32(QVColorSaver::kFormHLS);
    for (uint32_t v : {hls.GetHue(), hls.GetLightness(), hls.GetSaturation()}) out.WriteUInt32(v);
    out.WriteUInt32(opacity.GetRaw());
    out.Flush();
  }
  QVData bytes;
  stream->SwapData(bytes);
  return bytes;
}

// One record as a colour of that single form, linked to the colour management; false for
// a form number that carries no values.
bool DecodeRecord(QVImportStream& in, QVColorSaver& color) {
  const uint32_t form = in.ReadUInt32();
  switch (form) {
    case QVColorSaver::kFormRGB: {
      const uint32_t r = in.ReadUInt32(), g = in.ReadUInt32(), b = in.ReadUInt32();
      color.SetRGB(QVRGBColor::FromRaw(r, g, b));
      return true;
    }
    case QVColorSaver::kFormCMYK: {
      const uint32_t c = in.ReadUInt32(), m = in.ReadUInt32(), y = in.ReadUInt32(), k = in.ReadUInt32();
      color.SetCMYK(QVCMYKColor::FromRaw(c, m, y, k));
      return true;
    }
    case QVColorSaver::kFormHSV: {
      const uint32_t h = in.ReadUInt32(), s = in.ReadUInt32(), v = in.ReadUInt32();
      color.SetHSV(QVHSVColor(h, s, v));
      return true;
    }
    case QVColorSaver::kFormHLS: {
      const uint32_t h = in.ReadUInt32(), l = in.ReadUInt32(), s = in.ReadUInt32();
      color.SetHLS(QVHLSColor(h, l, s));
      return true;
    }
    default:
      return false;
  }
}

QVColorSaver DecodeColor(QVData bytes, const std::shared_ptr<QVColorManagement>& colorManagement) {
  auto stream = std::make_shared<QVDataStream>();
  stream->SwapData(bytes);
  QVImportStream in(stream);
  const uint32_t count = in.ReadUInt32();
  std::vector<QVColorSaver> forms;
  for (uint32_t i = 0; i < count; ++i) {
    QVColorSaver form;
    form.SetColorManagement(colorManagement);
    if (DecodeRecord(in, form)) forms.push_back(form);
  }
  in.ReadUInt32();  // the opacity, which loading does not apply
  QVColorSaver color;
  color.SetColorManagement(colorManagement);
  color.AssignForms(forms);
  return color;
}

}  // namespace

QVCurrentColorManager::QVCurrentColorManager() {
  m_colors[1].SetWhite();
  m_opacities = {kOpaque, kOpaque};
  m_backupColors = m_colors;
  m_backupOpacities = m_opacities;
}

void QVCurrentColorManager::CreateInstance() {
  if (!Instance()) Instance().reset(new QVCurrentColorManager());
}

void QVCurrentColorManager::DestroyInstance() { Instance().reset(); }

QVCurrentColorManager& QVCurrentColorManager::GetInstance() {
  if (!Instance()) ThrowQVException(1);
  return *Instance();
}

void QVCurrentColorManager::Raise(const QVNamedIdentifier& eventId) {
  QVEvent event(eventId.GetID());
  m_eventSender.Send(event);
}

QVColorSaver QVCurrentColorManager::ActiveColor() const {
  return m_currentSlot == kTransparentSlot ? White() : m_colors[m_currentSlot];
}

QVChannel QVCurrentColorManager::ActiveOpacity() const {
  return m_currentSlot == kTransparentSlot ? QVChannel() : m_opacities[m_currentSlot];
}

QVColorSaver QVCurrentColorManager::GetActiveColorSaver() { return GetInstance().ActiveColor(); }

QVRGBColor QVCurrentColorManager::GetCurrentColor() { return GetInstance().ActiveColor().GetRGB(); }

QVChannel QVCurrentColorManager::GetCurrentOpacity() { return GetInstance().ActiveOpacity(); }

QVColorSaver QVCurrentColorManager::GetCurrentColorSaver(int32_t slot) {
  const QVCurrentColorManager& self = GetInstance();
  return self.IsSlot(slot) ? self.m_colors[slot] : White();
}

QVChannel QVCurrentColorManager::GetSlotOpacity(int32_t slot) {
  const QVCurrentColorManager& self = GetInstance();
  return self.IsSlot(slot) ? self.m_opacities[slot] : QVChannel();
}

bool QVCurrentColorManager::IsTransparent() { return GetInstance().m_currentSlot == kTransparentSlot; }

int32_t QVCurrentColorManager::GetCurrentSlot() { return GetInstance().m_currentSlot; }

int32_t QVCurrentColorManager::GetSavedSlot() { return GetInstance().m_savedSlot; }

void QVCurrentColorManager::SetCurrentColorSaver(const QVColorSaver& color) {
  QVCurrentColorManager& self = GetInstance();
  if (self.m_currentSlot == kTransparentSlot) {
    self.m_currentSlot = self.m_savedSlot;
  } else if (color.IsEqual(self.m_colors[self.m_currentSlot]) &&
             self.m_opacities[self.m_currentSlot].IsEqual(kOpaque)) {
    return;
  }
  QVColorSaver& slot = self.m_colors[self.m_currentSlot];
  slot = color;
  slot.SetColorManagement(self.m_colorManagement);
  self.m_opacities[self.m_currentSlot] = kOpaque;
  self.Raise(CurrentColorChanged);
}

void QVCurrentColorManager::SetCurrentColor(const QVRGBColor& color) {
  QVCurrentColorManager& self = GetInstance();
  if (self.m_currentSlot == kTransparentSlot) {
    self.m_currentSlot = self.m_savedSlot;
  } else if (self.m_colors[self.m_currentSlot].GetRGB().IsEqual(color) &&
             self.m_opacities[self.m_currentSlot].IsEqual(kOpaque)) {
    return;
  }
  self.m_colors[self.m_currentSlot].SetRGB(color);
  self.m_opacities[self.m_currentSlot] = kOpaque;
  self.Raise(CurrentColorChanged);
}

void QVCurrentColorManager::SetSlotColor(const QVRGBColor& color, int32_t slot) {
  QVCurrentColorManager& self = GetInstance();
  if (!self.IsSlot(slot)) return;
  self.m_colors[slot].SetRGB(color);
  self.m_opacities[slot] = kOpaque;
  self.Raise(SlotColorsChanged);
}

void QVCurrentColorManager::SetCurrentSlot(int32_t slot, const QVColorSaver& color) {
  QVCurrentColorManager& self = GetInstance();
  if (!self.IsSlot(slot)) return;
  const int32_t previousSlot = self.m_currentSlot;
  const QVColorSaver previousColor = self.ActiveColor();
  const QVChannel previousOpacity = self.ActiveOpacity();
  self.m_currentSlot = slot;
  self.m_colors[slot] = color;
  self.m_opacities[slot] = kOpaque;
  if (!previousColor.IsEqual(self.m_colors[slot]) || !previousOpacity.IsEqual(kOpaque))
    self.Raise(CurrentColorChanged);
  else if (slot != previousSlot)
    self.Raise(CurrentSlotChanged);
}

void QVCurrentColorManager::SetTransparent() {
  QVCurrentColorManager& self = GetInstance();
  if (self.m_currentSlot == kTransparentSlot) return;
  const QVChannel previousOpacity = self.m_opacities[self.m_currentSlot];
  self.m_savedSlot = self.m_currentSlot;
  self.m_currentSlot = kTransparentSlot;
  if (previousOpacity.GetRaw() != 0) self.Raise(CurrentColorChanged);
}

void QVCurrentColorManager::SaveSlots() {
  QVCurrentColorManager& self = GetInstance();
  if (self.m_backupActive != 0) return;
  for (int slot = 0; slot < 2; ++slot) {
    if (!self.m_colors[slot].IsEqual(self.m_backupColors[slot]) ||
        !self.m_opacities[slot].IsEqual(self.m_backupOpacities[slot])) {
      self.m_backupColors[slot] = self.m_colors[slot];
      self.m_backupOpacities[slot] = self.m_opacities[slot];
    }
  }
  self.m_backupActive = 1;
  self.Raise(SlotColorsChanged);
}

void QVCurrentColorManager::RestoreSlots() {
  QVCurrentColorManager& self = GetInstance();
  if (self.m_backupActive == 0) return;
  for (int slot = 0; slot < 2; ++slot) {
    if (!self.m_backupColors[slot].IsEqual(self.m_colors[slot]) ||
        !self.m_backupOpacities[slot].IsEqual(self.m_opacities[slot])) {
      self.m_colors[slot] = self.m_backupColors[slot];
      self.m_opacities[slot] = self.m_backupOpacities[slot];
    }
  }
  self.m_backupActive = 0;
  self.Raise(SlotColorsChanged);
}

std::shared_ptr<QVColorManagement> QVCurrentColorManager::GetColorManagement() {
  return GetInstance().m_colorManagement;
}

void QVCurrentColorManager::SetColorManagement(std::shared_ptr<QVColorManagement> colorManagement) {
  QVCurrentColorManager& self = GetInstance();
  self.m_colorManagement = std::move(colorManagement);
  for (QVColorSaver& color : self.m_colors) color.SetColorManagement(self.m_colorManagement);
  self.Raise(ColorManagementChanged);
}

void QVCurrentColorManager::CreateColorManagement(
    const std::shared_ptr<const QVColorManagementInfoset>& source) {
  auto colorManagement = std::make_shared<QVColorManagement>();
  QVColorManagement::ApplyInfoset(colorManagement, source, 2);
  SetColorManagement(std::move(colorManagement));
}

QVConnection QVCurrentColorManager::ConnectEvent(const QVEventHandler& handler, int32_t eventId) {
  return GetInstance().m_eventSender.ConnectEvent(eventId, handler);
}

void QVCurrentColorManager::NotifyAllChanged() {
  QVCurrentColorManager& self = GetInstance();
  self.Raise(ColorManagementChanged);
  self.Raise(SlotColorsChanged);
}

void QVCurrentColorManager::NotifyColorPickFinished() { GetInstance().Raise(ColorPickFinished); }

void QVCurrentColorManager::LoadFrom(int32_t folderId, const QVString& sectionName) {
  QVCurrentColorManager& self = GetInstance();
  self.m_settingsFolder = folderId;
  self.m_settingsSection = sectionName;
  self.Load();
}

void QVCurrentColorManager::Save() {
  if (Instance()) Instance()->Store();
}

void QVCurrentColorManager::Load() {
  if (m_settingsFolder == 0 || m_settingsSection.GetLength() == 0) return;
  const auto prefs = OpenPrivatePreferenceSection(static_cast<uint32_t>(m_settingsFolder), m_settingsSection);
  if (!prefs->GetDatabase() || !prefs->HasTable(kColorTable)) return;
  QVDBTable table;
  prefs->CreateTable(table, kColorTable);
  std::vector<std::pair<int32_t, QVColorSaver>> rows;
  QVDBTableRow row;
  for (bool more = table.GetFirstRow(row); more; more = table.GetNextRow(row)) {
    int32_t index = 0;
    QVData data;
    row.Recv(kIndexColumn, QVDBRecvVariant(&index));
    row.Recv(kDataColumn, QVDBRecvVariant(&data));
    row.ExecuteRecv();
    row.ClearRequests();
    rows.emplace_back(index, DecodeColor(data, m_colorManagement));
  }
  table.EndRowEnumeration();
  if (rows.size() != 2) return;
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  m_colors[0] = rows[0].second;
  m_colors[1] = rows[1].second;
  Raise(CurrentColorChanged);
}

void QVCurrentColorManager::Store() const {
  if (m_settingsFolder == 0 || m_settingsSection.GetLength() == 0) return;
  const auto prefs = OpenPrivatePreferenceSection(static_cast<uint32_t>(m_settingsFolder), m_settingsSection);
  if (!prefs->GetDatabase()) return;
  QVDBTable table;
  prefs->CreateTable(table, kColorTable);
  table.DeleteRows();
  for (int32_t slot = 0; slot < 2; ++slot) {
    QVDBTableRow row;
    if (!table.InsertRow(row)) continue;
    const QVData data = EncodeColor(m_colors[slot], m_opacities[slot]);
    row.Send(kIndexColumn, QVDBVariant(slot + 1));
    row.Send(kDataColumn, QVDBVariant(data.GetBuffer(), static_cast<uint32_t>(data.GetSize())));
    row.ExecuteSend();
    row.ClearRequests();
  }
  prefs->Write(kCurrentTable, kCurrentKey, QVDBVariant(m_currentSlot));
}

}  // namespace Quivane
