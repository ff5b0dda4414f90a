#pragma once
// The game's own art, drawn as procedural sprites in a unit square: symbols
// and items ("shape/egg" "shape/crown" "shape/bell" "shape/gem" "shape/gift"
// "shape/lightning" "shape/clover" "shape/seven" "shape/bar" "shape/horseshoe"
// "shape/tv" "shape/gear" "shape/finger", white-based so the image colour
// tints them) and coloured ones best drawn with a white image colour
// ("shape/coin" "shape/chest" "shape/pig" "shape/cherry" "shape/lemon"
// "shape/grape" "shape/watermelon" "shape/dollar"). The engine itself only
// knows plain shapes.
namespace screens {

// Registers the art with the engine's sprite registry; once per process,
// safe to call again (RegisterTemplates does).
void RegisterGameArt();

}  // namespace screens
