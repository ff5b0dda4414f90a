/*
 * Reuses template instances through two maps: origin_ records the template each instance was made
 * from, and idle_ holds returned instances by template path, the last returned going out first.
 * Both hold Refs that are tested before use, so an instance destroyed while idle is skipped.
 */
#include "engine/object_pool.h"

#include "engine/log.h"
#include "engine/node.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace engine {

Node* ObjectPool::Root() {
  if (!root_) {
    Node* r = world_.CreateNode("ObjectPool", world_.persistentRoot());
    r->SetActive(false);
    root_ = r;
  }
  return root_.get();
}

Node* ObjectPool::Get(const std::string& templatePath, Node* parent) {
  // A reused instance must leave the (inactive) pool root even without a parent.
  if (!parent) parent = world_.sceneRoot();
  auto& list = idle_[templatePath];
  while (!list.empty()) {
    Ref<Node> ref = list.back();
    list.pop_back();
    if (Node* n = ref.get()) {
      // Moved while its own active flag is still off, so OnEnable runs with the new parent already
      // in place.
      n->SetParent(parent);
      n->SetActive(true);
      return n;
    }
  }
  Node* n = Resources::Instantiate(world_, templatePath, parent);
  if (n) {
    // Entries of dead instances are swept only when a new one is made, which keeps origin_ from
    // growing without end.
    std::erase_if(origin_, [](const auto& entry) { return !entry.second.instance; });
    origin_[n] = Origin{templatePath, Ref<Node>(n)};
  }
  return n;
}

void ObjectPool::Return(Node* instance) {
  if (!instance) return;
  auto it = origin_.find(instance);
  if (it == origin_.end() || it->second.instance.get() != instance) {
    world_.Destroy(instance);  // not from the pool: nothing to reuse it for
    return;
  }
  auto& idle = idle_[it->second.templatePath];
  for (const Ref<Node>& r : idle)
    if (r.get() == instance) return;  // returned twice: keep one entry
  // Deactivated before the move, so OnDisable still sees the old parent.
  instance->SetActive(false);
  instance->SetParent(Root());
  idle.push_back(Ref<Node>(instance));
}

size_t ObjectPool::idleCount(const std::string& templatePath) const {
  auto it = idle_.find(templatePath);
  size_t n = 0;
  if (it != idle_.end())
    for (auto& r : it->second)
      if (r) ++n;
  return n;
}

}  // namespace engine
