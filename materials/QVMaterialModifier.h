#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "foundation/QVData.h"
#include "foundation/QVString.h"

namespace Quivane {

// The record of one registered material as the material database keeps it: its identity
// (path and, for catalogue materials, the catalogue and material identifiers), its name
// and, for materials from files, the description of the file's content. Whether it is a
// catalogue material is fixed when it is made; the values of file materials read as
// absent on a catalogue material and its setters ignore them.
class QVMaterialModifier {
 public:
  static constexpr int32_t kNoId = INT32_MIN;
  using SharedText = std::shared_ptr<const QVString>;

  struct SUpdateTime {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    bool operator==(const SUpdateTime&) const = default;
  };

  explicit QVMaterialModifier(bool catalog) : m_catalog(catalog) {}
  virtual ~QVMaterialModifier() = default;

  bool IsCatalog() const { return m_catalog; }

  int32_t GetModifierId() const { return m_modifierId; }
  void SetModifierId(int32_t id) { m_modifierId = id; }

  SharedText GetPath() const { return m_path; }
  int32_t GetPathType() const { return m_pathType; }
  void SetPath(SharedText path, int32_t pathType);

  const QVString& GetName() const { return m_name; }
  void SetName(const QVString& name) { m_name = name; }

  std::optional<QVData> GetUuid() const;
  void SetUuid(const QVData& uuid);
  std::optional<int32_t> GetContentType() const;
  void SetContentType(int32_t contentType);
  std::optional<SUpdateTime> GetUpdateTime() const;
  void SetUpdateTime(const SUpdateTime& time);

  SharedText GetCatalogUuid() const { return m_catalogUuid; }
  void SetCatalogUuid(SharedText uuid) { m_catalogUuid = std::move(uuid); }
  uint32_t GetCatalogContentId() const { return m_catalogContentId; }
  void SetCatalogContentId(uint32_t id) { m_catalogContentId = id; }
  uint32_t GetCatalogUserId() const { return m_catalogUserId; }
  void SetCatalogUserId(uint32_t id) { m_catalogUserId = id; }
  SharedText GetMaterialUuid() const { return m_materialUuid; }
  void SetMaterialUuid(SharedText uuid) { m_materialUuid = std::move(uuid); }
  uint32_t GetMaterialContentId() const { return m_materialContentId; }
  void SetMaterialContentId(uint32_t id) { m_materialContentId = id; }
  uint32_t GetMaterialUserId() const { return m_materialUserId; }
  void SetMaterialUserId(uint32_t id) { m_materialUserId = id; }
  SharedText GetParentUuid() const { return m_parentUuid; }
  void SetParentUuid(SharedText uuid) { m_parentUuid = std::move(uuid); }

 private:
  bool m_catalog;
  int32_t m_modifierId = kNoId;
  SharedText m_path;
  int32_t m_pathType = 0;
  QVString m_name;

  QVData m_uuid;
  int32_t m_contentType = 0;
  SUpdateTime m_updateTime;

  SharedText m_catalogUuid;
  uint32_t m_catalogContentId = 0;
  uint32_t m_catalogUserId = 0;
  SharedText m_materialUuid;
  uint32_t m_materialContentId = 0;
  uint32_t m_materialUserId = 0;
  SharedText m_parentUuid;
};

}  // namespace Quivane
