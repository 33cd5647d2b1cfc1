#include "appcore/factories/QVWindowFactory.h"

#include "appcore/records/QVResourceRecord.h"

namespace Quivane {

namespace {

std::unique_ptr<QVWindowFactory> g_instance;

}  // namespace

void QVWindowFactory::Create() { g_instance = std::make_unique<QVWindowFactory>(); }

void QVWindowFactory::Destroy() { g_instance.reset(); }

QVWindowFactory& QVWindowFactory::GetInstance() {
  if (!g_instance) ThrowQVException(1);
  return *g_instance;
}

std::shared_ptr<QVWindowInterface> QVWindowFactory::Create(const QVString& className, int32_t value1,
                                                           int32_t value2, int32_t value3,
                                                           int32_t value4) const {
  return m_creators.Find(className)(value1, value2, value3, value4);
}

std::shared_ptr<QVWindowInterface> QVWindowFactory::CreateFromResource(
    QVResourceRecord& record, const std::shared_ptr<QVResourceLookup>& resources) const {
  QVString className;
  record.ReadText(1, className);
  const std::unique_ptr<QVResourceRecord> creation = record.OpenRecord(2);
  int32_t values[4] = {};
  // Stored as identifiers (unsigned); the window takes them as the signed values they are.
  for (int32_t i = 0; i < 4; ++i) values[i] = static_cast<int32_t>(creation->ReadID(i + 1));
  const std::shared_ptr<QVWindowInterface> window =
      Create(className, values[0], values[1], values[2], values[3]);
  if (window == nullptr) ThrowQVException(1);
  window->LoadFromResource(*record.OpenRecord(3), resources);
  return window;
}

}  // namespace Quivane
