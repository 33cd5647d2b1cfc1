#include "appcore/QVController.h"

#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/QVModel.h"
#include "appcore/QVVault.h"
#include "foundation/QVException.h"

namespace Quivane {

const QVNamedIdentifier ControllerUpdateEvent(nullptr, nullptr, 0);

namespace {

// Stamps a controller into an event for the time of one delivery and puts back what the
// event carried before, also when a handler throws, so that events forwarded between
// controllers keep naming their original source.
class ControllerStamp {
 public:
  ControllerStamp(QVEvent& event, const std::shared_ptr<QVController>& controller)
      : m_event(event),
        m_key(EventControllerKey.GetID()),
        m_hadValue(event.GetParameters().Contains(m_key)),
        m_saved(event.GetParameters().Find(m_key)) {
    m_event.SetController(controller);
  }
  ControllerStamp(const ControllerStamp&) = delete;
  ControllerStamp& operator=(const ControllerStamp&) = delete;
  ~ControllerStamp() {
    if (m_hadValue) {
      m_event.GetParameters().Set(m_key, m_saved);
    } else {
      m_event.EraseValue(m_key);
    }
  }

 private:
  QVEvent& m_event;
  uint32_t m_key;
  bool m_hadValue;
  QVAnyValue m_saved;
};

}  // namespace

QVController::QVController()
    : m_sender(std::make_shared<QVEventSender>(this, &QVController::SendEvent)),
      m_vault(std::make_shared<QVVault>()) {
  m_vault->SetHooks([this](uint32_t key, QVAnyValue& value) { SetVaultValue(key, value); },
                    [this](uint32_t key) -> const QVAnyValue& { return GetVaultValue(key); },
                    [this](uint32_t key) { RemoveVaultValue(key); });
}

QVController::~QVController() = default;

void QVController::Close() {
  std::shared_ptr<QVModel> model = m_model.lock();
  if (!model) {
    return;
  }
  std::shared_ptr<QVController> self = m_self.lock();
  m_model.reset();
  if (self) {
    model->DetachController(self);
  }
  Update();
}

void QVController::Initialize() {}

std::shared_ptr<QVViewInterface> QVController::CreateView() { return nullptr; }

void QVController::SetupView(const std::shared_ptr<QVViewInterface>&) {}

void QVController::Update() {
  QVEvent event(static_cast<int32_t>(ControllerUpdateEvent.GetID()));
  SendEvent(event);
}

uint32_t QVController::OnEvent(QVEvent&) { return 0; }

void QVController::SetVaultValue(uint32_t key, QVAnyValue& value) { m_vault->GetStore().Set(key, value); }

const QVAnyValue& QVController::GetVaultValue(uint32_t key) { return m_vault->GetStore().Find(key); }

void QVController::RemoveVaultValue(uint32_t key) { m_vault->GetStore().Erase(key); }

std::shared_ptr<QVViewInterface> QVController::GetView() {
  if (!m_view) {
    m_view = CreateView();
    if (m_view) {
      SetupView(m_view);
    }
  }
  return m_view;
}

void QVController::SetModel(const std::shared_ptr<QVModel>& model) {
  std::shared_ptr<QVModel> current = m_model.lock();
  if (current == model) {
    return;
  }
  if (std::shared_ptr<QVController> self = m_self.lock()) {
    if (current) {
      current->DetachController(self);
    }
    if (model) {
      model->AttachController(self);
    }
  }
  m_model = model;
  Update();
}

uint32_t QVController::SendEvent(QVEvent& event) {
  if (m_sender->IsConnected()) {
    ControllerStamp stamp(event, m_self.lock());
    if (m_sender->Send(event) != 0) {
      return 1;
    }
  }
  return OnEvent(event);
}

void InitializeController(const std::shared_ptr<QVController>& controller) {
  if (!controller || !controller->m_self.expired()) {
    ThrowQVException(1);
  }
  controller->m_self = controller;
  controller->Initialize();
}

}  // namespace Quivane
