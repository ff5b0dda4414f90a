#pragma once
// Layout groups. A layout group places its active children (those without
// LayoutElement::ignoreLayout) in a row, a column or a grid, inside its
// padding and with `spacing` between them. Children are anchored at the
// group's top-left corner. With childControlWidth/Height the group sets the
// children's sizes (preferred size, plus a share of the free space when
// childForceExpand... is set); otherwise children keep their sizes.
// A group lays out when enabled, every frame while enabled, and at once on
// LayoutRebuilder::ForceRebuildLayoutImmediate.
//
// ContentSizeFitter sizes its own rectangle to the preferred size of its
// layout group or text (a scroll view's content growing with its rows).
#include "engine/math.h"
#include "engine/node.h"
#include "engine/ui/text.h"

namespace engine {

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;            // -1 = unset
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
};

class LayoutGroup : public Component {
 public:
  Padding padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  void OnEnable() override { SetLayout(); }
  void Update(float) override { SetLayout(); }
  // Positions (and sizes) the children now.
  virtual void SetLayout() = 0;
  // The size the group wants for its current children.
  virtual Vec2 PreferredSize() const = 0;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;
  bool reverseArrangement = false;

  void SetLayout() override;
  Vec2 PreferredSize() const override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void SetLayout() override;
  Vec2 PreferredSize() const override;

 private:
  void Grid(int count, int& cols, int& rows) const;
};

class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void OnEnable() override { Fit(); }
  void Update(float) override { Fit(); }
  void Fit();
};

// Preferred size of a node for layout: its LayoutElement's, else its layout
// group's, else its text's, else its current size.
Vec2 PreferredSizeOf(const Node* node);

class LayoutRebuilder {
 public:
  // Lays out every group and fitter in the subtree now, innermost first, so
  // nested groups see their children's final sizes.
  static void ForceRebuildLayoutImmediate(Node* root);
};

}  // namespace engine
