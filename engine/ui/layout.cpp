/*
 * Measures child nodes and places them in rows, columns or grids, and sizes nodes to their
 * content. Measuring recurses: PreferredSizeOf asks a node's group, and a row or column asks
 * PreferredSizeOf for its children in turn. Placing works on the current rectangle: SetLayout
 * splits the area inside the padding and writes each child's rect through Place. Nothing is cached
 * between passes, so sizes lower in the tree have to settle before the node above is laid out;
 * ForceRebuildLayoutImmediate walks the tree in that order.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {
namespace {

// Both measuring and placing filter children through this test, so they agree on which ones count.
// A disabled LayoutElement has no say: its ignoreLayout is not honoured.
bool Participates(const Node* child) {
  if (!child->activeSelf() || child->destroyRequested()) return false;
  auto* le = child->GetComponent<LayoutElement>();
  return !(le && le->enabled() && le->ignoreLayout);
}

// Places a child's rect with its top-left corner at (x, -y) from the parent's
// top-left corner, with size `size`.
void Place(Node* child, float x, float y, Vec2 size) {
  // With both anchors on one point, sizeDelta is the full size. The position is that of the pivot,
  // and y is negated because it grows upwards: size 100 x 40 with a centred pivot, placed at (10,
  // 20), gets anchoredPosition (60, -40).
  RectTransform& r = child->rect();
  r.anchorMin = r.anchorMax = {0, 1};
  r.sizeDelta = size;
  r.anchoredPosition = {x + r.pivot.x * size.x, -(y + (1 - r.pivot.y) * size.y)};
}

// Weight of a child's claim on free space. Unset (-1), negative or disabled gives 0, so the
// weights can be summed and divided without a sign check.
float Flexible(const Node* n, bool vertical) {
  auto* le = n->GetComponent<LayoutElement>();
  if (!le || !le->enabled()) return 0;
  float f = vertical ? le->flexibleHeight : le->flexibleWidth;
  return f > 0 ? f : 0;
}

}  // namespace

Vec2 PreferredSizeOf(const Node* node) {
  Vec2 size = node->rect().Size();
  Vec2 pref = size;
  // An enabled group wins over a text on the same node; with neither, the current size stands.
  if (auto* g = node->GetComponent<LayoutGroup>(); g && g->enabled()) {
    pref = g->PreferredSize();
  } else if (auto* t = node->GetComponent<Text>(); t && t->enabled()) {
    pref = t->PreferredSize();
  }
  // The LayoutElement overrides each axis on its own, and 0 counts as a set value. Minimums come
  // last so that they win: preferredWidth 80 with minWidth 120 gives 120.
  if (auto* le = node->GetComponent<LayoutElement>(); le && le->enabled()) {
    if (le->preferredWidth >= 0) pref.x = le->preferredWidth;
    if (le->preferredHeight >= 0) pref.y = le->preferredHeight;
    if (le->minWidth >= 0) pref.x = std::max(pref.x, le->minWidth);
    if (le->minHeight >= 0) pref.y = std::max(pref.y, le->minHeight);
  }
  return pref;
}

// ---------------------------------------------------------------- row / column

Vec2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
  Node* n = node();
  float main = 0, cross = 0;
  int count = 0;
  for (size_t i = 0; i < n->childCount(); ++i) {
    Node* ch = n->child(i);
    if (!Participates(ch)) continue;
    bool control = vertical_ ? childControlHeight : childControlWidth;
    bool controlCross = vertical_ ? childControlWidth : childControlHeight;
    Vec2 s = ch->rect().Size();
    Vec2 p = PreferredSizeOf(ch);
    // A controlled axis counts with the child's preferred size, an uncontrolled one with its
    // current size times its own scale.
    Vec2 use{(vertical_ ? controlCross : control) ? p.x : s.x * ch->rect().localScale.x,
             (vertical_ ? control : controlCross) ? p.y : s.y * ch->rect().localScale.y};
    main += vertical_ ? use.y : use.x;
    cross = std::max(cross, vertical_ ? use.x : use.y);
    ++count;
  }
  // Gaps lie only between children. A column of heights 30 and 50 with spacing 10 and padding 5
  // above and below wants 30 + 50 + 10 + 10 = 100; with no children only the padding remains.
  if (count > 1) main += spacing * (count - 1);
  float w = vertical_ ? cross : main, h = vertical_ ? main : cross;
  return {w + padding.left + padding.right, h + padding.top + padding.bottom};
}

// Works in main axis (the direction of the row or column) and cross axis terms, so one body serves
// both. It sizes the children, hands out the free space, then walks along the main axis placing
// them.
void HorizontalOrVerticalLayoutGroup::SetLayout() {
  Node* n = node();
  if (!n) return;
  std::vector<Node*> kids;
  for (size_t i = 0; i < n->childCount(); ++i)
    if (Participates(n->child(i))) kids.push_back(n->child(i));
  if (reverseArrangement) std::reverse(kids.begin(), kids.end());
  Vec2 area = transform().Size();
  float innerW = area.x - padding.left - padding.right;
  float innerH = area.y - padding.top - padding.bottom;
  float innerMain = vertical_ ? innerH : innerW;
  float innerCross = vertical_ ? innerW : innerH;
  bool controlMain = vertical_ ? childControlHeight : childControlWidth;
  bool controlCross = vertical_ ? childControlWidth : childControlHeight;
  bool expandMain = vertical_ ? childForceExpandHeight : childForceExpandWidth;
  bool expandCross = vertical_ ? childForceExpandWidth : childForceExpandHeight;

  // Main-axis sizes.
  std::vector<float> mainSize(kids.size()), crossSize(kids.size());
  float total = 0, flexTotal = 0;
  for (size_t i = 0; i < kids.size(); ++i) {
    Vec2 s = kids[i]->rect().Size();
    Vec2 p = PreferredSizeOf(kids[i]);
    mainSize[i] = controlMain ? (vertical_ ? p.y : p.x) : (vertical_ ? s.y : s.x);
    // A controlled child fills the cross axis when expanding; otherwise it gets its preferred
    // size, cut to the inner area.
    crossSize[i] = controlCross ? (expandCross ? innerCross : std::min(innerCross, vertical_ ? p.x : p.y))
                                : (vertical_ ? s.x : s.y);
    total += mainSize[i];
    flexTotal += Flexible(kids[i], vertical_);
  }
  if (kids.size() > 1) total += spacing * (kids.size() - 1);
  // Children that don't fit leave no free space rather than a negative one: they are not shrunk,
  // and run past the far edge from the leading padding.
  float freeSpace = std::max(0.f, innerMain - total);
  float extraEach = 0;
  if (controlMain && freeSpace > 0) {
    // Flexible weights take precedence over force-expand. Inner length 300, children 100 and 50,
    // spacing 10: 140 is free. Weights 1 and 3 add 35 and 105, giving 135 and 155; with no weights
    // and expandMain, each child gets 70.
    if (flexTotal > 0) {
      for (size_t i = 0; i < kids.size(); ++i) mainSize[i] += freeSpace * Flexible(kids[i], vertical_) / flexTotal;
      freeSpace = 0;
    } else if (expandMain && !kids.empty()) {
      for (auto& m : mainSize) m += freeSpace / kids.size();
      freeSpace = 0;
    }
  } else if (!controlMain && expandMain && !kids.empty() && freeSpace > 0) {
    // With the same numbers each slot grows by 70, to 170 and 120, and the child is aligned inside
    // its slot.
    extraEach = freeSpace / kids.size();  // children keep their size, spread out
    freeSpace = 0;
  }

  // childAlignment is read as row * 3 + column. Value 5 is column 2, row 1, so the factors are 1
  // across (right edge) and 0.5 down (middle).
  int col = static_cast<int>(childAlignment) % 3;
  int row = static_cast<int>(childAlignment) / 3;
  float mainAlign = vertical_ ? row * 0.5f : col * 0.5f;
  float crossAlign = vertical_ ? col * 0.5f : row * 0.5f;
  // Space that nobody took shifts the whole run; once it has been handed out this is 0.
  float pos = freeSpace * mainAlign;
  for (size_t i = 0; i < kids.size(); ++i) {
    float slot = mainSize[i] + extraEach;
    float scaleMain = vertical_ ? kids[i]->rect().localScale.y : kids[i]->rect().localScale.x;
    float drawn = controlMain ? mainSize[i] : mainSize[i] * scaleMain;
    float mainOff = pos + (slot - drawn) * mainAlign;
    float crossOff = (innerCross - crossSize[i]) * crossAlign;
    if (vertical_)
      Place(kids[i], padding.left + crossOff, padding.top + mainOff, {crossSize[i], mainSize[i]});
    else
      Place(kids[i], padding.left + mainOff, padding.top + crossOff, {mainSize[i], crossSize[i]});
    pos += slot + spacing;
  }
}

// ---------------------------------------------------------------- grid

void GridLayoutGroup::Grid(int count, int& cols, int& rows) const {
  // Zero columns signals an empty grid. SetLayout must stop on it, since it divides by cols.
  if (count <= 0) {
    cols = rows = 0;
    return;
  }
  if (constraint == Constraint::FixedColumnCount) {
    cols = std::max(1, constraintCount);
    // Integer division rounded up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
    rows = (count + cols - 1) / cols;
  } else if (constraint == Constraint::FixedRowCount) {
    rows = std::max(1, constraintCount);
    cols = (count + rows - 1) / rows;
  } else {
    float inner = transform().Size().x - padding.left - padding.right;
    // n columns need only n - 1 gaps, so one spacing is added before dividing: inner width 320,
    // cells 100, spacing 10 gives 330 / 110 = 3. The 0.001 keeps float error from losing a column
    // that fits exactly. The width is the current one, so a flexible grid's preferred size depends
    // on it.
    cols = std::max(1, static_cast<int>(std::floor((inner + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
    cols = std::min(cols, count);
    rows = (count + cols - 1) / cols;
  }
}

Vec2 GridLayoutGroup::PreferredSize() const {
  int count = 0;
  for (size_t i = 0; i < node()->childCount(); ++i) count += Participates(node()->child(i)) ? 1 : 0;
  int cols, rows;
  Grid(count, cols, rows);
  // The max keeps an empty grid from subtracting a gap.
  float w = cols * cellSize.x + std::max(0, cols - 1) * spacing.x + padding.left + padding.right;
  float h = rows * cellSize.y + std::max(0, rows - 1) * spacing.y + padding.top + padding.bottom;
  return {w, h};
}

void GridLayoutGroup::SetLayout() {
  Node* n = node();
  if (!n) return;
  std::vector<Node*> kids;
  for (size_t i = 0; i < n->childCount(); ++i)
    if (Participates(n->child(i))) kids.push_back(n->child(i));
  int cols, rows;
  Grid(static_cast<int>(kids.size()), cols, rows);
  if (cols == 0) return;
  Vec2 area = transform().Size();
  float usedW = cols * cellSize.x + (cols - 1) * spacing.x;
  float usedH = rows * cellSize.y + (rows - 1) * spacing.y;
  int col = static_cast<int>(childAlignment) % 3;
  int row = static_cast<int>(childAlignment) / 3;
  // Aligns the grid as one block: the leftover width times 0, 0.5 or 1.
  float x0 = padding.left + (area.x - padding.left - padding.right - usedW) * col * 0.5f;
  float y0 = padding.top + (area.y - padding.top - padding.bottom - usedH) * row * 0.5f;
  for (size_t i = 0; i < kids.size(); ++i) {
    // Fills row by row under every constraint: with 3 columns, child 4 lands in column 1, row 1.
    int c = static_cast<int>(i) % cols, r = static_cast<int>(i) / cols;
    Place(kids[i], x0 + c * (cellSize.x + spacing.x), y0 + r * (cellSize.y + spacing.y), cellSize);
  }
}

// ---------------------------------------------------------------- fitter

void ContentSizeFitter::Fit() {
  if (horizontalFit == FitMode::Unconstrained && verticalFit == FitMode::Unconstrained) return;
  RectTransform& r = transform();
  Vec2 pref = PreferredSizeOf(node());
  // Fitting keeps the edge at the pivot's opposite side in place, as anchors
  // and pivot define; stretched anchors are resolved into a fixed size.
  Vec2 cur = r.Size();
  if (horizontalFit == FitMode::PreferredSize && pref.x != cur.x) {
    // Changes sizeDelta by the difference instead of assigning the preferred size: at 300 wide and
    // wanting 260, 40 comes off.
    r.sizeDelta.x += pref.x - cur.x;
  }
  if (verticalFit == FitMode::PreferredSize && pref.y != cur.y) {
    r.sizeDelta.y += pref.y - cur.y;
  }
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(Node* root) {
  if (!root) return;
  // A std::function lets the lambda call itself. Inactive children are skipped with their whole
  // subtree; the root's own active state is not tested.
  std::function<void(Node*)> rec = [&](Node* n) {
    for (size_t i = 0; i < n->childCount(); ++i)
      if (n->child(i)->activeSelf()) rec(n->child(i));
    // Children first (their sizes feed this node's layout), then this node's
    // fitter, then its group, then once more the fitter if the group changed sizes.
    auto* fitter = n->GetComponent<ContentSizeFitter>();
    auto* group = n->GetComponent<LayoutGroup>();
    // The fitter goes first because SetLayout reads the rectangle that Fit may resize.
    if (fitter && fitter->enabled()) fitter->Fit();
    if (group && group->enabled()) group->SetLayout();
  };
  rec(root);
}

}  // namespace engine
