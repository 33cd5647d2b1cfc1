#include "appcore/brush/QVInOutEffectTarget.h"

#include "appcore/brush/QVBrushEffectorRecord.h"
#include "foundation/QVData.h"
#include "foundation/QVDataStream.h"
#include "foundation/QVException.h"
#include "foundation/QVExportStream.h"
#include "foundation/QVImportStream.h"

namespace Quivane {

namespace {

constexpr int32_t kWordLength = 4;
// The least header and entry a blob may declare: three words each.
constexpr int32_t kRecordLength = 12;
constexpr float kPercentOfShare = 100.0F;
constexpr float kShareOfPercent = 0.01F;
constexpr float kRounding = 0.50000001F;

int32_t RoundHalfAway(float value) {
  return static_cast<int32_t>(value < 0.0F ? value - kRounding : value + kRounding);
}

}  // namespace

void QVInOutEffectTarget::Assign(const QVInOutEffectTarget& other) {
  if (&other != this) m_targets = other.m_targets;
}

void QVInOutEffectTarget::Load(const QVData& blob) {
  const int64_t size = blob.GetSize();
  if (size < kRecordLength) ThrowQVException(1);
  auto stream = std::make_shared<QVDataStream>();
  stream->Write(blob.GetBuffer(), blob.GetSize());
  stream->Seek(0);
  QVImportStream in(stream);
  const int64_t header = static_cast<int32_t>(in.ReadUInt32());
  const int64_t count = static_cast<int32_t>(in.ReadUInt32());
  const int64_t entry = static_cast<int32_t>(in.ReadUInt32());
  if (header < kRecordLength || entry < kRecordLength || count < 0 || header + count * entry > size)
    ThrowQVException(1);
  std::map<int32_t, SEntry> read;
  for (int64_t i = 0; i < count; ++i) {
    in.SetPosition(header + i * entry);
    const auto key = static_cast<int32_t>(in.ReadUInt32());
    SEntry& target = read[key];
    target.enabled = static_cast<int32_t>(in.ReadUInt32());
    target.percent = static_cast<int32_t>(in.ReadUInt32());
  }
  for (const auto& [key, target] : read) m_targets[key] = target;
}

std::shared_ptr<QVData> QVInOutEffectTarget::Serialize() const {
  auto stream = std::make_shared<QVDataStream>();
  {
    QVExportStream out(stream);
    const int64_t start = out.GetPosition();
    out.WriteInt32(0);
    out.WriteInt32(static_cast<int32_t>(m_targets.size()));
    out.WriteInt32(kRecordLength);
    const int64_t headerEnd = out.GetPosition();
    // The header's length goes over the placeholder once it is known.
    out.SetPosition(start);
    out.WriteInt32(static_cast<int32_t>(headerEnd - start));
    out.SetPosition(headerEnd);
    for (const auto& [key, target] : m_targets) {
      out.WriteInt32(key);
      out.WriteInt32(target.enabled);
      out.WriteInt32(target.percent);
    }
    out.Flush();
  }
  return std::make_shared<QVData>(stream->GetBuffer(), static_cast<int32_t>(stream->GetLength()));
}

bool QVInOutEffectTarget::HasEnabledTarget() const {
  for (const auto& [key, target] : m_targets)
    if (target.enabled != 0) return true;
  return false;
}

bool QVInOutEffectTarget::Equals(const QVInOutEffectTarget& other) const {
  if (m_targets.size() != other.m_targets.size()) return false;
  for (auto mine = m_targets.begin(), theirs = other.m_targets.begin(); mine != m_targets.end();
       ++mine, ++theirs) {
    if (mine->first != theirs->first || mine->second.enabled != theirs->second.enabled) return false;
    if (mine->second.enabled != 0 && mine->second.percent != theirs->second.percent) return false;
  }
  return true;
}

int32_t QVInOutEffectTarget::IsEnabled(int32_t key) const {
  const auto found = m_targets.find(key);
  return found != m_targets.end() ? found->second.enabled : 0;
}

void QVInOutEffectTarget::SetEnabled(int32_t key, int32_t enabled) {
  if (const auto found = m_targets.find(key); found != m_targets.end()) found->second.enabled = enabled;
}

int32_t QVInOutEffectTarget::GetPercent(int32_t key) const {
  const auto found = m_targets.find(key);
  return found != m_targets.end() ? found->second.percent : 0;
}

void QVInOutEffectTarget::SetPercent(int32_t key, int32_t percent) {
  if (const auto found = m_targets.find(key); found != m_targets.end()) found->second.percent = percent;
}

void QVInOutEffectTarget::AddTarget(int32_t key) { m_targets.try_emplace(key); }

void QVInOutEffectTarget::ApplyTo(int32_t key, QVBrushEffectorRecord& effector) const {
  const auto found = m_targets.find(key);
  if (found == m_targets.end() || found->second.enabled == 0) return;
  effector.SetFade(static_cast<float>(found->second.percent) * kShareOfPercent);
}

void QVInOutEffectTarget::SetFromEffector(int32_t key, const QVBrushEffectorRecord& effector) {
  SEntry& target = m_targets[key];
  if ((effector.GetFlags() & QVBrushEffectorRecord::kFadeFlag) == 0) {
    target = SEntry{};
    return;
  }
  target.enabled = 1;
  target.percent = RoundHalfAway(effector.GetFadeValue() * kPercentOfShare);
}

}  // namespace Quivane
