#pragma once
// What the game tells the engine about itself. The build gives the values
// (the top CMakeLists.txt, the one place they are defined): the product's
// name (window title, messages), its id (profile folder, lock file, log) and
// the design size every layout is made in (portrait, design pixels).
#if !defined(ENGINE_PRODUCT_NAME) || !defined(ENGINE_PRODUCT_ID) || !defined(ENGINE_DESIGN_WIDTH) || \
    !defined(ENGINE_DESIGN_HEIGHT)
#error "the build gives the product settings (ENGINE_PRODUCT_NAME, ENGINE_PRODUCT_ID, ENGINE_DESIGN_WIDTH/HEIGHT)"
#endif

namespace engine::product {
inline constexpr const char* kName = ENGINE_PRODUCT_NAME;
inline constexpr const char* kId = ENGINE_PRODUCT_ID;
inline constexpr float kDesignWidth = ENGINE_DESIGN_WIDTH;
inline constexpr float kDesignHeight = ENGINE_DESIGN_HEIGHT;
}  // namespace engine::product
