#include "foundation/QVJob.h"

namespace Quivane {

QVJob::QVJob() = default;

QVJob::~QVJob() { Join(); }

void QVJob::Start(SHandler handler, const QVEvent& request) {
  m_handler = std::move(handler);
  m_event = request;
  QVThread::Start([this] { Run(); }, true);
}

void QVJob::Run() { m_handler(m_event); }

}  // namespace Quivane
