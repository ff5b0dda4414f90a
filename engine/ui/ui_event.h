#pragma once
// UIEvent<Args...>: the listener list of a widget (a button's onClick, a
// slider's onValueChanged). Listeners added or removed while the event runs
// take effect after it; an exception in one listener is logged and the
// others still run.
#include <functional>
#include <vector>

namespace engine {

void LogListenerError(const char* what);

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for RemoveListener.
  int AddListener(Listener fn) {
    int id = next_++;
    listeners_.push_back({id, std::move(fn), false});
    return id;
  }
  void RemoveListener(int id) {
    for (auto& l : listeners_)
      if (l.id == id) l.removed = true;
    if (depth_ == 0) Sweep();
  }
  void RemoveAllListeners() {
    for (auto& l : listeners_) l.removed = true;
    if (depth_ == 0) Sweep();
  }
  size_t listenerCount() const {
    size_t n = 0;
    for (auto& l : listeners_) n += l.removed ? 0 : 1;
    return n;
  }
  void Invoke(Args... args) {
    ++depth_;
    size_t n = listeners_.size();  // listeners added now run next time
    for (size_t i = 0; i < n; ++i) {
      if (listeners_[i].removed) continue;
      Listener fn = listeners_[i].fn;  // the listener may remove itself
      try {
        fn(args...);
      } catch (const std::exception& e) {
        LogListenerError(e.what());
      }
    }
    if (--depth_ == 0) Sweep();
  }

 private:
  struct Entry {
    int id;
    Listener fn;
    bool removed;
  };
  void Sweep() {
    std::erase_if(listeners_, [](const Entry& e) { return e.removed; });
  }
  std::vector<Entry> listeners_;
  int next_ = 1;
  int depth_ = 0;
};

}  // namespace engine
