#pragma once

#include <functional>
#include <memory>

#include "appcore/QVViewInterface.h"
#include "appcore/factories/QVCreatorTable.h"
#include "appcore/factories/QVViewAttachment.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVResourceLookup;
class QVResourceRecord;

// Makes view attachments by class name for the view factory. A creator makes the
// attachment and attaches it to the view (AttachToView) before it returns it.
class QVViewAttachmentFactory {
 public:
  using Creator = std::function<std::shared_ptr<QVViewAttachment>(const std::shared_ptr<QVViewInterface>&)>;

  // The process-wide factory, as QVViewFactory's.
  static void Create();
  static void Destroy();
  static QVViewAttachmentFactory& GetInstance();

  virtual ~QVViewAttachmentFactory() = default;

  // QVException 2 for a name registered before; the first creator stays.
  void Register(const QVString& className, Creator creator) {
    m_creators.Register(className, std::move(creator));
  }
  // QVException 1 for an unregistered name.
  std::shared_ptr<QVViewAttachment> Create(const QVString& className,
                                           const std::shared_ptr<QVViewInterface>& view) const;
  // An attachment record: field 1 the class name, field 2 the attachment's own record.
  // QVException 1 when the creator makes nothing.
  std::shared_ptr<QVViewAttachment> CreateFromResource(QVResourceRecord& record,
                                                       const std::shared_ptr<QVResourceLookup>& resources,
                                                       const std::shared_ptr<QVViewInterface>& view) const;

 private:
  QVCreatorTable<Creator> m_creators;
};

}  // namespace Quivane
