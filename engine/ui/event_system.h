#pragma once
// Pointer and keyboard input for the UI.
//
// Hit testing: the topmost raycast target under the pointer, in drawing order
// (see canvas.h: sorting order, then hierarchy order), wins. Masks clip the
// hits of their descendants, and a CanvasGroup with blocksRaycasts = false
// takes its subtree out of hit testing. Events go to the nearest handler at or
// above the hit node (a button's label passes its press to the button).
//
// A click is a press and a release on the same handler without a drag in
// between. Moving a pressed pointer more than kDragThreshold design pixels
// starts a drag, delivered to the nearest drag handler (a scroll view); the
// press then produces no click.
//
// The host feeds input in the input phase of a frame (or between frames);
// handlers run at once, on the main thread.
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/node.h"
#include "engine/ref.h"

namespace engine {

class Graphic;
class World;

struct PointerEventData {
  int pointerId = 0;
  Vec2 position;       // world coordinates of the pointer now
  Vec2 pressPosition;  // where the press started
  Vec2 delta;          // movement since the last event
  bool dragging = false;
  Ref<Node> pointerPress;   // the node whose handler got the press
  Ref<Node> pointerCurrentRaycast;  // the node hit now
  Ref<Node> pointerPressRaycast;    // the node hit at the press
  bool used = false;
};

struct RaycastResult {
  Node* node = nullptr;
  Graphic* graphic = nullptr;  // the raycast target that was hit
  int sortingOrder = 0;
  int depth = 0;  // position in drawing order (higher is on top)
};

// Handler interfaces; a Component implements those it needs.
struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData& e) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData& e) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData& e) = 0; };
struct ISubmitHandler { virtual ~ISubmitHandler() = default; virtual void OnSubmit(PointerEventData& e) = 0; };
struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData& e) = 0; };
struct IDragHandler { virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData& e) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData& e) = 0; };
// Receives keyboard text and keys while selected (input fields).
struct ISelectHandler { virtual ~ISelectHandler() = default; virtual void OnSelect() = 0; };
struct IDeselectHandler { virtual ~IDeselectHandler() = default; virtual void OnDeselect() = 0; };

enum class Key { Unknown, Space, Escape, Enter, Backspace, Delete, Left, Right, Home, End, Tab, Up, Down };

struct IKeyboardHandler {
  virtual ~IKeyboardHandler() = default;
  virtual void OnTextInput(const std::string& utf8) = 0;
  // True when the key was used (it then goes to no key hook).
  virtual bool OnKey(Key key) = 0;
};

// Handler lookup: the first active, enabled component implementing T at
// `node` or above it.
template <class T>
T* FindHandler(Node* node) {
  for (Node* n = node; n; n = n->parent()) {
    if (!n->activeInHierarchy()) continue;
    for (size_t i = 0; i < n->componentCount(); ++i) {
      Component* c = n->component(i);
      if (!c->isActiveAndEnabled()) continue;
      if (auto* t = dynamic_cast<T*>(c)) return t;
    }
  }
  return nullptr;
}

// One input as it reached the event system (for recording and replay).
struct InputEvent {
  enum class Kind { Down, Move, Up, Key, Text };
  Kind kind = Kind::Down;
  Vec2 pos{};
  int pointer = 0;
  Key key = Key::Unknown;
  std::string text;
};

class EventSystem {
 public:
  static constexpr float kDragThreshold = 10.f;

  // Sees every input before it is handled (the replay recorder); one at a time.
  using InputObserver = std::function<void(const InputEvent&)>;
  void SetInputObserver(InputObserver observer) { observer_ = std::move(observer); }

  // The event system of a world (created on first use, lives as long as the world).
  static EventSystem& Get(World& world);
  explicit EventSystem(World& world) : world_(world) {}

  // --- hit testing ---
  // Every raycast target under the point, topmost first.
  std::vector<RaycastResult> RaycastAll(Vec2 world) const;
  // The topmost hit, or a null node.
  RaycastResult Raycast(Vec2 world) const;

  // --- pointer input (world coordinates) ---
  void PointerDown(Vec2 world, int pointerId = 0);
  void PointerMove(Vec2 world, int pointerId = 0);
  void PointerUp(Vec2 world, int pointerId = 0);
  // Press and release at one point. Returns the node that was hit at the press.
  Node* Click(Vec2 world, int pointerId = 0);
  // The same right after a hit test at that point (nothing ran since): the
  // press takes that hit instead of testing again.
  Node* Click(Vec2 world, int pointerId, const RaycastResult& pressHit);
  // A pressed pointer, if any (for drags in tests).
  bool isPointerDown(int pointerId = 0) const;
  // The mouse moving with no button held: only its position is recorded.
  void PointerHover(Vec2 world);
  // Where the pointer was last seen (pressed, moved, released or hovering).
  Vec2 lastPointerPosition() const { return lastPointer_; }

  // Listeners of every press / release anywhere, after the handlers ran
  // ("tap anywhere to continue"). The listener is dropped when its owner
  // goes; a null owner keeps it until it is removed.
  using PointerListener = std::function<void(const PointerEventData&)>;
  int AddPointerDownListener(Object* owner, PointerListener fn);
  int AddPointerUpListener(Object* owner, PointerListener fn);
  void RemovePointerListener(int id);

  // --- selection and keyboard ---
  Node* selected() const { return selected_.get(); }
  void SetSelected(Node* node);
  void TextInput(const std::string& utf8);
  // The selected keyboard handler gets the key first, then the key hooks.
  // Key::Unknown (a key without a name here) reaches only the any-key hooks.
  void KeyDown(Key key);
  using KeyHook = std::function<void()>;
  int AddKeyHook(Key key, Object* owner, KeyHook fn);
  // Runs on every key press, whichever key and whoever handled it
  // ("press any key"); removed with RemoveKeyHook.
  int AddAnyKeyHook(Object* owner, KeyHook fn);
  void RemoveKeyHook(int id);

 private:
  InputObserver observer_;
  struct Pointer {
    int id = 0;
    bool down = false;
    PointerEventData data;
    Ref<Component> pressHandler;
    Ref<Component> clickHandler;
    Ref<Component> dragHandler;
  };
  Pointer* FindPointer(int id);
  const Pointer* FindPointer(int id) const;
  // PointerDown, with the hit at `pos` when it is known.
  void Press(Vec2 pos, int id, const RaycastResult* known);

  struct Listener {
    int id;
    bool down;
    Ref<Object> owner;
    bool owned;  // null owner: kept until removed
    PointerListener fn;
  };
  struct KeyEntry {
    int id;
    Key key;
    Ref<Object> owner;
    bool owned;
    KeyHook fn;
    bool any = false;
  };
  void NotifyListeners(bool down, const PointerEventData& e);

  World& world_;
  std::vector<Pointer> pointers_;
  std::vector<Listener> listeners_;
  std::vector<KeyEntry> keyHooks_;
  Ref<Node> selected_;
  Vec2 lastPointer_{};
  int nextId_ = 1;
};

}  // namespace engine
