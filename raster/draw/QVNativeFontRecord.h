#pragma once

namespace Quivane {

// One font made by the native font service: whatever the service needs to measure and
// rasterise with it. Destroying the record releases the native resources; only the
// service that made a record knows its real type.
class QVNativeFontRecord {
 public:
  QVNativeFontRecord() = default;
  QVNativeFontRecord(const QVNativeFontRecord&) = delete;
  QVNativeFontRecord& operator=(const QVNativeFontRecord&) = delete;
  virtual ~QVNativeFontRecord() = default;
};

}  // namespace Quivane
