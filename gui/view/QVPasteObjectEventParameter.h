#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

class QVEvent;
class QVModel;
class QVVectorObject;

// Objects were pasted into a layer; the current tool selects them.
extern const QVNamedIdentifier PasteObjectEvent;
extern const QVNamedIdentifier PasteObjectEventParameterKey;

// What a paste put into a canvas: objects, a single value, or a list of (kind number,
// position) pairs naming rulers, with the model the paste went into.
class QVPasteObjectEventParameter {
 public:
  // Vector objects belong to their layer's manager; the list only names them.
  using ObjectList = std::vector<QVVectorObject*>;
  // (kind number, position in its manager's list) of each pasted ruler.
  using PositionList = std::vector<std::pair<int32_t, int32_t>>;

  // Kind codes: the pasted objects' kind (10 vector objects, 11 comic frames, 12 balloons,
  // 50 rulers), a value, a list, and a list whose first entry names a perspective ruler.
  enum : int32_t { kVectorObjects = 10, kValue = 20, kList = 51, kPerspectiveList = 52 };

  struct SPasteObjectEventParameter {
    std::shared_ptr<QVModel> target;
    int32_t kindCode = 0;
    int32_t value = 0;
    std::shared_ptr<ObjectList> objects;
    std::shared_ptr<PositionList> list;
  };

  // Always of the paste kind.
  QVPasteObjectEventParameter();
  // The stored record when the event is a paste event; else the defaults.
  explicit QVPasteObjectEventParameter(const QVEvent& event);
  QVPasteObjectEventParameter(const QVPasteObjectEventParameter&) = default;
  QVPasteObjectEventParameter& operator=(const QVPasteObjectEventParameter&) = default;
  virtual ~QVPasteObjectEventParameter();

  void ReadFromEvent(const QVEvent& event);
  // Sets the event's kind to the paste kind and stores the record.
  void WriteToEvent(QVEvent& event) const;

  int32_t GetEventID() const;
  const SPasteObjectEventParameter& GetRecord() const { return m_record; }
  std::shared_ptr<QVModel> GetTarget() const { return m_record.target; }
  int32_t GetKindCode() const { return m_record.kindCode; }
  int32_t GetValue() const { return m_record.value; }
  std::shared_ptr<ObjectList> GetObjects() const { return m_record.objects; }
  std::shared_ptr<PositionList> GetList() const { return m_record.list; }

 private:
  SPasteObjectEventParameter m_record;
};

// Each fills the event with a fresh paste record: the target and the fields named.
void WritePasteObjectEvent(QVEvent& event, const std::shared_ptr<QVModel>& target, int32_t kindCode,
                           const std::shared_ptr<QVPasteObjectEventParameter::ObjectList>& objects);
// Kind code 52 when the first pair names a perspective ruler, else 51.
void WritePasteObjectListEvent(QVEvent& event, const std::shared_ptr<QVModel>& target,
                               const std::shared_ptr<QVPasteObjectEventParameter::PositionList>& list);
void WritePasteObjectValueEvent(QVEvent& event, const std::shared_ptr<QVModel>& target, int32_t value);

}  // namespace Quivane
