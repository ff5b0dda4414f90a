#pragma once
// Holds the scene's main camera, the one canvases render with. One per scene
// (static instance, set when it is created); MainCamera is set by the scene.
#include "core/service.h"
#include "engine/camera.h"
#include "engine/node.h"
#include "engine/ref.h"

class MainCameraLocator : public engine::Component, public core::Service<MainCameraLocator> {
 public:
  engine::Ref<engine::Camera> MainCamera;
};
