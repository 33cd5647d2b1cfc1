#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "appcore/QVWindowInterface.h"
#include "appcore/factories/QVCreatorTable.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVResourceLookup;
class QVResourceRecord;

// Makes windows by class name from their four creation values (window kind, flags and two
// more the toolkit defines).
class QVWindowFactory {
 public:
  using Creator = std::function<std::shared_ptr<QVWindowInterface>(int32_t, int32_t, int32_t, int32_t)>;

  // The process-wide factory, as QVViewFactory's.
  static void Create();
  static void Destroy();
  static QVWindowFactory& GetInstance();

  virtual ~QVWindowFactory() = default;

  // QVException 2 for a name registered before; the first creator stays.
  void Register(const QVString& className, Creator creator) {
    m_creators.Register(className, std::move(creator));
  }
  // QVException 1 for an unregistered name.
  std::shared_ptr<QVWindowInterface> Create(const QVString& className, int32_t value1, int32_t value2,
                                            int32_t value3, int32_t value4) const;
  // A window layout record: field 1 the class name, field 2 a record whose fields 1 to 4
  // are the creation values, field 3 the window's own record. QVException 1 when the
  // creator makes nothing.
  std::shared_ptr<QVWindowInterface> CreateFromResource(
      QVResourceRecord& record, const std::shared_ptr<QVResourceLookup>& resources) const;

 private:
  QVCreatorTable<Creator> m_creators;
};

}  // namespace Quivane
