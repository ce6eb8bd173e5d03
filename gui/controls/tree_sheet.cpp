/*
 * Shows one page at a time beside a tree whose items stand for pages. The tree's nodes_ map ties
 * each inserted item to its page and to the item remembered for its branch, and current_ names the
 * item whose page is shown. A click saves the old page, hides it, and shows the chosen one. The
 * sheet fills the tree in onInitialise; OK, Cancel and Apply first save the shown page, then visit
 * all pages through forEachNode.
 */
#include "gui/controls/tree_sheet.h"

#include <QMouseEvent>
#include <charconv>

#include "runtime/thread_error.h"

namespace tamrix::gui {

namespace {

// One flag for all sheets, so refusedOk() can be asked without one. A new sheet and each ok()
// reset it.
bool refusedOkFlag = false;

}  // namespace

TreePropertyPage::TreePropertyPage(std::string_view templateName, TreePropertySheet& sheet)
    : DialogWindow(templateName, &sheet, false), sheet_(sheet) {
  // The page becomes a plain child widget inside the sheet instead of a window of its own, and
  // stays hidden until showPage.
  setWindowFlags(Qt::Widget);
  setParent(&sheet);
  hide();
}

TreePropertyPage::~TreePropertyPage() = default;

// The menu id of -1 means a right click selects but opens no menu.
DlgTreeCtrl::DlgTreeCtrl(TreePropertySheet& sheet, bool collapseOthers)
    : TreeControl(-1, &sheet), sheet_(sheet), collapseOthers_(collapseOthers) {
  setObjectName(QStringLiteral("pageTree"));
  setRootIsDecorated(true);
}

TreePageNode* DlgTreeCtrl::nodeOf(QTreeWidgetItem* item) {
  const auto found = nodes_.find(item);
  return found == nodes_.end() ? nullptr : &found->second;
}

QTreeWidgetItem* DlgTreeCtrl::insertPageItem(std::string_view label, QTreeWidgetItem* parent,
                                            TreePropertyPage* page) {
  QTreeWidgetItem* host = parent != nullptr ? parent : invisibleRootItem();
  const bool firstChild = host->childCount() == 0;
  auto* item = new QTreeWidgetItem(host, QStringList(QString::fromLatin1(label.data(), int(label.size()))));
  nodes_[item] = TreePageNode{page, nullptr};
  // The first child becomes what its parent remembers, so a click on a fresh branch leads to that
  // child. Only the direct parent is told. A null page makes an item without a page.
  if (parent != nullptr && firstChild) {
    if (TreePageNode* node = nodeOf(parent)) node->remembered = item;
  }
  if (page != nullptr) page->hide();
  return item;
}

void DlgTreeCtrl::forEachNode(const std::function<void(TreePageNode&)>& visit) {
  // Children are visited before their parent, and items without a node are skipped.
  const auto walk = [&](auto& self, QTreeWidgetItem* item) -> void {
    for (int i = 0; i < item->childCount(); ++i) self(self, item->child(i));
    if (TreePageNode* node = nodeOf(item)) visit(*node);
  };
  for (int i = 0; i < topLevelItemCount(); ++i) walk(walk, topLevelItem(i));
}

QTreeWidgetItem* DlgTreeCtrl::findPageItem(const TreePropertyPage* page) const {
  for (const auto& [item, node] : nodes_) {
    if (node.page == page) return item;
  }
  return nullptr;
}

// Goes by current_, not the tree's own current item: a press moves the latter before clickItem
// runs, while current_ still names the page on show.
TreePropertyPage* DlgTreeCtrl::currentPage() const {
  if (current_ == nullptr) return nullptr;
  const auto found = nodes_.find(current_);
  return found == nodes_.end() ? nullptr : found->second.page;
}

void DlgTreeCtrl::showPage(TreePropertyPage* page) {
  if (page == nullptr) return;
  page->show();
  page->raise();
  page->update();
  page->loadPage();
}

// Switches without asking the old page to save, unlike clickItem. The item must come from
// insertPageItem, since its node is read unchecked while a page is shown.
void DlgTreeCtrl::selectPageItem(QTreeWidgetItem* item) {
  if (item == nullptr) return;
  if (TreePropertyPage* shown = currentPage(); shown != nullptr && shown != nodeOf(item)->page) shown->hide();
  if (TreePageNode* node = nodeOf(item)) showPage(node->page);
  setCurrentItem(item);
  setFocus();
  current_ = item;
}

void DlgTreeCtrl::removeItem(QTreeWidgetItem* item) {
  if (item == current_) current_ = nullptr;
  nodes_.erase(item);
  delete item;
}

std::string DlgTreeCtrl::pagePath(QTreeWidgetItem* item) const {
  std::string path;
  for (QTreeWidgetItem* p = item; p != nullptr; p = p->parent()) {
    QTreeWidgetItem* parent = p->parent() != nullptr ? p->parent() : invisibleRootItem();
    // The climb runs from the item to the top, so each place goes in front: the second child of
    // the third top item gives "2 1".
    const std::string place = std::to_string(parent->indexOfChild(p));
    path = path.empty() ? place : place + " " + path;
  }
  return path;
}

// Reads what pagePath writes. If "2 1" leads to a leaf, "2 1 5" selects that leaf and returns 5;
// without such a leftover number the result is -1.
int32_t DlgTreeCtrl::selectPagePath(std::string_view path) {
  QTreeWidgetItem* level = invisibleRootItem();
  QTreeWidgetItem* reached = nullptr;
  int32_t result = -1;
  while (!path.empty()) {
    while (!path.empty() && path.front() == ' ') path.remove_prefix(1);
    if (path.empty()) break;
    int32_t n = 0;
    const auto [end, error] = std::from_chars(path.data(), path.data() + path.size(), n);
    if (error != std::errc()) break;
    path.remove_prefix(static_cast<size_t>(end - path.data()));
    if (level->childCount() == 0) {
      // Numbers left after a leaf: the next one is the caller's.
      result = n;
      break;
    }
    // A number out of range ends the walk, and the item reached so far is still selected: "2 9"
    // selects the third top item if it has three children.
    if (n < 0 || n >= level->childCount()) break;
    reached = level->child(n);
    level = reached;
  }
  if (reached != nullptr) selectPageItem(reached);
  return result;
}

void DlgTreeCtrl::clickItem(QTreeWidgetItem* s, bool onRow) {
  if (s == nullptr) return;
  if (TreePropertyPage* shown = currentPage()) {
    // The press has already moved the tree's selection to s, so a page that refuses to save gets
    // it put back and stays shown.
    if (!shown->savePage(SaveKind::SwitchingPages)) {
      setCurrentItem(current_);
      return;
    }
    shown->hide();
  }
  if (collapseOthers_ && current_ != nullptr) {
    QTreeWidgetItem* parent = current_->parent();
    // The old branch closes on a click on a top-level row or on another item's expander. It stays
    // open when its own parent is clicked, or the row of any item below the top level.
    if (parent != nullptr && s != parent && !(onRow && s->parent() != nullptr)) parent->setExpanded(false);
  }
  TreePageNode* node = nodeOf(s);
  // A branch leads to the item it remembers, not to itself.
  QTreeWidgetItem* chosen = node != nullptr && node->remembered != nullptr ? node->remembered : s;
  current_ = chosen;
  QTreeWidgetItem* remember = node != nullptr && node->remembered != nullptr ? node->remembered : s;
  // All ancestors record the choice. After a click on B under P and a visit elsewhere, a click on
  // P shows B again.
  for (QTreeWidgetItem* p = s->parent(); p != nullptr; p = p->parent()) {
    if (TreePageNode* up = nodeOf(p)) up->remembered = remember;
  }
  if (onRow) {
    s->setExpanded(!s->isExpanded());
    // The selection moves to the remembered item only when the branch has opened; in a closed one
    // it would not be visible.
    if (s->isExpanded() && node != nullptr && node->remembered != nullptr) setCurrentItem(node->remembered);
  }
  if (TreePageNode* shownNode = nodeOf(current_)) showPage(shownNode->page);
  viewport()->update();
}

void DlgTreeCtrl::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    QTreeWidgetItem* s = currentItem();
    // Left of the item's cell lie its expander and indent; the rest is its row.
    const bool onRow = s != nullptr && at.x() >= visualItemRect(s).left();
    // It counts as a click only if the release lands on the item that the press made current.
    if (s != nullptr && itemAt(at) == s) clickItem(s, onRow);
  }
  TreeControl::mouseReleaseEvent(event);
}

TreePropertySheet::TreePropertySheet(QWidget* owner, std::string_view templateName, bool showApply,
                                     bool collapseOthers)
    : DialogWindow(templateName, owner, true),
      tree_(new DlgTreeCtrl(*this, collapseOthers)),
      showApply_(showApply),
      collapseOthers_(collapseOthers) {
  // Clears an answer left by an earlier sheet.
  refusedOkFlag = false;
}

TreePropertySheet::~TreePropertySheet() {
  // The pages go before the sheet's own controls.
  tree_->forEachNode([](TreePageNode& node) {
    delete node.page;
    node.page = nullptr;
  });
}

bool TreePropertySheet::refusedOk() { return refusedOkFlag; }

QTreeWidgetItem* TreePropertySheet::addPage(std::unique_ptr<TreePropertyPage> page, std::string_view label,
                                            QTreeWidgetItem* parent) {
  // From here the sheet owns the page as its Qt parent, and the node holds a plain pointer.
  TreePropertyPage* owned = page.release();
  if (owned != nullptr) {
    owned->initialise();
    // Needs treeArea_, which onInitialise sets before addPages. An area at x 10 with width 150 has
    // right() 159, so the page starts at x 170.
    owned->move(treeArea_.right() + 11, treeArea_.top() - 6);
  }
  return tree_->insertPageItem(label, parent, owned);
}

void TreePropertySheet::onInitialise() {
  DialogWindow::onInitialise();
  if (QWidget* area = item(kTreeAreaId)) {
    treeArea_ = area->geometry();
    area->lower();
  }
  tree_->setGeometry(treeArea_.x() + 2, treeArea_.y() + 4, treeArea_.width() - 3, treeArea_.height() - 5);
  tree_->setUpdatesEnabled(false);
  addPages();
  tree_->setUpdatesEnabled(true);
  QWidget* applyButton = item(kTreeApplyId);
  QWidget* okButton = item(1);
  QWidget* cancelButton = item(2);
  if (!showApply_) {
    if (applyButton != nullptr) applyButton->hide();
  } else if (applyButton != nullptr && okButton != nullptr && cancelButton != nullptr &&
             applyButton->x() < okButton->x()) {
    // All three places are read before any button moves. Apply, OK, Cancel from the left become
    // OK, Cancel, Apply; a template with Apply already right of OK is left alone.
    const QRect applyPlace = applyButton->geometry();
    const QRect okPlace = okButton->geometry();
    const QRect cancelPlace = cancelButton->geometry();
    okButton->setGeometry(applyPlace);
    cancelButton->setGeometry(okPlace);
    applyButton->setGeometry(cancelPlace);
  }
  // Leaves a page alone that addPages has already selected; otherwise the first branch opens at
  // its remembered child.
  if (tree_->currentPageItem() == nullptr && tree_->topLevelItemCount() > 0) {
    QTreeWidgetItem* first = tree_->topLevelItem(0);
    TreePageNode* node = tree_->nodeOf(first);
    tree_->selectPageItem(node != nullptr && node->remembered != nullptr ? node->remembered : first);
  }
}

void TreePropertySheet::onCommand(int32_t id) {
  if (id == 1) ok();
  else if (id == 2) cancel();
  else if (id == kTreeApplyId) apply();
  else DialogWindow::onCommand(id);
}

// A rejected dialog takes the Cancel button's path, so the pages hear of it before the sheet ends.
void TreePropertySheet::reject() { cancel(); }

void TreePropertySheet::ok() {
  refusedOkFlag = false;
  if (TreePropertyPage* page = tree_->currentPage(); page != nullptr && !page->savePage(SaveKind::Ok)) return;
  // The loop goes on after a refusal, so each page gets its commitPage; a single refusal keeps the
  // sheet open. A refusal by savePage above returns earlier and leaves the flag false.
  tree_->forEachNode([](TreePageNode& node) {
    if (node.page != nullptr && !node.page->commitPage()) refusedOkFlag = true;
  });
  if (!refusedOkFlag) endDialog(1);
}

void TreePropertySheet::cancel() {
  // The answer is ignored, as a page cannot hold up a cancel.
  if (TreePropertyPage* page = tree_->currentPage()) (void)page->savePage(SaveKind::Cancel);
  tree_->forEachNode([](TreePageNode& node) {
    if (node.page != nullptr) (void)node.page->cancelPage();
  });
  // A pending error is shown and the sheet stays open instead of ending with 2.
  if (threadErrorPending()) {
    showThreadError(nullptr);
    return;
  }
  endDialog(2);
}

void TreePropertySheet::apply() {
  TreePropertyPage* page = tree_->currentPage();
  if (page != nullptr && !page->savePage(SaveKind::Apply)) return;
  tree_->forEachNode([](TreePageNode& node) {
    // Only pages reporting changes are applied, after the shown page has saved its state. The
    // sheet stays open.
    if (node.page != nullptr && node.page->hasChanges()) node.page->applyPage();
  });
  enableItem(kTreeApplyId, false);
}

}  // namespace tamrix::gui
