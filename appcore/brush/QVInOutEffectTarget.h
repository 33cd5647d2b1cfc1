#pragma once

#include <cstdint>
#include <map>
#include <memory>

namespace Quivane {

class QVBrushEffectorRecord;
class QVData;

// Which brush properties a stroke's fade at its start and end acts on, and down to what
// share: an ordered set of property keys, each with an enabled flag and a percentage. A
// sub-tool keeps it as a blob of big-endian 32-bit words: header length, count and entry
// length (12 each as written), then key, flag and percentage per entry in key order.
// Reads of missing keys give 0; writes to missing keys are ignored.
class QVInOutEffectTarget {
 public:
  QVInOutEffectTarget() = default;
  QVInOutEffectTarget(const QVInOutEffectTarget&) = default;
  QVInOutEffectTarget& operator=(const QVInOutEffectTarget&) = delete;
  virtual ~QVInOutEffectTarget() = default;

  // The entries become a copy of the other's.
  void Assign(const QVInOutEffectTarget& other);
  // Reads a blob, taking header and entry lengths from it, and sets the entries it holds;
  // entries absent from it stay. A blob shorter than its header, with a header or entry
  // length below 12, a negative count or entries past its end raises QVException 1 and
  // leaves the set unchanged.
  void Load(const QVData& blob);
  std::shared_ptr<QVData> Serialize() const;

  bool HasEnabledTarget() const;
  // The same keys with the same flags, and the same percentages where enabled.
  bool Equals(const QVInOutEffectTarget& other) const;
  bool HasTarget(int32_t key) const { return m_targets.count(key) != 0; }
  int32_t IsEnabled(int32_t key) const;
  void SetEnabled(int32_t key, int32_t enabled);
  int32_t GetPercent(int32_t key) const;
  void SetPercent(int32_t key, int32_t percent);
  // Adds a missing key, disabled at 0 %.
  void AddTarget(int32_t key);
  // For an enabled key: switches the effector's fade on at the percentage.
  void ApplyTo(int32_t key, QVBrushEffectorRecord& effector) const;
  // Takes the key's flag and percentage from the effector's fade, adding the key.
  void SetFromEffector(int32_t key, const QVBrushEffectorRecord& effector);

 private:
  struct SEntry {
    int32_t enabled = 0;
    int32_t percent = 0;
  };

  std::map<int32_t, SEntry> m_targets;
};

}  // namespace Quivane
