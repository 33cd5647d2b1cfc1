#include "foundation/QVIdentifierRegistry.h"

#include "foundation/QVAutoCriticalSection.h"
#include "foundation/QVData.h"
#include "foundation/QVException.h"
#include "foundation/QVString.h"
#include "foundation/QVTextEncoding.h"

namespace Quivane {

namespace {

constinit std::atomic<QVIdentifierRegistry*> g_registry{nullptr};

std::string Utf8Of(const QVString& text) {
  QVData bytes;
  QVTextEncoding::ToUTF8(bytes, text);
  return std::string(reinterpret_cast<const char*>(bytes.GetBuffer()), static_cast<size_t>(bytes.GetSize()));
}

// Texts that came in as UTF-8 strings go back out as the same strings. A text of the
// program's own that is not valid UTF-8 comes out byte by byte, one unit per byte.
QVString TextOf(const std::string& bytes) {
  QVString text;
  try {
    QVTextEncoding::FromUTF8(text, reinterpret_cast<const uint8_t*>(bytes.data()),
                             static_cast<int32_t>(bytes.size()));
    return text;
  } catch (const QVException&) {
    std::u16string units(bytes.begin(), bytes.end());
    for (char16_t& unit : units) unit &= 0xFF;
    return QVString(std::u16string_view(units));
  }
}

}  // namespace

void QVIdentifierRegistry::Create() {
  if (g_registry.load() == nullptr) g_registry.store(new QVIdentifierRegistry());
}

void QVIdentifierRegistry::Destroy() { delete g_registry.exchange(nullptr); }

QVIdentifierRegistry& QVIdentifierRegistry::Get() {
  QVIdentifierRegistry* registry = g_registry.load();
  if (registry == nullptr) ThrowQVException(1);
  return *registry;
}

QVIdentifierRegistry::~QVIdentifierRegistry() = default;

int32_t QVIdentifierRegistry::Assign(const char* owner, const char* name, int32_t kind, int32_t declared) {
  if (kind == 0) return NextNumber();
  return AssignNamed(owner ? owner : "", name ? name : "", declared);
}

int32_t QVIdentifierRegistry::AssignByString(const QVString& owner, const QVString& name) {
  return AssignNamed(Utf8Of(owner), Utf8Of(name), 0);
}

int32_t QVIdentifierRegistry::AssignNamed(std::string_view owner, std::string_view name, int32_t declared) {
  QVAutoCriticalSection guard(&m_lock);
  NameMap& names = m_owners[std::string(owner)];
  auto found = names.find(std::string(name));
  if (found != names.end()) {
    if (declared != 0) found->second.declared = 1;
    return found->second.id;
  }
  const int32_t id = NextNumber();
  names.emplace(std::string(name), SEntry{declared, id});
  return id;
}

bool QVIdentifierRegistry::Lookup(int32_t id, QVString& owner, QVString& name) {
  QVAutoCriticalSection guard(&m_lock);
  for (const auto& [ownerText, names] : m_owners) {
    for (const auto& [nameText, entry] : names) {
      if (entry.id != id) continue;
      QVString foundOwner = TextOf(ownerText);
      QVString foundName = TextOf(nameText);
      owner = foundOwner;
      name = foundName;
      return true;
    }
  }
  return false;
}

int32_t AssignIdentifier(const char* owner, const char* name, int32_t kind, int32_t declared) {
  return QVIdentifierRegistry::Get().Assign(owner, name, kind, declared);
}

int32_t AssignIdentifierByString(const QVString& owner, const QVString& name) {
  return QVIdentifierRegistry::Get().AssignByString(owner, name);
}

bool LookupIdentifierName(int32_t id, QVString& owner, QVString& name) {
  return QVIdentifierRegistry::Get().Lookup(id, owner, name);
}

}  // namespace Quivane
