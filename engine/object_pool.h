#pragma once
// A shared pool of template instances. Get() reuses an inactive instance of
// the same template when one was returned, otherwise instantiates it, under
// `parent` (the scene root when null); Return() deactivates the instance and
// keeps it under the pool's root (a node that did not come from the pool is
// destroyed; returning an instance twice keeps it once).
#include <map>
#include <string>
#include <vector>

#include "engine/ref.h"

namespace engine {

class Node;
class World;

class ObjectPool {
 public:
  explicit ObjectPool(World& world) : world_(world) {}
  Node* Get(const std::string& templatePath, Node* parent);
  void Return(Node* instance);
  size_t idleCount(const std::string& templatePath) const;

 private:
  Node* Root();
  World& world_;
  Ref<Node> root_;
  std::map<std::string, std::vector<Ref<Node>>> idle_;
  struct Origin {
    std::string templatePath;
    Ref<Node> instance;  // tells a live instance from a later node at the same address
  };
  std::map<const void*, Origin> origin_;
};

}  // namespace engine
