#pragma once

#include <functional>
#include <memory>

#include "appcore/QVViewInterface.h"
#include "appcore/factories/QVCreatorTable.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVResourceLookup;
class QVResourceRecord;

// Makes views by class name: the views layouts describe. Each view class registers its
// creator under its class name.
class QVViewFactory {
 public:
  using Creator = std::function<std::shared_ptr<QVViewInterface>()>;

  // The process-wide factory: Create makes a new one, replacing any other; Destroy deletes
  // it; GetInstance raises QVException 1 when there is none.
  static void Create();
  static void Destroy();
  static QVViewFactory& GetInstance();

  virtual ~QVViewFactory() = default;

  // QVException 2 for a name registered before; the first creator stays.
  void Register(const QVString& className, Creator creator) {
    m_creators.Register(className, std::move(creator));
  }
  // What the class's creator makes; QVException 1 for an unregistered name.
  std::shared_ptr<QVViewInterface> Create(const QVString& className) const;
  // A view layout record: field 1 the class name, field 2 the view's own record, field 3
  // the number of attachments and field 4 the list of their records (field 1 to that
  // number). The attachments live on in the view's attachment list. QVException 1 when
  // the creator makes nothing.
  std::shared_ptr<QVViewInterface> CreateFromResource(
      QVResourceRecord& record, const std::shared_ptr<QVResourceLookup>& resources) const;

 private:
  QVCreatorTable<Creator> m_creators;
};

}  // namespace Quivane
