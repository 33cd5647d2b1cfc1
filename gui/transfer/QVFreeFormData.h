#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/QVData.h"
#include "foundation/QVString.h"
#include "gui/transfer/QVFixedFormDataImageInfo.h"

namespace Quivane {

class QVFixedFormData;
class QVVOffscreen;

struct SInternalFreeFormDataString {
  std::shared_ptr<QVString> text;
};
struct SInternalFreeFormDataFilePath {
  std::shared_ptr<std::vector<std::shared_ptr<QVString>>> paths;
};
struct SInternalFreeFormDataImage {
  std::shared_ptr<QVVOffscreen> image;
  QVFixedFormDataImageInfo info;
};
struct SInternalFreeFormDataData {
  std::shared_ptr<QVData> data;
};

// A typed payload moved by drag and drop, the clipboard and data requests: a kind (the
// number of a transfer kind identifier) and a value. Text, file paths and images have kinds
// of their own and can leave the program; any other kind carries either raw bytes, which
// can leave it too, or an object of the application that only this program understands.
class QVFreeFormData {
 public:
  using FilePathList = std::vector<std::shared_ptr<QVString>>;

  explicit QVFreeFormData(const std::shared_ptr<QVString>& text);
  explicit QVFreeFormData(const std::shared_ptr<FilePathList>& paths);
  QVFreeFormData(const std::shared_ptr<QVVOffscreen>& image, const QVFixedFormDataImageInfo& info);
  // Raw bytes; QVException 2 for a reserved kind.
  QVFreeFormData(int32_t kind, const std::shared_ptr<QVData>& data);
  // An object of the application; QVException 2 for a reserved kind.
  template <class T>
  QVFreeFormData(int32_t kind, const std::shared_ptr<T>& object) {
    std::any payload = object;
    SetData(kind, payload, true);
  }
  QVFreeFormData(const QVFreeFormData&) = default;
  QVFreeFormData& operator=(const QVFreeFormData&) = default;
  virtual ~QVFreeFormData();

  int32_t GetKind() const { return m_kind; }
  bool HasRawData() const { return m_rawData != 0; }

  // Stores kind and swaps payload in, so the caller's holder gets the old one. With check
  // set a reserved kind throws QVException 2 and changes nothing.
  void SetData(int32_t kind, std::any& payload, bool check);
  void Clear();

  static bool IsReservedKind(int32_t kind);
  bool IsExportable() const;

  // Each answers false and leaves its output unchanged when the item holds no such value.
  bool GetString(QVString& out) const;
  bool GetFilePaths(FilePathList& out) const;
  bool GetImage(std::shared_ptr<QVVOffscreen>& image, QVFixedFormDataImageInfo& info) const;
  bool GetData(QVData& out) const;
  // The form other programs read: text, the path list, the image, or the raw bytes under
  // their kind; empty for an object of the application or a payload that is missing.
  std::shared_ptr<QVFixedFormData> ToFixedFormData() const;
  template <class T>
  bool GetObject(std::shared_ptr<T>& out) const {
    if (IsExportable()) return false;
    const auto* object = std::any_cast<std::shared_ptr<T>>(&m_payload);
    if (object == nullptr || !*object) return false;
    out = *object;
    return true;
  }

 private:
  template <class Record>
  const Record* Find(bool kindMatches) const {
    return kindMatches ? std::any_cast<Record>(&m_payload) : nullptr;
  }

  int32_t m_kind = 0;
  int32_t m_rawData = 0;
  std::any m_payload;
};

}  // namespace Quivane
