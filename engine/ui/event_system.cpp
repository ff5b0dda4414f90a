/*
 * Turns pointer, key and text input into calls on components found by walking up the tree from the
 * hit or selected node. A press resolves its handlers once and stores them in the Pointer entry of
 * its id; moves and the release then work from that entry, so a drag stays with the handler it
 * began on. Input goes to the observer first, then to the handlers, and a press or release last to
 * the listeners. Callbacks can feed input or change the lists themselves, so the code copies event
 * data, looks entries up again and iterates over copies of the lists.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/world.h"

namespace engine {
namespace {

// Keeps a world's event system alive as long as the world's persistent tree.
class EventSystemHolder : public Component {
 public:
  explicit EventSystemHolder(World& w) : system(w) {}
  EventSystem system;
};

// The root counts as part of its own subtree; a null `n` gives false.
bool IsInSubtree(const Node* n, const Node* root) {
  for (const Node* p = n; p; p = p->parent())
    if (p == root) return true;
  return false;
}

// Casts the interface pointer back to the component that implements it, the form in which a
// Pointer entry keeps its handlers.
template <class T>
Component* HandlerComponent(Node* hit) {
  T* h = FindHandler<T>(hit);
  return h ? dynamic_cast<Component*>(h) : nullptr;
}

// One component gets the whole drag, so either interface is enough to be chosen; Call later skips
// the drag events it does not implement. A component with only IEndDragHandler is not found here.
Component* DragHandlerOf(Node* hit) {
  for (Node* n = hit; n; n = n->parent()) {
    if (!n->activeInHierarchy()) continue;
    for (size_t i = 0; i < n->componentCount(); ++i) {
      Component* c = n->component(i);
      if (!c->isActiveAndEnabled()) continue;
      if (dynamic_cast<IBeginDragHandler*>(c) || dynamic_cast<IDragHandler*>(c)) return c;
    }
  }
  return nullptr;
}

// Does nothing when `c` is null, has been disabled since it was looked up, or lacks T. A
// std::exception from one handler is logged, so the rest of the dispatch still runs.
template <class T, class F>
void Call(Component* c, F&& f) {
  if (!c || !c->isActiveAndEnabled()) return;
  if (auto* h = dynamic_cast<T*>(c)) {
    try {
      f(*h);
    } catch (const std::exception& e) {
      Log::Error("Exception in a pointer handler of '{}': {}", c->node()->Path(), e.what());
    }
  }
}

}  // namespace

// A child counts only if it has both the name and the holder component; otherwise a new node is
// added below the persistent root.
EventSystem& EventSystem::Get(World& world) {
  Node* root = world.persistentRoot();
  for (size_t i = 0; i < root->childCount(); ++i) {
    Node* ch = root->child(i);
    if (ch->name() == "EventSystem")
      if (auto* h = ch->GetComponent<EventSystemHolder>()) return h->system;
  }
  Node* n = root->AddChild("EventSystem");
  return n->AddComponent<EventSystemHolder>(world)->system;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 p) const {
  // Only the targets that hold the point, in drawing order.
  std::vector<DrawItem> items;
  CollectHitList(world_, p, items);
  std::vector<RaycastResult> out;
  out.reserve(items.size());
  // The list comes bottom first, so it is read backwards: three items are visited as 2, 1, 0, and
  // an empty list ends at once without wrapping the unsigned index. The depth is the index among
  // these hits, comparable only within one result.
  for (size_t i = items.size(); i-- > 0;) {
    const DrawItem& it = items[i];
    out.push_back({it.node, it.graphic, it.sortingOrder, static_cast<int>(i)});
  }
  return out;
}

RaycastResult EventSystem::Raycast(Vec2 p) const {
  auto all = RaycastAll(p);
  return all.empty() ? RaycastResult{} : all.front();
}

// The result points into pointers_, and a new pointer id can make that vector grow. Look it up
// again after running handlers.
EventSystem::Pointer* EventSystem::FindPointer(int id) {
  for (auto& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}
const EventSystem::Pointer* EventSystem::FindPointer(int id) const {
  for (auto& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

bool EventSystem::isPointerDown(int id) const {
  const Pointer* p = FindPointer(id);
  return p && p->down;
}

void EventSystem::PointerDown(Vec2 pos, int id) { Press(pos, id, nullptr); }

void EventSystem::Press(Vec2 pos, int id, const RaycastResult* known) {
  // Input between frames: what a handler destroys (a dialog closing itself)
  // waits until the dispatch returns.
  World::WalkGuard walk(&world_);
  if (observer_) observer_({InputEvent::Kind::Down, pos, id, Key::Unknown, {}});
  lastPointer_ = pos;
  Pointer* ptr = FindPointer(id);
  if (!ptr) {
    pointers_.push_back({});
    ptr = &pointers_.back();
    ptr->id = id;
  }
  if (ptr->down) {
    PointerUp(pos, id);  // a lost release: its handlers may have changed what lies here
    known = nullptr;
  }
  // The handlers of the lost release may have added a pointer and moved the entries.
  ptr = FindPointer(id);
  // Built from scratch so that no handler or drag flag of an earlier press carries over.
  Pointer p;
  p.id = id;
  p.down = true;
  p.data.pointerId = id;
  p.data.position = p.data.pressPosition = pos;
  Node* hit = known ? known->node : Raycast(pos).node;
  p.data.pointerCurrentRaycast = hit;
  p.data.pointerPressRaycast = hit;

  // A press on the selected node or its descendants keeps the selection; one elsewhere, or on
  // nothing, clears it. This comes before the handler lookup, which so sees what OnDeselect
  // changed.
  if (Node* sel = selected_.get(); sel && !(hit && IsInSubtree(hit, sel))) SetSelected(nullptr);

  Component* down = hit ? HandlerComponent<IPointerDownHandler>(hit) : nullptr;
  Component* click = hit ? HandlerComponent<IPointerClickHandler>(hit) : nullptr;
  Component* drag = hit ? DragHandlerOf(hit) : nullptr;
  p.pressHandler = down;
  p.clickHandler = click;
  p.dragHandler = drag;
  p.data.pointerPress = down ? down->node() : click ? click->node() : nullptr;
  *ptr = p;
  // The entry is stored by now, so a handler asking isPointerDown gets true. What the handler
  // writes into this copy reaches the listeners but not the stored press.
  PointerEventData data = p.data;
  Call<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
  NotifyListeners(true, data);
}

void EventSystem::PointerMove(Vec2 pos, int id) {
  World::WalkGuard walk(&world_);
  if (observer_) observer_({InputEvent::Kind::Move, pos, id, Key::Unknown, {}});
  lastPointer_ = pos;
  Pointer* ptr = FindPointer(id);
  if (!ptr || !ptr->down) return;
  PointerEventData& d = ptr->data;
  // The delta needs the previous position, so it is taken before the position is overwritten.
  d.delta = pos - d.position;
  d.position = pos;
  Ref<Component> drag = ptr->dragHandler;
  if (!d.dragging) {
    // The distance counts from the press, not from the last event: after two moves of 6 pixels the
    // same way the total is 12, above 10, and the second one starts the drag. Without a drag
    // handler no drag starts at any distance, so the press can still end in a click.
    if ((pos - d.pressPosition).Length() <= kDragThreshold || !drag) return;
    d.dragging = true;
    // The press turns into a drag: the pressed widget is released, no click follows.
    Component* press = ptr->pressHandler.get();
    ptr->clickHandler.reset();
    PointerEventData copy = d;
    // A component that handles both press and drag keeps its press and gets OnPointerUp at the
    // real release.
    if (press && press != drag.get()) {
      Call<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(copy); });
      ptr = FindPointer(id);
      if (ptr) ptr->pressHandler.reset();
    }
    Call<IBeginDragHandler>(drag.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(copy); });
  }
  // The move that starts a drag also delivers its first OnDrag. The entry is fetched again because
  // `d` may dangle after the handlers above.
  ptr = FindPointer(id);
  if (!ptr) return;
  PointerEventData copy = ptr->data;
  Call<IDragHandler>(drag.get(), [&](IDragHandler& h) { h.OnDrag(copy); });
}

void EventSystem::PointerUp(Vec2 pos, int id) {
  World::WalkGuard walk(&world_);
  if (observer_) observer_({InputEvent::Kind::Up, pos, id, Key::Unknown, {}});
  lastPointer_ = pos;
  Pointer* ptr = FindPointer(id);
  if (!ptr || !ptr->down) return;
  // Cleared before any handler runs, so a repeated or nested release of this pointer stops at the
  // check above.
  ptr->down = false;
  PointerEventData d = ptr->data;
  d.delta = pos - d.position;
  d.position = pos;
  Node* hit = Raycast(pos).node;
  d.pointerCurrentRaycast = hit;
  // The handlers move into locals and the entry is emptied first; nothing below touches `ptr`, so
  // handlers may start a new press on the same id. `d` keeps its drag flag for OnEndDrag.
  Ref<Component> press = ptr->pressHandler, click = ptr->clickHandler, drag = ptr->dragHandler;
  bool dragging = d.dragging;
  ptr->pressHandler.reset();
  ptr->clickHandler.reset();
  ptr->dragHandler.reset();
  ptr->data.dragging = false;

  Call<IPointerUpHandler>(press.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  if (dragging) {
    Call<IEndDragHandler>(drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
  } else if (Component* c = click.get(); c && hit) {
    // The handler is looked up again from the release point. Pressing a button's label and
    // releasing on its edge both lead to the button, so it clicks; a button disabled by its
    // OnPointerUp is no longer found and does not.
    Component* now = HandlerComponent<IPointerClickHandler>(hit);
    if (now == c) Call<IPointerClickHandler>(c, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  }
  NotifyListeners(false, d);
}

Node* EventSystem::Click(Vec2 pos, int id) { return Click(pos, id, Raycast(pos)); }

// Held in a Ref because destruction put off during the press can take place before the release and
// the return.
Node* EventSystem::Click(Vec2 pos, int id, const RaycastResult& pressHit) {
  Ref<Node> ref = pressHit.node;
  Press(pos, id, &pressHit);
  PointerUp(pos, id);
  return ref.get();
}

// Listeners and key hooks draw ids from one counter, so an id names only one of them. The `owned`
// flag tells a listener registered without an owner from one whose owner is gone.
int EventSystem::AddPointerDownListener(Object* owner, PointerListener fn) {
  int id = nextId_++;
  listeners_.push_back({id, true, Ref<Object>(owner), owner != nullptr, std::move(fn)});
  return id;
}
int EventSystem::AddPointerUpListener(Object* owner, PointerListener fn) {
  int id = nextId_++;
  listeners_.push_back({id, false, Ref<Object>(owner), owner != nullptr, std::move(fn)});
  return id;
}
void EventSystem::RemovePointerListener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void EventSystem::NotifyListeners(bool down, const PointerEventData& e) {
  std::erase_if(listeners_, [](const Listener& l) { return l.owner.expired(); });
  // Listeners may add or remove listeners while they run. One added now waits for the next event,
  // and the check by id skips one removed by an earlier listener.
  auto copy = listeners_;
  for (auto& l : copy) {
    if (l.down != down || (l.owned && !l.owner.alive())) continue;
    bool stillThere = std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& x) { return x.id == l.id; });
    if (!stillThere) continue;
    try {
      l.fn(e);
    } catch (const std::exception& ex) {
      Log::Error("Exception in a pointer listener: {}", ex.what());
    }
  }
}

// The new selection is stored before OnDeselect runs. If that callback selects something else, the
// test below keeps OnSelect from reaching a node that is no longer selected.
void EventSystem::SetSelected(Node* node) {
  Node* old = selected_.get();
  if (old == node) return;
  selected_ = node;
  if (old)
    if (auto* h = FindHandler<IDeselectHandler>(old)) h->OnDeselect();
  if (node && selected_.get() == node)
    if (auto* h = FindHandler<ISelectHandler>(node)) h->OnSelect();
}

void EventSystem::TextInput(const std::string& utf8) {
  World::WalkGuard walk(&world_);
  if (observer_) observer_({InputEvent::Kind::Text, {}, 0, Key::Unknown, utf8});
  if (Node* sel = selected_.get())
    if (auto* h = FindHandler<IKeyboardHandler>(sel)) h->OnTextInput(utf8);
}

void EventSystem::KeyDown(Key key) {
  World::WalkGuard walk(&world_);
  if (observer_) observer_({InputEvent::Kind::Key, {}, 0, key, {}});
  bool handled = false;
  if (key != Key::Unknown)
    if (Node* sel = selected_.get())
      if (auto* h = FindHandler<IKeyboardHandler>(sel)) handled = h->OnKey(key);
  std::erase_if(keyHooks_, [](const KeyEntry& k) { return k.owner.expired(); });
  auto copy = keyHooks_;
  for (auto& k : copy) {
    if (k.owned && !k.owner.alive()) continue;
    // A handled key still reaches the any-key hooks: Space in a focused InputField skips a Space
    // hook but runs an any-key one.
    if (!k.any && (handled || key == Key::Unknown || k.key != key)) continue;
    try {
      k.fn();
    } catch (const std::exception& e) {
      Log::Error("Exception in a key hook: {}", e.what());
    }
  }
}

// A hook registered here for Key::Unknown does not run, since KeyDown passes that key to any-key
// hooks alone.
int EventSystem::AddKeyHook(Key key, Object* owner, KeyHook fn) {
  int id = nextId_++;
  keyHooks_.push_back({id, key, Ref<Object>(owner), owner != nullptr, std::move(fn)});
  return id;
}

int EventSystem::AddAnyKeyHook(Object* owner, KeyHook fn) {
  int id = nextId_++;
  // The key is only a filler; the trailing true sets `any`, which bypasses the key comparison.
  keyHooks_.push_back({id, Key::Unknown, Ref<Object>(owner), owner != nullptr, std::move(fn), true});
  return id;
}

void EventSystem::PointerHover(Vec2 pos) {
  // Recorded as a move: played back, a move with nothing pressed only
  // records the position too.
  if (observer_) observer_({InputEvent::Kind::Move, pos, 0, Key::Unknown, {}});
  lastPointer_ = pos;
}

// Serves both kinds of hook; an id that is not there changes nothing.
void EventSystem::RemoveKeyHook(int id) {
  std::erase_if(keyHooks_, [id](const KeyEntry& k) { return k.id == id; });
}

}  // namespace engine
