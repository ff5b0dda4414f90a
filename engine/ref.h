#pragma once
// Weak handles. Every engine object (node, component) owns a life token; a
// Ref<T> observes it and reads as null once the object is gone. Anything that
// outlives a frame (tween completions, delayed callbacks, listeners, SDK
// answers) holds a Ref and checks it before use.
#include <memory>

namespace engine {

struct LifeToken {};

class Object {
 public:
  Object() : token_(std::make_shared<LifeToken>()) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::shared_ptr<LifeToken>& Token() const { return token_; }

 private:
  std::shared_ptr<LifeToken> token_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : ptr_(object) {
    if (object) token_ = object->Token();
  }
  template <class U>
  Ref(const Ref<U>& other) : ptr_(other.get()) {
    if (ptr_) token_ = ptr_->Token();
  }

  T* get() const { return token_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool alive() const { return get() != nullptr; }
  // True when this handle once pointed at an object that is now gone.
  bool expired() const { return ptr_ != nullptr && token_.expired(); }
  // The address it was made from, even when expired (for identity only).
  const void* address() const { return ptr_; }
  void reset() { ptr_ = nullptr; token_.reset(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<LifeToken> token_;
};

}  // namespace engine
