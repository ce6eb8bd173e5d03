/*
 * Lets the user compose one font from face, style, size and effect controls and writes it into
 * whichever groups of fonts are ticked. The controls are the working state: font_ holds the base
 * the controls were filled from, and chosenFont() lays the current control values over it for both
 * the sample and the commit. Control events mark the page changed and redraw the sample, but no
 * attribute set is touched until commitPage() runs. Leaving the page with pending changes and a
 * ticked target asks first, then unticks the targets so the same change is not applied again. Undo
 * reloads the base font from the session snapshot.
 */
#include "graph/ui/font_page.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/objects/gr_text_object.h"
#include "gui/dialogs/dialog_template.h"
#include "platform/draw/font_metrics.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/ui_port.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Entries with id -1 are captions and group boxes that no method looks up. Both templates below
// use this array, so a control added here appears on both sheets.
constexpr ControlTemplate kFontPageControls[] = {
    {-1, ControlKind::Static, "Font:", {7, 4, 60, 8}},
    {fontctl::kFace, ControlKind::ComboBox, "", {7, 14, 120, 12}},
    {-1, ControlKind::Static, "Font style:", {133, 4, 60, 8}},
    {fontctl::kStyle, ControlKind::ComboBox, "", {133, 14, 80, 12}},
    {-1, ControlKind::Static, "Size:", {219, 4, 40, 8}},
    {fontctl::kSize, ControlKind::ComboBox, "", {219, 14, 40, 12}},
    {-1, ControlKind::GroupBox, "Effects", {7, 32, 120, 36}},
    {fontctl::kStrikeOut, ControlKind::CheckBox, "Stri&keout", {13, 42, 100, 10}},
    {fontctl::kUnderline, ControlKind::CheckBox, "&Underline", {13, 54, 100, 10}},
    {-1, ControlKind::GroupBox, "Sample", {133, 32, 162, 36}},
    {fontctl::kSample, ControlKind::Static, "AaBbYyZz", {139, 42, 150, 22}},
    {-1, ControlKind::GroupBox, "Apply to", {7, 74, 288, 38}},
    {fontctl::kAxes, ControlKind::CheckBox, "Axes", {13, 85, 60, 10}},
    {fontctl::kTexts, ControlKind::CheckBox, "Text objects", {80, 85, 70, 10}},
    {fontctl::kLegend, ControlKind::CheckBox, "Legend", {13, 97, 60, 10}},
    {fontctl::kObsLabels, ControlKind::CheckBox, "Observation labels", {80, 97, 90, 10}},
    {-1, ControlKind::Static, "Changes to text objects cannot be undone after Apply.", {7, 118, 288, 8}},
};
constexpr DialogTemplate kFontPageTemplate{"GRT_FONT", "Quick Fonts",    {302, 132}, "MS Shell Dlg",
                                           8,          kFontPageControls};
// Differs from the template above in its name only; the constructor picks one of the two names by
// its global argument.
constexpr DialogTemplate kFontPageGlobalTemplate{
    "GRT_GLOBAL_FONT", "Quick Fonts", {302, 132}, "MS Shell Dlg", 8, kFontPageControls};
const gui::DialogTemplateRegistration kFontPageRegistered{kFontPageTemplate};
const gui::DialogTemplateRegistration kGlobalRegistered{kFontPageGlobalTemplate};

// The order is a bit code: index 1 adds bold, index 2 adds italic, and 3 is both. loadControls()
// and chosenFont() do arithmetic on the index, so the entries can't be reordered alone.
constexpr const char* kStyles[] = {"Regular", "Bold", "Italic", "Bold Italic", nullptr};
constexpr int32_t kFontPointSizes[] = {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
constexpr int32_t kBold = 700;
constexpr int32_t kRegular = 400;

}  // namespace

GrFontPage::GrFontPage(gui::TreePropertySheet& sheet, GrOptionSession& session, bool global)
    : GrOptPage(sheet, session, global ? "GRT_GLOBAL_FONT" : "GRT_FONT", {0x100000, 0}) {
  // The legend font seeds the controls whichever targets are ticked later, since the page shows a
  // single font for all four groups.
  loadFont(session.snapshot().legendFont);
}

void GrFontPage::loadFont(const GrFontRef& font) {
  // Starts from the default font, so that font_ is a complete font before the reference is
  // resolved over it.
  font_ = graphDefaultFont();
  resolveFont(font, font_);
}

void GrFontPage::onInitialise() {
  if (QComboBox* faces = combo(fontctl::kFace)) {
    for (const std::string& f : draw::installedFontFamilies()) faces->addItem(ui::qt::toQString(f));
    // Editable, so a face that is not installed can still be shown and typed; the size list is
    // editable for sizes between its entries.
    faces->setEditable(true);
  }
  if (QComboBox* sizes = combo(fontctl::kSize)) {
    for (int32_t s : kFontPointSizes) sizes->addItem(QString::number(s));
    sizes->setEditable(true);
  }
  for (int32_t c : {fontctl::kFace, fontctl::kStyle, fontctl::kSize}) watchCombo(c);
  for (int32_t c : {fontctl::kStrikeOut, fontctl::kUnderline, fontctl::kAxes, fontctl::kTexts,
                    fontctl::kLegend, fontctl::kObsLabels})
    watchCheck(c);
}

void GrFontPage::loadControls() {
  // Filling the controls would otherwise count as user edits and set changed_ through onControl().
  const Filling quiet(*this);
  if (QComboBox* faces = combo(fontctl::kFace)) {
    const QString face = QString::fromLatin1(
        font_.faceName, static_cast<int>(strnlen(font_.faceName, LogFont::kFaceNameBytes)));
    const int found = faces->findText(face, Qt::MatchFixedString);
    if (found >= 0) faces->setCurrentIndex(found);
    // Must follow setCurrentIndex(), which replaces the edit text with the list entry. Setting the
    // text last keeps the font's own spelling, and shows a face that the list lacks.
    faces->setEditText(face);
  }
  // Weights from 700 up count as bold. A font of weight 700 with italic set gives 1 + 2 = 3, "Bold
  // Italic".
  const int32_t style = (font_.weight >= kBold ? 1 : 0) + (font_.italic != 0 ? 2 : 0);
  fillCombo(fontctl::kStyle, kStyles, 4, style);
  if (QComboBox* sizes = combo(fontctl::kSize)) {
    // Heights are negative hundredths of a point: -1050 shows as 10.5.
    const double points = font_.height / -100.0;
    sizes->setEditText(QString::number(points));
  }
  setCheck(fontctl::kStrikeOut, font_.strikeOut != 0);
  setCheck(fontctl::kUnderline, font_.underline != 0);
  // Comes last because the sample is built from the controls, not from font_.
  showSample();
}

// Starts from font_, so fields without a control, and values the controls can't supply, keep what
// the page loaded or last committed.
LogFont GrFontPage::chosenFont() const {
  LogFont f = font_;
  if (const QComboBox* faces = combo(fontctl::kFace)) {
    const std::string face = ui::qt::fromQString(faces->currentText());
    // Clearing the whole array and copying at most one byte less than its size keeps the name
    // terminated; longer names are cut.
    std::memset(f.faceName, 0, sizeof f.faceName);
    std::memcpy(f.faceName, face.data(), std::min(face.size(), sizeof f.faceName - 1));
  }
  // With no style selected the negative index becomes 0, "Regular".
  const int32_t style = std::max(comboSelection(fontctl::kStyle), 0);
  f.weight = (style & 1) != 0 ? kBold : kRegular;
  f.italic = (style & 2) != 0 ? 1 : 0;
  if (const QComboBox* sizes = combo(fontctl::kSize)) {
    bool ok = false;
    const double points = sizes->currentText().toDouble(&ok);
    // Text that is not a number, or a size outside the open range 0.5 to 100, leaves the previous
    // height in place. A typed 12 is stored as -1200.
    if (ok && points > 0.5 && points < 100) f.height = static_cast<int32_t>(std::lround(points * -100));
  }
  f.strikeOut = isChecked(fontctl::kStrikeOut) ? 1 : 0;
  f.underline = isChecked(fontctl::kUnderline) ? 1 : 0;
  return f;
}

void GrFontPage::showSample() {
  auto* sample = qobject_cast<QLabel*>(item(fontctl::kSample));
  if (sample == nullptr) return;
  const LogFont f = chosenFont();
  QFont shown(
      QString::fromLatin1(f.faceName, static_cast<int>(strnlen(f.faceName, LogFont::kFaceNameBytes))));
  // QFont accepts only sizes above zero, so the sample is drawn at one point or more.
  shown.setPointSizeF(std::max(1.0, f.height / -100.0));
  shown.setBold(f.weight >= kBold);
  shown.setItalic(f.italic != 0);
  shown.setUnderline(f.underline != 0);
  shown.setStrikeOut(f.strikeOut != 0);
  sample->setFont(shown);
}

// Any watched control lands here, the target boxes included, so ticking a box also counts as a
// change for the question in savePage().
void GrFontPage::onControl(int32_t /*id*/) {
  changed_ = true;
  showSample();
  noteChange();
}

bool GrFontPage::anyTarget() const {
  return isChecked(fontctl::kAxes) || isChecked(fontctl::kTexts) || isChecked(fontctl::kLegend) ||
         isChecked(fontctl::kObsLabels);
}

void GrFontPage::clearTargets() {
  for (int32_t c : {fontctl::kAxes, fontctl::kTexts, fontctl::kLegend, fontctl::kObsLabels})
    setCheck(c, false);
}

// Asks only when the user moves to another page with both a change and a target. Yes commits, No
// drops the targets, and any other answer leaves targets and changed_ as they are; the base class
// then decides the result in every case.
bool GrFontPage::savePage(gui::SaveKind kind) {
  if (kind == gui::SaveKind::SwitchingPages && changed_ && anyTarget()) {
    const char* question = isChecked(fontctl::kTexts)
                               ? "Apply font changes now? Changes to existing text objects cannot be undone."
                               : "Apply font changes now?";
    const int32_t answer = ui::messageBox("MSG_QUESTION_YN", question);
    if (answer == ui::kAnswerYes) {
      (void)commitPage();
    } else if (answer != ui::kAnswerNo) {
      return GrOptPage::savePage(kind);
    }
    clearTargets();
    // Reset after the boxes are unticked, so a change event raised by the unticking can't leave
    // the page marked as changed.
    changed_ = false;
  }
  return GrOptPage::savePage(kind);
}

// Succeeds without doing anything when no target is ticked, in which case changed_ also stays as
// it was.
bool GrFontPage::commitPage() {
  Graph* g = graph();
  if (!anyTarget()) return true;
  const LogFont f = chosenFont();
  // The committed font becomes the base for later edits, for example when an invalid size is typed
  // next.
  font_ = f;
  const bool axes = isChecked(fontctl::kAxes);
  const bool texts = isChecked(fontctl::kTexts);
  const bool legend = isChecked(fontctl::kLegend);
  const bool obs = isChecked(fontctl::kObsLabels);
  // The fonts of a set; the free texts of its graph, when it has one, take
  // the new text font.
  const auto apply = [&](GrAttributes* a, Graph* target) {
    if (a == nullptr) return;
    if (axes) {
      for (GrAxisRecord& r : a->axes) internFont(r.labelFont, f);
    }
    if (texts) {
      internFont(a->textFont, f);
      if (target != nullptr) {
        // A temporary text object serves as the carrier of the new font; the graph copies its
        // style to the existing texts.
        GrTextObject model(target, false, std::string(), 4);
        model.setOwnFont(a->textFont);
        target->applyTextStyleToAll(&model);
      }
    }
    if (legend) internFont(a->legendFont, f);
    // The observation labels are drawn in the observation axis's font.
    if (obs) internFont(a->axes[2].labelFont, f);
  };
  // Without a graph the page edits a bare attribute set, which has no text objects to restyle.
  if (g == nullptr) {
    apply(&attrs(), nullptr);
  } else {
    apply(g->attributes(), g);
    if (g->isMultiple()) {
      Graph* cursor = nullptr;
      for (Graph* m = g->nextMemberOf(cursor); m != nullptr && !threadErrorPending();
           m = g->nextMemberOf(cursor)) {
        // The graph itself was handled before the loop, so it is skipped if the walk returns it. A
        // pending thread error ends the walk, leaving later members unchanged.
        if (m != g) apply(m->attributes(), m);
      }
    }
    // Once after all members are done, rather than once for each.
    g->refreshTopGraph();
  }
  changed_ = false;
  return true;
}

void GrFontPage::undoPage() {
  loadFont(session().snapshot().legendFont);
  {
    // The scope ends the silence before the base class undo runs.
    const Filling quiet(*this);
    clearTargets();
  }
  changed_ = false;
  GrOptPage::undoPage();
}

}  // namespace tamrix
