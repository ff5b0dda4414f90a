#pragma once
// A shared pool of template instances. Get() reuses an inactive instance of
// the same template when one was returned, otherwise instantiates it;
// Return() deactivates the instance and keeps it under the pool's root.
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
  std::map<const void*, std::string> origin_;
};

}  // namespace engine
