/*
 * Binds the controls of a dialog to the legend settings held in the attributes that attrs()
 * returns. Both dialog templates are registered at program start, and the page picks one by name
 * when it is built. onInitialise sets up the watches, fills the coordinates and creates the entry
 * list where one applies; loadControls then copies the remaining settings into the controls. From
 * there onControl writes each edit straight back to the attributes and reports it with noteChange.
 * Positions are shown in inches but stored as whole hundredths.
 */
#include "graph/ui/legend_page.h"

#include <QLineEdit>
#include <cmath>
#include <string>

#include "graph/controls/ui/label_lists.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/pages/axis_page_rules.h"
#include "gui/dialogs/dialog_template.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

constexpr ControlTemplate kLegendPageControls[] = {
    {legendctl::kDisplay, ControlKind::CheckBox, "Display legend", {7, 7, 100, 10}},
    {-1, ControlKind::GroupBox, "Legend position", {7, 22, 150, 62}},
    {legendctl::kPlacement, ControlKind::ComboBox, "", {13, 34, 138, 12}},
    {legendctl::kXLabel, ControlKind::Static, "&X", {13, 52, 10, 8}},
    {legendctl::kX, ControlKind::Edit, "", {25, 50, 40, 12}},
    {legendctl::kYLabel, ControlKind::Static, "&Y", {75, 52, 10, 8}},
    {legendctl::kY, ControlKind::Edit, "", {87, 50, 40, 12}},
    {-1, ControlKind::Static, "Position in inches from the frame's top left", {13, 68, 140, 8}},
    {-1, ControlKind::GroupBox, "Legend attributes", {165, 22, 130, 62}},
    {legendctl::kInBox, ControlKind::CheckBox, "Legend in &Box", {171, 34, 100, 10}},
    {legendctl::kColumnsLabel, ControlKind::Static, "Legend Columns:", {171, 52, 60, 8}},
    {legendctl::kColumns, ControlKind::ComboBox, "", {235, 50, 50, 12}},
    {legendctl::kFontButton, ControlKind::Button, "Legend &Font", {171, 66, 80, 14}},
    {legendctl::kEntriesGroup, ControlKind::GroupBox, "Edit legend entries", {7, 90, 288, 104}},
    {legendctl::kEntries, ControlKind::GroupBox, "", {13, 102, 276, 86}},
};
constexpr DialogTemplate kLegendPageTemplate{"GRT_LEGENDATTR",   "Attributes", {302, 198}, "MS Shell Dlg", 8,
                                             kLegendPageControls};
// Shares the control table with the taller template. At 92 units high it ends just below the top
// of the entries group at 90, and onInitialise hides that group and its placeholder for the global
// page.
constexpr DialogTemplate kLegendPageGlobalTemplate{"GRT_GLOBAL_LEGENDATTR", "Legend", {302, 92},
                                                   "MS Shell Dlg",          8,        kLegendPageControls};
const bool kLegendPageRegistered = [] {
  gui::registerDialogTemplate(kLegendPageTemplate);
  gui::registerDialogTemplate(kLegendPageGlobalTemplate);
  return true;
}();

// The index of a text is the value stored in legendPosition, so the order must not change, and
// "User" has to stay at kUserPlacement. The closing null is not counted in the 6 passed to
// fillCombo.
constexpr const char* kPlacements[] = {"Bottom Center", "Bottom Left", "Bottom Right", "Left", "Right", "User",
                                       nullptr};
// The index is stored in legendOption: 0 is Auto, and 1 to 5 are the column counts themselves.
constexpr const char* kColumnChoices[] = {"Auto", "1", "2", "3", "4", "5", nullptr};
constexpr uint8_t kUserPlacement = 5;

// Turns stored hundredths into the text of an edit field, so 125 is formatted as 1.25. Leading
// blanks from the formatting are cut off, and a text of blanks alone gives an empty string.
std::string inchesText(int16_t hundredths) {
  vstring v;
  v.assignNumber(hundredths / 100.0, 5.2f, 0);
  std::string text(v.view());
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

GrLegendAttrPage::GrLegendAttrPage(gui::TreePropertySheet& sheet, GrOptionSession& session, bool global)
    : GrSerSelectPage(sheet, session, global ? "GRT_GLOBAL_LEGENDATTR" : "GRT_LEGENDATTR", {0x200, 0}),
      global_(global) {}

void GrLegendAttrPage::onInitialise() {
  watchCheck(legendctl::kDisplay);
  watchCheck(legendctl::kInBox);
  watchCombo(legendctl::kPlacement);
  watchCombo(legendctl::kColumns);
  watchEditText(legendctl::kX);
  watchEditText(legendctl::kY);
  GrAttributes& a = attrs();
  // The value serves as an index into the six column choices, so anything beyond the last one
  // falls back to Auto.
  if (a.legendOption > 5) a.legendOption = 0;
  {
    const Filling quiet(*this);
    setItemText(legendctl::kX, inchesText(a.legendX));
    setItemText(legendctl::kY, inchesText(a.legendY));
  }
  // The entry list: for a single graph, or a multiple graph whose members
  // share one legend.
  const bool list = !global_ && graph() != nullptr && (!graph()->isMultiple() || (a.legendFlags & 0x02) != 0);
  QWidget* place = item(legendctl::kEntries);
  if (list && place != nullptr) {
    // The callbacks ask attrs() and seriesCount() anew on each call instead of holding on to the
    // reference taken above.
    entries_ = new GrLegendEditCtrl(
        this, [this](int32_t i, bool create) { return attrs().lineStyle(i, create); },
        [this] { return seriesCount(); }, [this] { noteChange(); });
    entries_->setGeometry(place->geometry());
    entries_->setHeaders("#", "Legend Entry -  click text to edit");
    entries_->setStyleSheet(QStringLiteral("background: white"));
    const int32_t w = place->width();
    // The widths are shares of the placeholder's width: 400 pixels give columns of 24 and 370,
    // leaving 6 spare.
    entries_->setColumnWidth(0, static_cast<int>(w * 0.06));
    entries_->setColumnWidth(1, static_cast<int>(w * 0.925));
  }
  // The placeholder only supplies the list's geometry, so it is hidden whether or not a list was
  // made.
  if (place != nullptr) place->hide();
  if (!list) showItem(legendctl::kEntriesGroup, false);
  // Has to follow the creation of the list, because it ends by reloading the entries.
  loadControls();
  // Opening the page is no change of the user's.
  session().modifiedMask.groups &= ~0x200u;
}

GrOptPage::FontTarget GrLegendAttrPage::fontTarget() {
  GrAttributes& a = attrs();
  return {&a.legendFont, &a.legendTextColour};
}

void GrLegendAttrPage::loadControls() {
  const Filling quiet(*this);
  GrAttributes& a = attrs();
  setCheck(legendctl::kDisplay, (a.legendFlags & 0x01) != 0);
  fillCombo(legendctl::kPlacement, kPlacements, 6, a.legendPosition);
  setCheck(legendctl::kInBox, a.legendBox != 0);
  const bool user = a.legendPosition == kUserPlacement;
  // The coordinates count only for the "User" placement, so the fields and their labels are
  // disabled for the others.
  for (int32_t c : {legendctl::kX, legendctl::kY, legendctl::kXLabel, legendctl::kYLabel})
    enableItem(c, user);
  // A plain XY graph of two series has one entry: nothing to arrange.
  const bool plainXYPair =
      graph() != nullptr && (a.types[0].type & 0x0F) == 1 && axispage::seriesElementCount(*graph()) == 2;
  for (int32_t c : {legendctl::kPlacement, legendctl::kInBox, legendctl::kColumns, legendctl::kColumnsLabel})
    enableItem(c, !plainXYPair);
  fillCombo(legendctl::kColumns, kColumnChoices, 6, a.legendOption);
  fillEntries();
}

void GrLegendAttrPage::fillEntries() {
  if (entries_ != nullptr) entries_->reload();
}

// Takes over a typed coordinate only if it is numeric and within 300 inches either way; otherwise
// the stored value stays and no change is noted. Only the first 7 characters are read. The limit
// keeps the result within 16 bits: 300 becomes 30000, and -0.5 becomes -50.
void GrLegendAttrPage::readCoordinate(int32_t control) {
  const auto* e = qobject_cast<const QLineEdit*>(item(control));
  std::string text = e == nullptr ? std::string() : ui::qt::fromQString(e->text());
  if (text.size() > 7) text.resize(7);
  vstring v;
  v.assignView(text);
  if (!v.isNumericText()) return;
  const double x = v.toDouble();
  if (!std::isfinite(x) || std::fabs(x) > 300) return;
  (control == legendctl::kX ? attrs().legendX : attrs().legendY) = static_cast<int16_t>(std::floor(x * 100));
  noteChange();
}

void GrLegendAttrPage::onControl(int32_t control) {
  GrAttributes& a = attrs();
  switch (control) {
    case legendctl::kDisplay: a.setLegendShown(isChecked(legendctl::kDisplay)); break;
    case legendctl::kPlacement:
      // A negative selection means no choice; cast to uint8_t, -1 would be stored as 255.
      if (comboSelection(legendctl::kPlacement) < 0) return;
      a.legendPosition = static_cast<uint8_t>(comboSelection(legendctl::kPlacement));
      // Reloads the page because the new placement decides whether X and Y are enabled.
      loadControls();
      break;
    case legendctl::kInBox: a.legendBox = isChecked(legendctl::kInBox) ? 1 : 0; break;
    case legendctl::kColumns:
      if (comboSelection(legendctl::kColumns) < 0) return;
      a.legendOption = static_cast<uint8_t>(comboSelection(legendctl::kColumns));
      loadControls();
      break;
    case legendctl::kX:
    // Returns without the common noteChange below, since readCoordinate reports the change itself,
    // and only for accepted input.
    case legendctl::kY: readCoordinate(control); return;
    default: return;
  }
  noteChange();
}

}  // namespace tamrix
