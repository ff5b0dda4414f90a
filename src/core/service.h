#pragma once
// One instance per service and thread: a service stores itself here when it is
// created (before any Start runs) and clears the slot when it is destroyed.
// Thread-local so that each simulator thread can run a world of its own.
//
// Use: class X : public engine::Component (or FBehaviour), public core::Service<X>,
// created with node->AddComponent<X>(). The slot is filled right after X is
// fully constructed, before its Awake: a base-class constructor must not turn
// `this` into an X* while X is still being built, so the registration is
// queued with engine::AfterConstruction and run by AddComponent. Inside X's own
// constructor X::instance() is therefore not yet X.
#include "engine/node.h"

namespace core {

template <class T>
struct ServiceSlot {
  static inline thread_local T* ptr = nullptr;
};

template <class T>
class Service {
 public:
  static T* instance() { return ServiceSlot<T>::ptr; }

  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

 protected:
  Service() { engine::AfterConstruction::Queue(this, &Service::Register); }
  ~Service() {
    engine::AfterConstruction::Cancel(this);
    if (self_ && ServiceSlot<T>::ptr == self_) ServiceSlot<T>::ptr = nullptr;
  }

 private:
  // Runs on the complete object, so the downcast is sound.
  static void Register(void* base) {
    auto* service = static_cast<Service*>(base);
    service->self_ = static_cast<T*>(service);
    ServiceSlot<T>::ptr = service->self_;
  }

  T* self_ = nullptr;
};

}  // namespace core
