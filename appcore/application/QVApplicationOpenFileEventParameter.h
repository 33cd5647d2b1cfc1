#pragma once

#include <cstdint>

#include "appcore/application/QVApplicationStartEventParameter.h"

namespace Quivane {

// What the open-file event carries: the paths handed to a running instance or dropped on
// a window.
class QVApplicationOpenFileEventParameter {
 public:
  struct SApplicationOpenFileEventParameter {
    std::shared_ptr<const QVSharedStringList> paths;
  };

  // The kind is kept only when it is the open-file event's.
  explicit QVApplicationOpenFileEventParameter(int32_t eventKind = 0);
  explicit QVApplicationOpenFileEventParameter(const QVEvent& event);
  virtual ~QVApplicationOpenFileEventParameter() = default;

  void ReadFromEvent(const QVEvent& event);
  void WriteToEvent(QVEvent& event) const;

  int32_t GetEventKind() const { return m_eventKind; }
  void SetFiles(const QVSharedStringList& paths);
  int32_t GetArgumentCount() const { return GetListCount(m_record.paths); }
  QVString GetArgument(int32_t index) const { return GetListEntry(m_record.paths, index); }

 private:
  SApplicationOpenFileEventParameter m_record;
  int32_t m_eventKind = 0;
};

}  // namespace Quivane
