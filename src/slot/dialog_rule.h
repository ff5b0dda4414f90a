#pragma once
// The rules dialog ("Rule/DialogRule"): every payline pattern of the "line"
// table drawn on a mini 5 x 5 grid, 20 patterns per page, with page buttons.
// Pattern "k" (ids "1".."N", looked up by their id text) goes to page
// (k - 1) / 20. The screen template supplies the page container, the page
// view factory and the page buttons ("Btn_Prev", "Btn_Next", "PageText").
#include <functional>
#include <string>
#include <vector>

#include "dialogs/ui_dialog_normal_base.h"

struct LineConf;
class PageView;
namespace engine {
class Text;
}

// One pattern: its id label and one grid marker per column, moved to the row.
class PagePaylineItem : public FBehaviour {
 public:
  engine::Text* label = nullptr;
  std::vector<engine::Node*> markers;  // columns 0..4
  void SetData(const LineConf& pattern);
};

class RulePagePayLine : public FBehaviour {
 public:
  std::vector<PagePaylineItem*> items;  // 20
  // Item i shows pattern i when there is one, else it hides.
  void SetInfos(const std::vector<const LineConf*>& patterns);
};

class DialogRule : public UIDialogNormalBase {
 public:
  static constexpr const char* Path = "Rule/DialogRule";
  static constexpr int kPerPage = 20;

  // Set by the template.
  engine::Node* pageContainer = nullptr;
  float pageWidth = 900;
  std::function<RulePagePayLine*(engine::Node* container, int index)> MakePage;
  engine::Text* pageText = nullptr;
  // Set by a template that lays the pages side by side in a swipeable pager:
  // every page stays shown, ShowPage glides the pager to the page, and a
  // swipe that settles on a page makes it the current one (SettlePage).
  PageView* pager = nullptr;

  void OnCreated() override;
  void OnShow(const std::any& param) override;
  void OnClose() override;
  void ShowPage(int page);
  // The pager came to rest on `page`: the page label and buttons follow.
  void SettlePage(int page);
  void NextPage() { ShowPage(mPage + 1); }
  void PrevPage() { ShowPage(mPage - 1); }
  int PageCount() const { return static_cast<int>(mPages.size()); }
  int CurrentPage() const { return mPage; }
  RulePagePayLine* Page(int i) const { return mPages[static_cast<size_t>(i)]; }

 private:
  void Build();
  void ShowPageState();
  std::vector<RulePagePayLine*> mPages;
  int mPage = 0;
  bool mBuilt = false;
};
