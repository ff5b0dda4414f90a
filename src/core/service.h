#pragma once
// One instance per service and world: a service stores itself in its world
// when it is created (before any Start runs) and clears the slot when it is
// destroyed. X::instance() looks in the current world (engine::World::Current:
// the one running its frame), so two worlds in one process (simulator
// threads, tests) never see each other's services. A component made outside
// any world registers in a slot of its thread.
//
// Use: class X : public engine::Component (or FBehaviour), public core::Service<X>,
// created with node->AddComponent<X>(). The slot is filled right after X is
// fully constructed, before its Awake: a base-class constructor must not turn
// `this` into an X* while X is still being built, so the registration is
// queued with engine::AfterConstruction and run by AddComponent. Inside X's own
// constructor X::instance() is therefore not yet X.
#include "engine/node.h"
#include "engine/world.h"

namespace core {

// The storage: one per service type in each world, and one per thread for
// components made outside any world.
template <class T>
struct ServiceStore {
  T* ptr = nullptr;
};

template <class T>
T*& ServiceSlotIn(engine::World* world) {
  if (!world) {
    static thread_local T* orphan = nullptr;
    return orphan;
  }
  return world->Service<ServiceStore<T>>().ptr;
}

// The current world's object of type T, made on first use and destroyed
// with the world; without a world, the one of this thread. This is where the
// game keeps per-world state that is not a component (hooks the layers above
// register, the platform bridge, report counters), so two worlds on one
// thread share none of it.
template <class T>
T& CurrentService() {
  if (engine::World* w = engine::World::Current()) return w->Service<T>();
  static thread_local T orphan;
  return orphan;
}

// ServiceSlot<T>::ptr reads and writes the slot of the current world (T may
// be incomplete where it is only read).
template <class T>
struct SlotRef {
  operator T*() const {
    engine::World* w = engine::World::Current();
    if (!w) return ServiceSlotIn<T>(nullptr);
    const ServiceStore<T>* store = w->FindService<ServiceStore<T>>();
    return store ? store->ptr : nullptr;
  }
  SlotRef& operator=(T* p) {
    ServiceSlotIn<T>(engine::World::Current()) = p;
    return *this;
  }
  T* operator->() const { return *this; }
};

template <class T>
struct ServiceSlot {
  static inline SlotRef<T> ptr;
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
    if (!self_) return;
    T*& slot = ServiceSlotIn<T>(world_);
    if (slot == self_) slot = nullptr;
  }

 private:
  // Runs on the complete object, so the downcast is sound. The service goes
  // into its own world's slot.
  static void Register(void* base) {
    auto* service = static_cast<Service*>(base);
    service->self_ = static_cast<T*>(service);
    service->world_ = service->self_->world();
    ServiceSlotIn<T>(service->world_) = service->self_;
  }

  T* self_ = nullptr;
  engine::World* world_ = nullptr;
};

}  // namespace core
