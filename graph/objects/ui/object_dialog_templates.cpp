// The text, line and shade, and font dialogs of graph objects: their
// templates and the dialogs that bind the colour lists, keep the line and
// shade labels in step with the kind and the orientation, and show the
// font sample.

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "graph/objects/ui/object_dialog_templates.h"

#include "graph/objects/object_dialogs.h"
#include "graph/controls/ui/attribute_combo.h"
#include "graph/controls/ui/colour_combo.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "platform/draw/font_metrics.h"
#include "platform/ui/qt/qt_text.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Each radio group has consecutive ids and its value is kept under the first one, 501 or 504. The
// order of the position radios must match kPlacementOfRadio, which turns the radio's place into a
// placement code: Top is 0 and User is 4.
constexpr ControlTemplate kTextControls[] = {
    {-1, ControlKind::Static, "Text for label:", {7, 7, 120, 8}},
    {grtextdlg::kText, ControlKind::MultiLineEdit, "", {7, 18, 240, 60}},
    {-1, ControlKind::GroupBox, "Justification", {7, 84, 80, 50}},
    {501, ControlKind::RadioButton, "Left", {13, 96, 60, 10}, gui::kGroupStart},
    {502, ControlKind::RadioButton, "Right", {13, 108, 60, 10}},
    {503, ControlKind::RadioButton, "Center", {13, 120, 60, 10}},
    {-1, ControlKind::GroupBox, "Position", {94, 84, 153, 92}},
    {504, ControlKind::RadioButton, "Top", {100, 96, 80, 10}, gui::kGroupStart},
    {505, ControlKind::RadioButton, "Bottom", {100, 108, 80, 10}},
    {506, ControlKind::RadioButton, "Left - Rotated", {100, 120, 80, 10}},
    {507, ControlKind::RadioButton, "Right - Rotated", {100, 132, 80, 10}},
    {508, ControlKind::RadioButton, "User:", {100, 144, 40, 10}},
    {-1, ControlKind::Static, "X", {145, 145, 8, 8}},
    {grtextdlg::kX, ControlKind::Edit, "", {155, 143, 36, 12}},
    {-1, ControlKind::Static, "Y", {196, 145, 8, 8}},
    {grtextdlg::kY, ControlKind::Edit, "", {206, 143, 36, 12}},
    {-1, ControlKind::Static, "(in inches from the upper left)", {100, 160, 140, 8}},
    {grtextdlg::kInBox, ControlKind::CheckBox, "Text in &Box", {7, 140, 80, 10}},
    {-1, ControlKind::Static, "Box fill color:", {7, 182, 60, 8}},
    {grtextdlg::kFillColour, ControlKind::ComboBox, "", {70, 180, 60, 12}},
    {-1, ControlKind::Static, "Frame color:", {137, 182, 50, 8}},
    {grtextdlg::kFrameColour, ControlKind::ComboBox, "", {187, 180, 60, 12}},
    {grtextdlg::kFontButton, ControlKind::Button, "&Font", {254, 48, 50, 14}},
    {1, ControlKind::DefaultButton, "OK", {254, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {254, 24, 50, 14}},
};
// The name is shared by the request's templateName and the two registrations in
// installGraphObjectDialogs, so all of them use the one constant.
constexpr DialogTemplate kTextTemplate{grtextdlg::kTemplate, "Text Labels", {311, 200}, "MS Shell Dlg", 8,
                                       kTextControls};

// The start label, the end label and the apply-all box have empty captions because refreshLabels
// writes them to suit the kind and the axis. The second radio has the bare id 487, which isLine
// looks up.
constexpr ControlTemplate kShadeControls[] = {
    {-1, ControlKind::GroupBox, "Type", {7, 7, 100, 38}},
    {grshadedlg::kKind, ControlKind::RadioButton, "Shaded Area", {13, 18, 80, 10}, gui::kGroupStart},
    {487, ControlKind::RadioButton, "Line", {13, 30, 80, 10}},
    {-1, ControlKind::Static, "Orientation", {114, 7, 100, 8}},
    {grshadedlg::kOrientation, ControlKind::ComboBox, "", {114, 18, 120, 12}},
    {grshadedlg::kStartLabel, ControlKind::Static, "", {7, 54, 80, 8}},
    {grshadedlg::kStart, ControlKind::Edit, "", {90, 52, 80, 12}},
    {grshadedlg::kEndLabel, ControlKind::Static, "", {7, 70, 80, 8}},
    {grshadedlg::kEnd, ControlKind::Edit, "", {90, 68, 80, 12}},
    {-1, ControlKind::Static, "Color:", {7, 90, 50, 8}},
    {grshadedlg::kColour, ControlKind::ComboBox, "", {60, 88, 70, 12}},
    {-1, ControlKind::Static, "Pattern:", {7, 106, 50, 8}},
    {grshadedlg::kPattern, ControlKind::ComboBox, "", {60, 104, 70, 12}},
    {-1, ControlKind::Static, "Width:", {7, 122, 50, 8}},
    {grshadedlg::kWidth, ControlKind::ComboBox, "", {60, 120, 70, 12}},
    {grshadedlg::kOnTop, ControlKind::CheckBox, "Draw line on top", {140, 106, 100, 10}},
    {grshadedlg::kApplyAll, ControlKind::CheckBox, "", {7, 140, 230, 10}},
    {1, ControlKind::DefaultButton, "OK", {244, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {244, 24, 50, 14}},
};
constexpr DialogTemplate kShadeTemplate{grshadedlg::kTemplate, "Lines & Shading", {301, 158}, "MS Shell Dlg", 8,
                                        kShadeControls};

// The face, size and colour lists have no rows here; FontDialog fills them. Their values travel in
// the record under kFaceName, kPoints and kColourValue, ids that no control in this table has.
constexpr ControlTemplate kFontControls[] = {
    {-1, ControlKind::Static, "&Font:", {7, 7, 100, 8}},
    {grfontdlg::kFace, ControlKind::ComboBox, "", {7, 17, 120, 12}},
    {-1, ControlKind::Static, "Font st&yle:", {133, 7, 60, 8}},
    {grfontdlg::kStyle, ControlKind::ComboBox, "", {133, 17, 70, 12}},
    {-1, ControlKind::Static, "&Size:", {209, 7, 40, 8}},
    {grfontdlg::kSize, ControlKind::ComboBox, "", {209, 17, 40, 12}},
    {-1, ControlKind::GroupBox, "Effects", {7, 36, 100, 62}},
    {grfontdlg::kStrikeOut, ControlKind::CheckBox, "Stri&keout", {13, 48, 80, 10}},
    {grfontdlg::kUnderline, ControlKind::CheckBox, "&Underline", {13, 60, 80, 10}},
    {-1, ControlKind::Static, "&Color:", {13, 72, 40, 8}},
    {grfontdlg::kColour, ControlKind::ComboBox, "", {13, 82, 88, 12}},
    {-1, ControlKind::GroupBox, "Sample", {113, 36, 136, 62}},
    {grfontdlg::kSample, ControlKind::Static, "AaBbYyZz", {119, 50, 124, 40}},
    {1, ControlKind::DefaultButton, "OK", {256, 7, 50, 14}},
    {2, ControlKind::Button, "Cancel", {256, 24, 50, 14}},
};
constexpr DialogTemplate kFontTemplate{grfontdlg::kTemplate, "Font", {313, 106}, "MS Shell Dlg", 8, kFontControls};

// A request dialog whose colour lists edit colours kept in the record as
// numbers (0x00BBGGRR).
class ColourRequestDialog : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  // Lets the colour list edit a variable kept in this dialog, starting from the record's number.
  // Nothing is bound when the id is not a combo box. The binding holds the address of that
  // variable, so the variable must not move while the list is in use.
  void bindColour(int32_t id) {
    auto* box = qobject_cast<QComboBox*>(item(id));
    if (box == nullptr) return;
    auto& bound = colours_.emplace_back(std::make_unique<Bound>());
    bound->id = id;
    bound->colour = static_cast<uint32_t>(record().number(id));
    bound->combo = new LColorCombo(box, [this] { colourChosen(); });
    bound->combo->bind(&bound->colour);
    bound->combo->load();
  }
  virtual void colourChosen() {}
  // The base exchange goes first, so on saving the bound colour is what finally stands in the
  // record under the list's id. On loading, the lists show the bound variables again; the record
  // is not read a second time here.
  bool exchangeData(bool save) override {
    const bool done = RequestDialog::exchangeData(save);
    for (const auto& b : colours_) {
      if (save) {
        record().setNumber(b->id, static_cast<int32_t>(b->colour));
      } else {
        b->combo->load();
      }
    }
    return done;
  }

 private:
  // One colour list with the variable it edits.
  struct Bound {
    int32_t id = 0;
    uint32_t colour = 0;
    LColorCombo* combo = nullptr;
  };
  // Held through pointers so that a Bound keeps its address when the vector grows; the combo still
  // points at its colour.
  std::vector<std::unique_ptr<Bound>> colours_;
};

// The text dialog adds two bound colour lists and a font button that closes it with the values
// typed so far, so editTextObject can run the font dialog and show it again.
class TextDialog final : public ColourRequestDialog {
 public:
  using ColourRequestDialog::ColourRequestDialog;

 protected:
  // The label's capacity is 1025, one more than the 1024 characters editTextObject keeps. The
  // other fields, X and Y among them, get 9.
  int32_t textCapacity(int32_t id) const override {
    return id == grtextdlg::kText ? grtextdlg::kMaxText + 1 : 9;
  }
  void onInitialise() override {
    ColourRequestDialog::onInitialise();
    bindColour(grtextdlg::kFillColour);
    bindColour(grtextdlg::kFrameColour);
  }
  void onCommand(int32_t id) override {
    // The engine runs the font dialog and opens this one again.
    if (id == grtextdlg::kFontButton) {
      // The button's id becomes the answer, which is what the loop in editTextObject tests for.
      endWithValues(id);
      return;
    }
    ColourRequestDialog::onCommand(id);
  }
};

// Keeps one colour for lines and one for shades and binds the single colour list to whichever kind
// is checked. Changes of kind or orientation pass through refreshLabels, which rewrites the
// captions and enables only the fields that apply.
class LineShadeDialog final : public ColourRequestDialog {
 public:
  using ColourRequestDialog::ColourRequestDialog;

 protected:
  int32_t textCapacity(int32_t /*id*/) const override { return 25; }
  void onInitialise() override {
    ColourRequestDialog::onInitialise();
    // Each kind keeps its own colour; the list shows the one of the kind
    // chosen.
    lineColour_ = static_cast<uint32_t>(record().number(grshadedlg::kLineColourValue));
    shadeColour_ = static_cast<uint32_t>(record().number(grshadedlg::kShadeColourValue, 0xEAEAEA));
    // Until the list is made here, showKindsColour returns at once, so the two colours must be
    // read from the record before this point and the first display comes after it.
    if (auto* box = qobject_cast<QComboBox*>(item(grshadedlg::kColour))) colours_ = new LColorCombo(box, [] {});
    showKindsColour();
    if (auto* patterns = qobject_cast<QComboBox*>(item(grshadedlg::kPattern))) new LPatCombo(patterns);
    if (auto* widths = qobject_cast<QComboBox*>(item(grshadedlg::kWidth))) new LWidthCombo(widths);
    // Both radios are connected. Moving the choice toggles each of them, and the repeated refresh
    // ends with the final state shown.
    for (const int32_t radio : {grshadedlg::kKind, 487}) {
      if (auto* b = qobject_cast<QAbstractButton*>(item(radio))) {
        QObject::connect(b, &QAbstractButton::toggled, this, [this] {
          showKindsColour();
          refreshLabels();
        });
      }
    }
    if (auto* c = orientation()) {
      // The activated signal comes from a choice by the user and not from setCurrentIndex, so the
      // correction below does not call this handler again.
      QObject::connect(c, &QComboBox::activated, this, [this](int chosen) {
        // With only the bottom axis in use and no observation axis, choosing Vertical - Top (3)
        // moves the list back to 2.
        const int32_t usable =
            usableOrientation(chosen, static_cast<uint32_t>(record().number(grshadedlg::kAxesInUse)), obsAxis());
        if (usable != chosen) orientation()->setCurrentIndex(usable);
        refreshLabels();
      });
    }
    refreshLabels();
  }
  // Saving writes both colours and, under kColour, the one for the checked kind.
  // runLineShadeDialog lets kColour override that kind's colour, so the two have to agree. Loading
  // refreshes the labels after the base has set the controls they depend on.
  bool exchangeData(bool save) override {
    const bool done = ColourRequestDialog::exchangeData(save);
    if (save) {
      record().setNumber(grshadedlg::kLineColourValue, static_cast<int32_t>(lineColour_));
      record().setNumber(grshadedlg::kShadeColourValue, static_cast<int32_t>(shadeColour_));
      record().setNumber(grshadedlg::kColour, static_cast<int32_t>(isLine() ? lineColour_ : shadeColour_));
    } else {
      showKindsColour();
      refreshLabels();
    }
    return done;
  }

 private:
  QComboBox* orientation() const { return qobject_cast<QComboBox*>(item(grshadedlg::kOrientation)); }
  // Rebinding changes which variable the list edits, so a colour picked for lines is still there
  // after a switch to shades and back.
  void showKindsColour() {
    if (colours_ == nullptr) return;
    colours_->bind(isLine() ? &lineColour_ : &shadeColour_);
    colours_->load();
  }
  // Distinct from the base's private vector of the same name. This dialog does not call
  // bindColour, so that vector stays empty and the base's colour loop does nothing.
  LColorCombo* colours_ = nullptr;
  uint32_t lineColour_ = 0;
  uint32_t shadeColour_ = 0xEAEAEA;
  // A record without the field counts as a graph with no observation axis.
  int32_t obsAxis() { return record().number(grshadedlg::kObsAxis, -1); }
  // Only the Line radio is consulted; if it is missing, the kind is taken to be a shade.
  bool isLine() const {
    const auto* line = qobject_cast<const QAbstractButton*>(item(487));
    return line != nullptr && line->isChecked();
  }
  // Serves both labels and buttons: the cast that does not fit gives null and is skipped. The
  // apply-all box needs the button branch.
  void setLabel(int32_t id, const std::string& text) {
    if (auto* l = qobject_cast<QLabel*>(item(id))) l->setText(QString::fromStdString(text));
    if (auto* b = qobject_cast<QAbstractButton*>(item(id))) b->setText(QString::fromStdString(text));
  }
  void refreshLabels() {
    const QComboBox* c = orientation();
    // With nothing selected the labels are those of axis 2, Vertical - Bottom, which is also the
    // default axis of LineShadeRecord.
    const int32_t axis = c != nullptr && c->currentIndex() >= 0 ? c->currentIndex() : 2;
    const bool line = isLine();
    // The axis is at least 0 here, so an observation axis of -1 cannot match.
    const bool onObs = axis == obsAxis();
    setLabel(grshadedlg::kApplyAll, lineShadeApplyLabel(line, axis));
    setLabel(grshadedlg::kStartLabel,
             lineShadeStartLabel(line, onObs, record().number(grshadedlg::kCategorical) != 0, axis));
    setLabel(grshadedlg::kEndLabel, lineShadeEndLabel(line, onObs, axis));
    // A line has one position, so the end field is for shades only. Drawing on top applies to
    // lines only, as in applyLineShadeRecord.
    enableItem(grshadedlg::kEnd, !line);
    enableItem(grshadedlg::kEndLabel, !line);
    enableItem(grshadedlg::kOnTop, line);
  }
};

// The face and size lists are editable; the colour list starts with
// "Auto" (the text colour of the graph's defaults, black) and offers the
// palette, then the font's own colour when the palette lacks it.
class FontDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  // Fills the lists before connecting them, so adding rows does not redraw the sample. Face and
  // size stay editable, which allows a font that is not installed or a size not in the list.
  void onInitialise() override {
    RequestDialog::onInitialise();
    if (auto* faces = combo(grfontdlg::kFace)) {
      for (const std::string& f : draw::installedFontFamilies()) faces->addItem(ui::qt::toQString(f));
      faces->setEditable(true);
    }
    if (auto* sizes = combo(grfontdlg::kSize)) {
      for (const int32_t s : {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        sizes->addItem(QString::number(s));
      sizes->setEditable(true);
    }
    // The text signal covers typing as well as picking a row, so the sample follows both.
    for (const int32_t id : {grfontdlg::kFace, grfontdlg::kSize, grfontdlg::kStyle}) {
      if (auto* c = combo(id)) QObject::connect(c, &QComboBox::currentTextChanged, this, [this] { showSample(); });
    }
    for (const int32_t id : {grfontdlg::kStrikeOut, grfontdlg::kUnderline}) {
      if (auto* b = qobject_cast<QAbstractButton*>(item(id)))
        QObject::connect(b, &QAbstractButton::toggled, this, [this] { showSample(); });
    }
  }
  // Face, size and colour are moved by hand between their lists and the hidden fields of the
  // record; the remaining controls are left to the base. The sample is drawn last on loading, once
  // every control has its value.
  bool exchangeData(bool save) override {
    const bool done = RequestDialog::exchangeData(save);
    QComboBox* faces = combo(grfontdlg::kFace);
    QComboBox* sizes = combo(grfontdlg::kSize);
    QComboBox* colours = combo(grfontdlg::kColour);
    if (save) {
      if (faces != nullptr) record().setText(grfontdlg::kFaceName, ui::qt::fromQString(faces->currentText()));
      if (sizes != nullptr) record().setText(grfontdlg::kPoints, ui::qt::fromQString(sizes->currentText()));
      // With no row selected the record keeps its former colour.
      if (colours != nullptr && colours->currentIndex() >= 0)
        record().setNumber(grfontdlg::kColourValue, static_cast<int32_t>(colours->currentData().toUInt()));
      return done;
    }
    if (faces != nullptr) {
      const QString face = ui::qt::toQString(record().text(grfontdlg::kFaceName));
      // The match ignores case. The edit text is then set to the record's own spelling, so a face
      // missing from the list is still shown and is saved back unchanged.
      const int found = faces->findText(face, Qt::MatchFixedString);
      if (found >= 0) faces->setCurrentIndex(found);
      faces->setEditText(face);
    }
    if (sizes != nullptr) sizes->setEditText(ui::qt::toQString(record().text(grfontdlg::kPoints)));
    if (colours != nullptr) fillColours(*colours, static_cast<uint32_t>(record().number(grfontdlg::kColourValue)));
    showSample();
    return done;
  }

 private:
  // The font colours offered after "Auto", 0x00BBGGRR.
  static constexpr std::array<uint32_t, 16> kFontColours = {
      0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00,
      0x000080, 0x008000, 0x800000, 0x008080, 0x800080, 0x808000, 0xC0C0C0, 0x808080,
  };
  // Null when the id is missing or is not a combo box, so callers test the result.
  QComboBox* combo(int32_t id) const { return qobject_cast<QComboBox*>(item(id)); }
  // The lowest byte is red: 0x0000FF gives a red swatch.
  static QIcon swatch(uint32_t colour) {
    QPixmap p(24, 12);
    p.fill(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    return QIcon(p);
  }
  // The list is rebuilt on each load, so it is cleared first to keep entries from doubling. The
  // colour sits in each row's data, where exchangeData reads it; swatch rows have no text.
  static void fillColours(QComboBox& box, uint32_t current) {
    box.clear();
    box.addItem("Auto", QVariant::fromValue(0u));
    // Colour 0 selects Auto at once, so the black swatch, which has the same value, is not chosen
    // on loading.
    int selected = current == 0 ? 0 : -1;
    for (const uint32_t c : kFontColours) {
      box.addItem(swatch(c), QString(), QVariant::fromValue(c));
      if (selected < 0 && c == current) selected = box.count() - 1;
    }
    // Auto and the 16 palette colours take rows 0 to 16, so a colour such as 0x123456 is added as
    // row 17 and selected.
    if (selected < 0) {
      box.addItem(swatch(current), QString(), QVariant::fromValue(current));
      selected = box.count() - 1;
    }
    box.setCurrentIndex(selected);
  }
  // Builds the font from the controls as they stand, not from the record, so the sample shows
  // choices before OK. Missing controls fall back to defaults.
  void showSample() {
    auto* sample = qobject_cast<QLabel*>(item(grfontdlg::kSample));
    if (sample == nullptr) return;
    QFont shown(combo(grfontdlg::kFace) != nullptr ? combo(grfontdlg::kFace)->currentText() : QString());
    bool ok = false;
    const double points = combo(grfontdlg::kSize) != nullptr ? combo(grfontdlg::kSize)->currentText().toDouble(&ok) : 0;
    // These are the size limits chooseGraphFont uses. Outside them the sample falls back to 10
    // points, while chooseGraphFont keeps the old height.
    shown.setPointSizeF(ok && points > 0.5 && points < 100 ? points : 10);
    // The index is read as the same two bits as in chooseGraphFont; no selection (-1) counts as
    // Regular.
    const int style = combo(grfontdlg::kStyle) != nullptr ? std::max(combo(grfontdlg::kStyle)->currentIndex(), 0) : 0;
    shown.setBold((style & 1) != 0);
    shown.setItalic((style & 2) != 0);
    const auto checked = [this](int32_t id) {
      const auto* b = qobject_cast<const QAbstractButton*>(item(id));
      return b != nullptr && b->isChecked();
    };
    shown.setStrikeOut(checked(grfontdlg::kStrikeOut));
    shown.setUnderline(checked(grfontdlg::kUnderline));
    sample->setFont(shown);
  }
};

}  // namespace

// The static initialiser runs on the first call only, so repeated calls register nothing twice.
// Each template is registered for its layout, and a factory under the same name supplies the
// dialog class that gives it its behaviour.
void installGraphObjectDialogs() {
  static const bool installed = [] {
  gui::registerDialogTemplate(kTextTemplate);
  gui::registerDialogTemplate(kShadeTemplate);
  gui::registerDialogTemplate(kFontTemplate);
  gui::registerRequestDialog(grfontdlg::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<FontDialog>(request, owner);
  });
  gui::registerRequestDialog(grtextdlg::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<TextDialog>(request, owner);
  });
  gui::registerRequestDialog(grshadedlg::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<LineShadeDialog>(request, owner);
  });
  return true;
  }();
  (void)installed;
}

}  // namespace tamrix
