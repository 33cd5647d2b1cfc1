#include "services/SActionCommandInfo.h"

namespace Quivane {

void SActionCommandInfo::AddParameter(const QVString& name, const QVString& caption,
                                      const QVString& typeName) {
  std::shared_ptr<QVActionKindParameterDisplayInfo> info =
      ShareParameterDisplayInfo(new QVActionKindParameterDisplayInfo());
  info->caption = caption;
  info->typeName = typeName;
  for (SParameterDisplayEntry& entry : parameters) {
    if (entry.name == name) {
      entry.info = std::move(info);
      return;
    }
  }
  // The vector copies the entries into new storage and keeps the old ones when a copy fails.
  parameters.push_back(MakeParameterDisplayEntry(name, info));
}

size_t GetParameterDisplayCount(const SActionCommandInfo& info) { return info.parameters.size(); }

}  // namespace Quivane
