#pragma once
// One instance per service and thread: a service stores itself here when it is
// created (before any Start runs) and clears the slot when it is destroyed.
// Thread-local so that each simulator thread can run a world of its own.
namespace core {

template <class T>
struct ServiceSlot {
  static inline thread_local T* ptr = nullptr;
};

template <class T>
class Service {
 public:
  static T* instance() { return ServiceSlot<T>::ptr; }

 protected:
  Service() { ServiceSlot<T>::ptr = static_cast<T*>(this); }
  ~Service() {
    if (ServiceSlot<T>::ptr == static_cast<T*>(this)) ServiceSlot<T>::ptr = nullptr;
  }
};

}  // namespace core
