#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "appcore/plugins/KeepText.h"
#include "appcore/plugins/QVExtensionModule.h"
#include "foundation/QVData.h"
#include "foundation/QVNamedIdentifier.h"
#include "foundation/QVTextEncoding.h"

namespace Quivane {

// What the three module managers share: the modules of one sort, each filed under the
// command id its identifier text makes with the owner text, in ascending id order.
template <class Module, uint32_t kSort>
class QVExtensionModuleManagerT {
 public:
  // The owner text is not copied: it must outlive the manager.
  explicit QVExtensionModuleManagerT(const char* owner) : m_owner(owner) {}
  QVExtensionModuleManagerT(const QVExtensionModuleManagerT&) = delete;
  QVExtensionModuleManagerT& operator=(const QVExtensionModuleManagerT&) = delete;
  virtual ~QVExtensionModuleManagerT() = default;

  // Files the modules of this sort; a second module with an identifier already filed is
  // dropped. An exception ends the registration, keeping what was filed before it.
  void RegisterModules(const std::vector<std::shared_ptr<QVExtensionModule>>& modules) {
    try {
      for (const auto& module : modules) {
        if (!module || module->GetSort() != kSort) continue;
        std::shared_ptr<Module> object = Make(module);
        int32_t id = MakeCommandId(object->GetModuleID());
        m_modules.emplace(id, std::move(object));
      }
    } catch (...) {
      // Registration ends here; the modules filed so far stay.
    }
  }

  std::shared_ptr<Module> FindModuleByCommand(int32_t commandId) const {
    auto found = m_modules.find(commandId);
    return found != m_modules.end() ? found->second : nullptr;
  }

  void GetCommandIds(std::vector<int32_t>& ids) const {
    ids.clear();
    for (const auto& [id, module] : m_modules) ids.push_back(id);
  }

  const std::map<int32_t, std::shared_ptr<Module>>& GetModules() const { return m_modules; }

 protected:
  virtual std::shared_ptr<Module> Make(const std::shared_ptr<QVExtensionModule>& module) = 0;

  // The first module, in command order, that lists the extension, ignoring the case of A-Z
  // and full-width A-Z.
  std::shared_ptr<Module> FindByExtension(const QVString& extension) const {
    for (const auto& [id, module] : m_modules) {
      for (const auto& own : module->GetExtensions()) {
        if (own && QVString::IsEqual(*own, extension, QVString::kIgnoreCase)) return module;
      }
    }
    return nullptr;
  }

 private:
  // Command identifiers hold their texts by pointer, so the text is kept for the run.
  int32_t MakeCommandId(const QVString& identifier) const {
    QVData utf8;
    QVTextEncoding::ToUTF8(utf8, identifier);
    const char* name = KeepText(reinterpret_cast<const char*>(utf8.GetBuffer()), utf8.GetSize());
    QVNamedIdentifier command(m_owner, name, 1);
    return command.GetID();
  }

  const char* m_owner;
  std::map<int32_t, std::shared_ptr<Module>> m_modules;
};

// Patterns "*.ext" of the non-empty extensions, joined by ";".
inline QVString JoinExtensionPatterns(const QVStringVector& extensions) {
  QVString patterns;
  for (const auto& extension : extensions) {
    if (!extension || extension->GetLength() == 0) continue;
    if (patterns.GetLength() != 0) patterns.Append(QVString(";"));
    patterns.Append(QVString("*."));
    patterns.Append(*extension);
  }
  return patterns;
}

// Appends "name|patterns", after a "|" when the text is not empty.
inline void AppendFilterEntry(QVString& text, const QVString& name, const QVStringVector& extensions) {
  if (text.GetLength() != 0) text.Append(QVString("|"));
  text.Append(name);
  text.Append(QVString("|"));
  text.Append(JoinExtensionPatterns(extensions));
}

}  // namespace Quivane
