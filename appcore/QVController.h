#pragma once

#include <boost/signals2/trackable.hpp>
#include <cstdint>
#include <memory>

#include "appcore/QVAnyValue.h"
#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

class QVEvent;
class QVEventSender;
class QVModel;
class QVVault;
class QVViewInterface;

// Sent by a controller whenever its model binding changes.
extern const QVNamedIdentifier ControllerUpdateEvent;

// Base of every controller. Controllers live only in shared pointers and are
// initialised once with InitializeController; the trackable base lets connections to a
// controller's handlers expire with it.
class QVController : public boost::signals2::trackable {
 public:
  QVController();
  QVController(const QVController&) = delete;
  QVController& operator=(const QVController&) = delete;
  virtual ~QVController();

  // Detaches the controller from its model; nothing when unbound.
  virtual void Close();
  virtual void Initialize();
  // The view this controller shows; none by default.
  virtual std::shared_ptr<QVViewInterface> CreateView();
  // Derived controllers connect the view's handlers here.
  virtual void SetupView(const std::shared_ptr<QVViewInterface>& view);
  // Tells observers that the model binding changed.
  virtual void Update();
  // Default handling of events no connected handler took.
  virtual uint32_t OnEvent(QVEvent& event);
  // The value store's operations; the defaults work on the vault's own store.
  virtual void SetVaultValue(uint32_t key, QVAnyValue& value);
  virtual const QVAnyValue& GetVaultValue(uint32_t key);
  virtual void RemoveVaultValue(uint32_t key);

  // The view, created and set up on first use.
  std::shared_ptr<QVViewInterface> GetView();
  bool HasView() const { return m_view != nullptr; }

  void SetModel(const std::shared_ptr<QVModel>& model);
  std::shared_ptr<QVModel> GetModel() const { return m_model.lock(); }

  // Offers the event to the sender's handlers with this controller stamped in it,
  // then to OnEvent when nobody handled it.
  uint32_t SendEvent(QVEvent& event);

  QVEventSender* GetEventSender() const { return m_sender.get(); }
  QVVault* GetValueStore() const { return m_vault.get(); }

 private:
  friend void InitializeController(const std::shared_ptr<QVController>& controller);

  // Declared so that destruction releases vault, sender, view, model, self in that order.
  std::weak_ptr<QVController> m_self;
  std::weak_ptr<QVModel> m_model;
  std::shared_ptr<QVViewInterface> m_view;
  std::shared_ptr<QVEventSender> m_sender;
  std::shared_ptr<QVVault> m_vault;
};

// Binds a newly wrapped controller to its shared pointer and runs Initialize.
// QVException code 1 for an empty pointer or a second initialisation.
void InitializeController(const std::shared_ptr<QVController>& controller);

}  // namespace Quivane
