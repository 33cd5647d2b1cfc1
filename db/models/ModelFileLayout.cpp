#include "db/models/ModelFileLayout.h"

#include <algorithm>
#include <cassert>

#include "db/models/ModelDataEntry.h"
#include "db/models/ModelPaths.h"
#include "foundation/QVFilePath.h"

namespace Quivane {
namespace {

std::vector<QVString> PlacedComponents(const QVString& name, const QVString& baseFolder) {
  QVString placed = baseFolder;
  AppendPathComponent(placed, name);
  return SplitModelPath(placed);
}

int32_t SharedCount(const std::vector<QVString>& a, const std::vector<QVString>& b) {
  const auto [endA, endB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return static_cast<int32_t>(endA - a.begin());
}

}  // namespace

ModelFileLayout::ModelFileLayout(const ModelDataEntry& entry, const QVString& baseFolder) {
  m_files.push_back(PlacedComponents(entry.name, baseFolder));
  for (const ModelDataFile& attachment : entry.attachments) {
    m_files.push_back(PlacedComponents(attachment.name, baseFolder));
  }
  // Without attachments the common folder is the main file's folder. It never reaches a
  // file name, even when two names are alike.
  const std::vector<QVString>& main = m_files.front();
  m_commonDepth = static_cast<int32_t>(main.size()) - 2;
  for (size_t i = 1; i < m_files.size(); ++i) {
    const int32_t ownFolder = static_cast<int32_t>(m_files[i].size()) - 2;
    m_commonDepth = std::min({m_commonDepth, SharedCount(main, m_files[i]) - 1, ownFolder});
  }
}

std::vector<QVString> ModelFileLayout::GetRelativeFolders(size_t index) const {
  const std::vector<QVString>& file = m_files[index];
  assert(static_cast<int32_t>(file.size()) >= m_commonDepth + 2);
  return std::vector<QVString>(file.begin() + (m_commonDepth + 1), file.end() - 1);
}

int32_t ModelFileLayout::GetMainDepth() const {
  return static_cast<int32_t>(m_files.front().size()) - 2 - m_commonDepth;
}

}  // namespace Quivane
