#pragma once

#include <functional>
#include <memory>

#include "appcore/QVWindowInterface.h"
#include "appcore/factories/QVCreatorTable.h"
#include "appcore/factories/QVWindowAttachment.h"
#include "foundation/QVString.h"

namespace Quivane {

// Makes window attachments by class name. A creator makes the attachment and attaches it
// to the window (AttachToWindow) before it returns it.
class QVWindowAttachmentFactory {
 public:
  using Creator =
      std::function<std::shared_ptr<QVWindowAttachment>(const std::shared_ptr<QVWindowInterface>&)>;

  // The process-wide factory, as QVViewFactory's.
  static void Create();
  static void Destroy();
  static QVWindowAttachmentFactory& GetInstance();

  virtual ~QVWindowAttachmentFactory() = default;

  // QVException 2 for a name registered before; the first creator stays.
  void Register(const QVString& className, Creator creator) {
    m_creators.Register(className, std::move(creator));
  }
  // QVException 1 for an unregistered name.
  std::shared_ptr<QVWindowAttachment> Create(const QVString& className,
                                             const std::shared_ptr<QVWindowInterface>& window) const;

 private:
  QVCreatorTable<Creator> m_creators;
};

}  // namespace Quivane
