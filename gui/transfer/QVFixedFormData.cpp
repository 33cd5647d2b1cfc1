#include "gui/transfer/QVFixedFormData.h"

#include "platform/posix/BitmapFormData.h"
#include "platform/posix/TransferFormatTable.h"

namespace Quivane {

QVFixedFormData::QVFixedFormData(const QVString& text) : m_item(MakeUnicodeTextFormData(text)) {}

QVFixedFormData::QVFixedFormData(const std::vector<std::shared_ptr<QVString>>& paths)
    : m_item(MakeFileListFormData(paths)) {}

QVFixedFormData::QVFixedFormData(const QVVOffscreen& image, const QVFixedFormDataImageInfo&)
    : m_item(MakeBitmapFormData(image, kClipboardBitmap)) {}

QVFixedFormData::QVFixedFormData(int32_t kind, const QVData& data)
    : m_item(MakePrivateFormData(kind, data)) {}

QVFixedFormData::~QVFixedFormData() = default;

}  // namespace Quivane
