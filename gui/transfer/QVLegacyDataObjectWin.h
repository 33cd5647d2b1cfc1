#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "appcore/input/QVDropDataSource.h"
#include "platform/api/SFormatEtc.h"
#include "platform/api/SNativeFormData.h"

namespace Quivane {
class QVFreeFormData;
}

namespace Quivane::Legacy {

class QVLegacyEnumFORMATETCWin;

// The data of a drag the program runs: the dragged items and the kinds it can still make on
// request. Other programs read it per clipboard format; the program's own windows read it
// per kind, objects of the application included. Every call starts from the items and
// promises anew, so data rendered for one call is dropped by the next.
class QVLegacyDataObjectWin : public QVDropDataSource {
 public:
  using Item = std::shared_ptr<QVFreeFormData>;
  using Provider = std::function<Item(uint32_t kind)>;

  void Initialize(std::vector<Item> items, std::vector<int32_t> promisedKinds, Provider provider);

  // The program's side.
  int32_t HasKind(int32_t kind);
  void GetKinds(std::vector<int32_t>& kinds);
  // The item of the kind, made by the provider when it is promised; empty when none.
  Item GetItem(int32_t kind);

  // The system's side: per clipboard format.
  QVResult QueryGetData(const SFormatEtc* format);
  // The block of the format, the caller's own; a format that cannot be made is refused.
  QVResult GetData(const SFormatEtc* format, SNativeFormData* medium);
  QVResult EnumFormatEtc(uint32_t direction, QVLegacyEnumFORMATETCWin** out);

  // What a drop target of this program reads while the drag runs.
  bool HasFormat(int32_t formatId) const override;
  void GetFormats(std::vector<int32_t>& out) const override;
  // Raw items give their bytes, text, paths and images their clipboard block.
  void GetData(int32_t formatId, QVData& out) const override;
  void GetFileList(std::vector<QVString>& out) const override;
  std::shared_ptr<QVFreeFormData> GetPayload(int32_t formatId) const override;

 private:
  struct SEntry {
    SFormatEtc format;
    std::shared_ptr<const QVData> block;
    Item item;
    int32_t promisedKind = 0;
  };

  void RebuildEntries();
  void AddEntries(const Item& item, int32_t kind);
  SEntry* FindEntry(const SFormatEtc& format);
  // Stores a provider's item in every entry that promises its kind.
  Item Fulfil(int32_t kind);
  std::shared_ptr<const QVData> Render(const SEntry& entry) const;

  std::vector<Item> m_items;
  std::vector<int32_t> m_promised;
  Provider m_provider;
  std::vector<SEntry> m_entries;
  int32_t m_uninitialised = 1;
};

}  // namespace Quivane::Legacy
