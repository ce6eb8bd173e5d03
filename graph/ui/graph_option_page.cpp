/*
 * Carries the work shared by the graph option pages: recording edits in the session, undoing them,
 * and filling and watching controls. A page's watch call routes a user action to onControl, whose
 * handler writes the attribute and calls noteChange, which marks the page's groups in the session
 * and informs the sheet. The Filling counter, raised while code fills controls, silences both the
 * watchers and noteChange. The series part at the end maps a list index to a layer and an element
 * within it.
 */
#include "graph/ui/graph_option_page.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>
#include <string>
#include <vector>

#include "graph/controls/attribute_items.h"
#include "graph/controls/ui/attribute_combo.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/objects/object_dialogs.h"
#include "graph/pages/axis_page_rules.h"
#include "graph/ui/graph_options_sheet.h"
#include "platform/ui/qt/qt_text.h"

namespace tamrix {

GrOptPage::GrOptPage(gui::TreePropertySheet& sheet, GrOptionSession& session, std::string_view templateName,
                     GrGroupMask groups)
    : gui::TreePropertyPage(templateName, sheet), session_(session), groups_(groups) {
  // A page that opens starts with nothing of its own to undo or push.
  const GrGroupMask e = GrOptionSession::effective(groups_);
  // The masks belong to the session and are shared by its pages, so this also clears the marks
  // another page left on the same groups.
  session_.applyAllMask.remove(e);
  session_.modifiedMask.remove(e);
}

GrOptPage::~GrOptPage() = default;

namespace {
constexpr int32_t kPageFontButton = 158;

// The combo's items are drawn as pictures of their attribute, once.
template <typename Delegate>
void drawItemsWith(QComboBox* combo) {
  if (combo != nullptr && dynamic_cast<Delegate*>(combo->itemDelegate()) == nullptr) new Delegate(combo);
}

// Null when the page sits in some other kind of property sheet; callers test for it and then skip
// the button updates.
GrPropertySheet* optionsSheetOf(gui::TreePropertySheet& sheet) {
  return dynamic_cast<GrPropertySheet*>(&sheet);
}
}  // namespace

// Does nothing while controls are being filled, so a handler must not call it inside a Filling
// scope. The session is marked before the sheet is told, so the sheet finds the new state.
void GrOptPage::noteChange() {
  if (filling()) return;
  session_.noteChange(groups_);
  if (!isTemplatePage()) session_.otherPageChanged = true;
  if (GrPropertySheet* s = optionsSheetOf(sheet())) s->pageChanged();
}

void GrOptPage::refreshSheetButtons() {
  if (GrPropertySheet* s = optionsSheetOf(sheet())) s->refreshButtons();
}

void GrOptPage::onCommand(int32_t id) {
  const FontTarget target = id == kPageFontButton ? fontTarget() : FontTarget{};
  // A page must supply both font and colour to take over the button; with either one missing, the
  // command goes to the base like any other.
  if (target.font == nullptr || target.colour == nullptr) {
    gui::TreePropertyPage::onCommand(id);
    return;
  }
  if (editGraphFont(*target.font, nullptr, *target.colour) == 0) return;
  noteChange();
  loadControls();
}

void GrOptPage::loadPage() {
  loadControls();
  if (GrPropertySheet* s = optionsSheetOf(sheet())) s->refreshButtons();
}

// The order matters: the groups come back first, afterUndo then reworks the graph from them, and
// only after that do the controls read the result. The buttons are refreshed last, outside the
// Filling scope.
void GrOptPage::undoPage() {
  session_.undoGroups(groups_);
  afterUndo();
  {
    const Filling quiet(*this);
    loadControls();
  }
  if (GrPropertySheet* s = optionsSheetOf(sheet())) s->refreshButtons();
}

void GrOptPage::applyAllToggled(bool checked) {
  const GrGroupMask e = GrOptionSession::effective(groups_);
  // Turning the box either way marks the page's groups as modified, which makes "Undo Page"
  // available. While an undo is running the marks are left alone.
  if (!session_.undoInProgress) {
    session_.modifiedMask.add(e);
    session_.applyAllMask.add(e);
  }
  // Only a multiple graph has members that could have received pushed values.
  if (!checked && session_.working().isMultipleSet()) session_.restoreMembers(e);
  if (checked) {
    session_.applyAllMask.add(groups_);
  } else {
    session_.applyAllMask.remove(groups_);
  }
}

QComboBox* GrOptPage::combo(int32_t id) const { return qobject_cast<QComboBox*>(item(id)); }

void GrOptPage::fillCombo(int32_t id, const char* const* texts, int32_t maxCount, int32_t selected) {
  QComboBox* c = combo(id);
  if (c == nullptr) return;
  const Filling quiet(*this);
  c->clear();
  // The count is tested before the text, so an array of exactly maxCount entries needs no closing
  // null.
  for (int32_t i = 0; i < maxCount && texts[i] != nullptr && texts[i][0] != '\0'; ++i) {
    c->addItem(ui::qt::toQString(texts[i]));
  }
  // An index out of range falls back to the first entry and not to the nearest: 7 in a list of
  // three selects 0, where selectCombo would select 2. An empty list gets -1.
  c->setCurrentIndex(selected >= 0 && selected < c->count() ? selected : (c->count() > 0 ? 0 : -1));
}

void GrOptPage::fillPatternCombo(int32_t id, int32_t selected) {
  std::vector<const char*> texts;
  // The names are passed on as bare pointers, so each must be zero-terminated and stay valid until
  // fillCombo has copied it.
  for (int32_t code = 0; code < kLinePatternCount; ++code) texts.push_back(linePatternName(code).data());
  texts.push_back(nullptr);
  fillCombo(id, texts.data(), kLinePatternCount, selected);
  drawItemsWith<LPatCombo>(combo(id));
}

void GrOptPage::fillWidthCombo(int32_t id, int32_t count, int32_t selected) {
  std::vector<std::string> names;
  for (int32_t code = 0; code < count; ++code) names.emplace_back(lineWidthName(code));
  std::vector<const char*> texts;
  // Pointers are taken only once names is complete; a string added later could move the others and
  // leave the pointers dangling.
  for (const std::string& n : names) texts.push_back(n.c_str());
  texts.push_back(nullptr);
  fillCombo(id, texts.data(), count, selected);
  drawItemsWith<LWidthCombo>(combo(id));
}

// A missing combo and a combo without a selection both answer -1.
int32_t GrOptPage::comboSelection(int32_t id) const {
  const QComboBox* c = combo(id);
  return c == nullptr ? -1 : c->currentIndex();
}

void GrOptPage::selectCombo(int32_t id, int32_t index) {
  QComboBox* c = combo(id);
  if (c == nullptr) return;
  const Filling quiet(*this);
  // With no entries both bounds are -1, which clears the selection. With four entries, 9 becomes 3
  // and -1 becomes 0.
  c->setCurrentIndex(std::clamp(index, c->count() > 0 ? 0 : -1, c->count() - 1));
}

void GrOptPage::setCheck(int32_t id, bool on) {
  auto* b = qobject_cast<QAbstractButton*>(item(id));
  if (b == nullptr) return;
  const Filling quiet(*this);
  b->setChecked(on);
}

bool GrOptPage::isChecked(int32_t id) const {
  const auto* b = qobject_cast<QAbstractButton*>(item(id));
  return b != nullptr && b->isChecked();
}

// activated also fires when the user picks the entry already shown, so a handler can run without a
// change of value. As with the other watch methods, a missing control is ignored, and watching a
// control twice would run its handler twice.
void GrOptPage::watchCombo(int32_t id) {
  if (QComboBox* c = combo(id)) {
    connect(c, &QComboBox::activated, this, [this, id] {
      if (!filling()) onControl(id);
    });
  }
}

void GrOptPage::watchCheck(int32_t id) {
  if (auto* b = qobject_cast<QAbstractButton*>(item(id))) {
    const bool radio = qobject_cast<QRadioButton*>(b) != nullptr;
    connect(b, &QAbstractButton::toggled, this, [this, id, radio](bool on) {
      // A radio button reports its own turning on, not its partner's off;
      // the partner may not have turned off yet, so handlers go by the id.
      if (filling() || (radio && !on)) return;
      onControl(id);
    });
  }
}

void GrOptPage::watchList(int32_t id) {
  if (auto* l = qobject_cast<QListWidget*>(item(id))) {
    // Once the selection follows: a click makes the row current before it
    // selects it, and the page reads the selected row.
    connect(l, &QListWidget::itemSelectionChanged, this, [this, id] {
      if (!filling()) onControl(id);
    });
  }
}

void GrOptPage::watchEdit(int32_t id) {
  if (auto* e = qobject_cast<QLineEdit*>(item(id))) {
    connect(e, &QLineEdit::editingFinished, this, [this, id] {
      if (!filling()) onControl(id);
    });
  }
}

void GrOptPage::watchEditText(int32_t id) {
  if (auto* e = qobject_cast<QLineEdit*>(item(id))) {
    // textEdited reports typing only and not text set by code, unlike textChanged.
    connect(e, &QLineEdit::textEdited, this, [this, id] {
      if (!filling()) onControl(id);
    });
  }
}

int32_t GrSerSelectPage::seriesCount() const {
  return graph() != nullptr ? axispage::seriesElementCount(*graph()) : 0;
}

GraphLayer* GrSerSelectPage::layerOfEntry(int32_t entry, int32_t& element) const {
  // Set first, so the caller has a defined element even when there is no graph.
  element = 0;
  return graph() != nullptr ? graph()->layerOfElement(entry, false, &element) : nullptr;
}

GrLineStyle* GrSerSelectPage::currentStyle() {
  const int32_t n = seriesCount();
  // The selection itself is corrected, not just a copy: 5 in a graph of three series becomes 2.
  // The inner max keeps the upper bound at 0 without series, as std::clamp needs bounds in order.
  selectedIndex_ = std::clamp(selectedIndex_, 0, std::max(0, n - 1));
  if (graph() == nullptr || n == 0) return nullptr;
  int32_t k = 0;
  GraphLayer* layer = layerOfEntry(selectedIndex_, k);
  return layer != nullptr ? layer->elementLineStyle(k) : nullptr;
}

// Does not clamp the selection, so an index past the last series shows "None in this Graph". An
// unnamed third series shows "#3  Series 3". The label is emptied without a graph, and for box
// plots that have no source.
void GrSerSelectPage::showSeriesName() {
  std::string text;
  Graph* g = graph();
  const bool boxes = g != nullptr && !g->hasSource() && (g->isBoxPlot() || g->allMembersBoxPlots());
  if (g != nullptr && !boxes) {
    if (selectedIndex_ < seriesCount()) {
      int32_t k = 0;
      const GraphLayer* layer = layerOfEntry(selectedIndex_, k);
      std::string name = layer != nullptr ? std::string(layer->elementText(k).view()) : std::string();
      if (name.empty()) name = "Series " + std::to_string(selectedIndex_ + 1);
      text = "#" + std::to_string(selectedIndex_ + 1) + "  " + name;
    } else {
      text = "None in this Graph";
    }
  }
  setItemText(443, text);
}

}  // namespace tamrix
