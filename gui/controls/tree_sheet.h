#pragma once
// Dialogs of many pages shown as a tree of page names beside one page at a
// time: TreePropertySheet on the dialog base, TreePropertyPage the base of
// its pages, DlgTreeCtrl the tree that switches them. A branch without a
// page of its own shows the page of its first child at first and later that
// of the child visited last; a page that refuses to give up its data keeps
// the selection. The current page's place can be written as a text path and
// restored from it, so a sheet reopens where it was left.

#include <QTreeWidgetItem>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "gui/controls/tree_control.h"
#include "gui/dialogs/dialog_window.h"

namespace tamrix::gui {

class TreePropertySheet;

// Control ids of a tree sheet's template.
inline constexpr int32_t kTreeAreaId = 999;
inline constexpr int32_t kTreeApplyId = 611;
inline constexpr int32_t kPageTreeId = 1222;

// Why a page is asked to save its data.
enum class SaveKind : int32_t { SwitchingPages = -1, Ok = 0, Cancel = 1, Apply = 2 };

class TreePropertyPage : public DialogWindow {
 public:
  TreePropertyPage(std::string_view templateName, TreePropertySheet& sheet);
  ~TreePropertyPage() override;

  virtual void loadPage() { (void)updateData(false); }
  // False refuses: the page keeps the focus.
  virtual bool savePage(SaveKind /*kind*/) { return updateData(true); }
  virtual bool commitPage() { return true; }
  virtual bool cancelPage() { return true; }
  // Whether Apply has something of this page to apply, and applying it.
  virtual bool hasChanges() const { return false; }
  virtual void applyPage() {}

  TreePropertySheet& sheet() const { return sheet_; }

 private:
  TreePropertySheet& sheet_;
};

// The page an item shows and, for a branch, the item it shows instead.
struct TreePageNode {
  TreePropertyPage* page = nullptr;
  QTreeWidgetItem* remembered = nullptr;
};

class DlgTreeCtrl final : public TreeControl {
 public:
  DlgTreeCtrl(TreePropertySheet& sheet, bool collapseOthers);

  // A new last child of `parent` (null: a top item) showing `page`.
  QTreeWidgetItem* insertPageItem(std::string_view label, QTreeWidgetItem* parent, TreePropertyPage* page);
  // Every node, depth first, children before their parent.
  void forEachNode(const std::function<void(TreePageNode&)>& visit);
  QTreeWidgetItem* findPageItem(const TreePropertyPage* page) const;
  TreePropertyPage* currentPage() const;
  QTreeWidgetItem* currentPageItem() const { return current_; }
  // Shows the item's page and makes the item current.
  void selectPageItem(QTreeWidgetItem* item);
  void removeItem(QTreeWidgetItem* item);
  TreePageNode* nodeOf(QTreeWidgetItem* item);
  // "2 0 1": the item's 0-based place among its siblings at each level.
  std::string pagePath(QTreeWidgetItem* item) const;
  // Selects the item the path reaches (stopping at the deepest one); the
  // next number when numbers are left after a leaf, else -1.
  int32_t selectPagePath(std::string_view path);
  // A click released on item s (onRow: on its picture or label, not its
  // expander).
  void clickItem(QTreeWidgetItem* s, bool onRow);

  bool itemMatches(const void* /*key*/, QTreeWidgetItem* /*item*/) const override { return false; }
  bool canDropInto(QTreeWidgetItem* /*item*/) const override { return false; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void showPage(TreePropertyPage* page);

  TreePropertySheet& sheet_;
  bool collapseOthers_;
  QTreeWidgetItem* current_ = nullptr;
  std::map<QTreeWidgetItem*, TreePageNode> nodes_;
};

class TreePropertySheet : public DialogWindow {
 public:
  TreePropertySheet(QWidget* owner, std::string_view templateName, bool showApply, bool collapseOthers);
  ~TreePropertySheet() override;

  // Adds a page under `parent` (null: a top item); the sheet owns it.
  QTreeWidgetItem* addPage(std::unique_ptr<TreePropertyPage> page, std::string_view label,
                           QTreeWidgetItem* parent = nullptr);
  void removePageItem(QTreeWidgetItem* item) { tree_->removeItem(item); }
  DlgTreeCtrl& tree() const { return *tree_; }
  QRect treeArea() const { return treeArea_; }

  // A commit of the last OK was refused.
  static bool refusedOk();

 protected:
  // Builds the tree and its pages.
  virtual void addPages() = 0;
  void onInitialise() override;
  void onCommand(int32_t id) override;
  void reject() override;

 private:
  void ok();
  void cancel();
  void apply();

  DlgTreeCtrl* tree_;
  QRect treeArea_;
  bool showApply_;
  bool collapseOthers_;
};

}  // namespace tamrix::gui
