#pragma once

#include <boost/signals2/trackable.hpp>
#include <cstdint>
#include <list>
#include <memory>

#include "appcore/QVAnyValue.h"
#include "foundation/QVNamedIdentifier.h"
#include "foundation/QVSTLHeapAllocator.h"

namespace Quivane {

class QVController;
class QVEvent;
class QVEventSender;
class QVVault;

// Key under which a model puts itself (a shared pointer to QVModel) into the events it sends.
extern const QVNamedIdentifier SenderKey;
// Sent by a model whose last controller has detached.
extern const QVNamedIdentifier ControllersReleasedEvent;

// Base of every model: the data several controllers show. A model lives in shared pointers
// only and is bound to the one that owns it with InitShared after construction. It holds its
// controllers strongly (each controller holds it weakly), sends its events through its own
// sender with itself stamped in, and keeps per-model values in its value store.
class QVModel : public boost::signals2::trackable {
 public:
  QVModel();
  QVModel(const QVModel&) = delete;
  QVModel& operator=(const QVModel&) = delete;
  virtual ~QVModel();

  // Binds a new model to its owning pointer and calls OnCreated. QVException 1 for an empty
  // pointer or a model already bound.
  static void InitShared(std::shared_ptr<QVModel> model);
  // Empty before InitShared and while the model is being destroyed.
  std::shared_ptr<QVModel> GetSharedThis() const { return m_weakSelf.lock(); }
  // The connected handlers with the model under SenderKey (the event's own entry restored
  // afterwards, also when a handler throws), then OnEvent when none handled it.
  uint32_t SendEvent(QVEvent& event);
  // The model under SenderKey; empty when the entry holds anything else.
  static std::shared_ptr<QVModel> FromEvent(const QVEvent& event);

  // Called by controllers only. Attaching keeps duplicates; detaching removes one entry and
  // sends ControllersReleasedEvent whenever the list is empty afterwards.
  virtual void AttachController(const std::shared_ptr<QVController>& controller);
  virtual void DetachController(const std::shared_ptr<QVController>& controller);

  QVEventSender* GetEventSender() const { return m_eventSender.get(); }
  QVVault* GetValueStore() const { return m_valueStore.get(); }

  // 1 when the model may close: a close-query handler refuses by setting the result word to 0.
  virtual uint32_t QueryClose();
  // Closes every controller, then announces the close; asks nobody first.
  virtual void Close();
  virtual void OnCreated();
  // Default handling of events no connected handler took; 0 (not handled) in the base.
  virtual uint32_t OnEvent(QVEvent& event);
  // The value store's operations; the defaults work on the store's own entries.
  virtual void SetVaultValue(uint32_t key, QVAnyValue& value);
  virtual const QVAnyValue& GetVaultValue(uint32_t key);
  virtual void RemoveVaultValue(uint32_t key);

 private:
  // Sends a close event of the id with the model in its parameter; the parameter as the
  // handlers left it.
  uint32_t SendCloseEvent(int32_t eventId, int32_t& mayClose);

  using ControllerList =
      std::list<std::shared_ptr<QVController>, QVSTLHeapAllocator<std::shared_ptr<QVController>>>;

  // Declared so that destruction releases the store, the sender, the self reference, then
  // the controllers.
  ControllerList m_controllers;
  std::weak_ptr<QVModel> m_weakSelf;
  std::shared_ptr<QVEventSender> m_eventSender;
  std::shared_ptr<QVVault> m_valueStore;
};

}  // namespace Quivane
