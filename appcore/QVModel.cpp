#include "appcore/QVModel.h"

#include <algorithm>

#include "appcore/QVCloseEventParameter.h"
#include "appcore/QVController.h"
#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/QVVault.h"
#include "foundation/QVException.h"

namespace Quivane {

const QVNamedIdentifier SenderKey(nullptr, nullptr, 0);
const QVNamedIdentifier ControllersReleasedEvent(nullptr, nullptr, 0);

namespace {

// Puts the model into the event for one delivery and the event's own entry back afterwards,
// also during unwinding, so that an event passed through several models finds its sender
// entry as it was.
class SenderStamp {
 public:
  SenderStamp(QVEvent& event, const std::shared_ptr<QVModel>& model)
      : m_event(event),
        m_key(static_cast<uint32_t>(SenderKey.GetID())),
        m_saved(event.GetParameters().Find(m_key)) {
    m_event.SetValue(m_key, model);
  }
  SenderStamp(const SenderStamp&) = delete;
  SenderStamp& operator=(const SenderStamp&) = delete;
  ~SenderStamp() { m_event.GetParameters().Set(m_key, m_saved); }

 private:
  QVEvent& m_event;
  uint32_t m_key;
  QVAnyValue m_saved;
};

}  // namespace

QVModel::QVModel()
    : m_eventSender(std::make_shared<QVEventSender>(this, &QVModel::SendEvent)),
      m_valueStore(std::make_shared<QVVault>()) {
  m_valueStore->SetHooks([this](uint32_t key, QVAnyValue& value) { SetVaultValue(key, value); },
                         [this](uint32_t key) -> const QVAnyValue& { return GetVaultValue(key); },
                         [this](uint32_t key) { RemoveVaultValue(key); });
}

QVModel::~QVModel() = default;

void QVModel::InitShared(std::shared_ptr<QVModel> model) {
  if (!model || model->GetSharedThis()) ThrowQVException(1);
  model->m_weakSelf = model;
  model->OnCreated();
}

uint32_t QVModel::SendEvent(QVEvent& event) {
  if (m_eventSender->IsConnected()) {
    SenderStamp stamp(event, GetSharedThis());
    if (m_eventSender->Send(event) != 0) return 1;
  }
  return OnEvent(event);
}

std::shared_ptr<QVModel> QVModel::FromEvent(const QVEvent& event) {
  const auto* model =
      event.GetParameters().Find(static_cast<uint32_t>(SenderKey.GetID())).Get<std::shared_ptr<QVModel>>();
  return model ? *model : nullptr;
}

void QVModel::AttachController(const std::shared_ptr<QVController>& controller) {
  if (controller) m_controllers.push_back(controller);
}

void QVModel::DetachController(const std::shared_ptr<QVController>& controller) {
  if (controller) {
    const auto found = std::find(m_controllers.begin(), m_controllers.end(), controller);
    if (found != m_controllers.end()) m_controllers.erase(found);
  }
  if (!m_controllers.empty()) return;
  QVEvent event(ControllersReleasedEvent.GetID());
  SendEvent(event);
}

uint32_t QVModel::SendCloseEvent(int32_t eventId, int32_t& mayClose) {
  QVCloseEventParameter parameter(eventId);
  parameter.SetModel(GetSharedThis());
  QVEvent event;
  parameter.WriteToEvent(event);
  const uint32_t handled = SendEvent(event);
  mayClose = QVCloseEventParameter(event).GetMayClose();
  return handled;
}

uint32_t QVModel::QueryClose() {
  if (!GetSharedThis()) return 1;
  int32_t mayClose = 1;
  return SendCloseEvent(CloseQueryEvent.GetID(), mayClose) != 0 && mayClose == 0 ? 0 : 1;
}

void QVModel::Close() {
  // Each controller detaches itself while closing, which changes the list: walk a copy, which
  // also keeps the controllers alive until the close has been announced.
  const ControllerList controllers = m_controllers;
  for (const std::shared_ptr<QVController>& controller : controllers) controller->Close();
  m_controllers.clear();
  if (!GetSharedThis()) return;
  int32_t mayClose = 1;
  SendCloseEvent(CloseEvent.GetID(), mayClose);
}

void QVModel::OnCreated() {}

uint32_t QVModel::OnEvent(QVEvent&) { return 0; }

void QVModel::SetVaultValue(uint32_t key, QVAnyValue& value) { m_valueStore->GetStore().Set(key, value); }

const QVAnyValue& QVModel::GetVaultValue(uint32_t key) { return m_valueStore->GetStore().Find(key); }

void QVModel::RemoveVaultValue(uint32_t key) { m_valueStore->GetStore().Erase(key); }

}  // namespace Quivane
