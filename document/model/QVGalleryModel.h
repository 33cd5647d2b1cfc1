#pragma once

#include <cstdint>
#include <memory>

#include "appcore/QVModel.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVCanvas;
class QVCanvasModel;

// What a page's canvas model asks of the multi-page model that owns it. The canvas model
// holds its owner weakly and answers false or 0 once the owner is gone.
class QVGalleryModel : public QVModel {
 public:
  // A save request as the caller gives it: where to, and the caller's four values.
  struct SSaveArguments {
    QVString path;
    uint32_t values[4] = {};
  };

  // Whether the canvas is a page stored in a document of its own, which then knows its path.
  virtual bool IsPageDocument(const std::shared_ptr<QVCanvas>& canvas) = 0;
  // The location of the owner's own document; false when it has none.
  virtual bool GetDocumentLocation(QVString& path) = 0;
  virtual bool CheckDocument(const std::shared_ptr<QVCanvas>& canvas) = 0;
  // Saves the page of the model and ends with the model's NotifySaved; outcome tells how.
  virtual bool SaveDocument(const std::shared_ptr<QVCanvasModel>& model, const SSaveArguments& arguments,
                            int32_t& outcome) = 0;
  virtual bool UpdateDocumentFile() = 0;
  virtual bool ReadDocumentValue(double& value) = 0;
};

}  // namespace Quivane
