#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/QVCriticalSection.h"
#include "foundation/QVData.h"
#include "foundation/QVNamedIdentifier.h"
#include "foundation/QVString.h"

namespace Quivane {

// The data item that tells a drop target whether a drag started in its own process.
extern QVNamedIdentifier ProcessStampDataFormat;
constexpr const char* kProcessStampFormatName = "ED900B9E-8233-4187-A8D1-6E31ADC2CDED";

// The custom data formats of drag-and-drop and clipboard payloads: every format id has
// one name and every name one id (letter case ignored), and each is registered with the
// window layer so that payloads can cross windows and processes. One per process.
class DataFormatRegistry {
 public:
  // Checks and adds a format (QVException 2 for id 0, an empty name, or a conflict with an
  // earlier entry, leaving the registry unchanged); the same pair again is harmless.
  void Register(int32_t formatId, const QVString& name);
  bool Contains(int32_t formatId) const;

 private:
  struct SEntry {
    int32_t formatId;
    std::shared_ptr<const QVString> name;
  };
  // False when the pair is already registered; throws for a conflict.
  bool CheckNew(int32_t formatId, const QVString& name) const;

  std::vector<SEntry> m_entries;
  QVCriticalSection m_lock;
};

// Creates the registry and the window layer's format table; a second call does nothing.
void CreateDataFormatRegistry();
void DestroyDataFormatRegistry();
// QVException 1 while there is none.
DataFormatRegistry& GetDataFormatRegistry();

void RegisterDataFormat(int32_t formatId, const QVString& name);
// Meant for use after start-up: no lock is taken.
int IsRegisteredDataFormat(int32_t formatId);
int IsBuiltInDataFormat(int32_t formatId);

// Exactly 4 bytes: the process id, most significant byte first.
void MakeProcessStamp(QVData& out);

}  // namespace Quivane
