#pragma once

#include <cstdint>
#include <memory>

namespace Quivane {

class QVDB;
class QVDBTable;
class QVDBTableRow;
class QVMaterial;

// What one kind of material keeps in a material item's parameters, reached through the
// material parameter manager's broadcasts. Every operation does nothing in the base; each
// kind overrides what its own parameters need.
class QVMaterialParameterFactory {
 public:
  using MaterialPointer = std::shared_ptr<QVMaterial>;

  virtual ~QVMaterialParameterFactory() = default;

  virtual void ReadParameters(MaterialPointer /*material*/, QVDB& /*db*/, QVDBTableRow* /*row*/,
                              int32_t /*flag*/) {}
  virtual void WriteParameters(MaterialPointer /*material*/, QVDB& /*db*/, QVDBTableRow* /*row*/,
                               int32_t /*flag*/) {}
  virtual void Unload(MaterialPointer /*material*/) {}
  // Adds the kind's own columns to a newly made material table.
  virtual void PrepareTable(std::shared_ptr<QVDBTable> /*table*/) {}
};

}  // namespace Quivane
