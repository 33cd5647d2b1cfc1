#pragma once

#include <memory>

namespace Quivane {

class QVProject;

// The project handle given to plug-ins for one call.
class QVWrapProject {
 public:
  explicit QVWrapProject(std::shared_ptr<QVProject> project) : m_project(std::move(project)) {}
  virtual ~QVWrapProject() = default;

  const std::shared_ptr<QVProject>& GetProject() const { return m_project; }

 private:
  std::shared_ptr<QVProject> m_project;
};

}  // namespace Quivane
