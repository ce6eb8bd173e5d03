/*
 * Lets the user pick the cells of a workbook or the table of an HTML document and reloads the
 * preview as the choice changes. On the spreadsheet page the range fields, the sheet list and the
 * arrow buttons all work towards spec_.cellRange: a change is tried on a copy, stored when valid
 * and different, loaded, and then written back to the controls that are not being edited.
 * spec_.rangeIsText says whether the predefined name or cellRange counts. The dataExchanged state
 * tells the user's edits from texts written by the code, so handlers test it before they react.
 */
#include "import/preview/ui/range_pages.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QIcon>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <map>
#include <string>

#include "gui/look/shared_resources.h"
#include "import/preview/import_wizard.h"
#include "import/preview/read_spec.h"
#include "import/preview/ui/page_controls.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/qt/timer_set.h"
#include "platform/ui/ui_port.h"
#include "runtime/text/cell_range.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix::resources {
extern const char kArrowPicturesText[];
}  // namespace tamrix::resources

namespace tamrix::importui {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
namespace rp = rangepage;

// Rows of a worksheet in the older and the newer workbook format; stepCell picks one by
// spec_.formatId as the bound for its steps.
constexpr int32_t kExcel97RowLimit = 65536;
constexpr int32_t kExcelRowLimit = 1048576;
// Looked up in onFieldLeft to tell a cancel from an ordinary loss of focus.
constexpr int32_t kCancelId = 2;

// The eight arrow entries are placeholders: onInitDialog takes over their geometry and parent,
// hides them and puts an ExcelButton in their place.
constexpr ControlTemplate kSpreadsheetControls[] = {
    {-1, ControlKind::GroupBox, "Cell Range", {7, 4, 316, 92}},
    {rp::kPredefined, ControlKind::RadioButton, "&Predefined range", {14, 16, 80, 10}, gui::kGroupStart},
    {rp::kPredefinedList, ControlKind::ComboBox, "", {96, 14, 140, 80}},
    {rp::kCustom, ControlKind::RadioButton, "C&ustom range", {14, 32, 80, 10}},
    {rp::kRangeField, ControlKind::Edit, "", {96, 30, 140, 12}},
    {rp::kSheetLabel, ControlKind::Static, "Sheet:", {24, 48, 40, 8}},
    {rp::kSheetList, ControlKind::ComboBox, "", {96, 46, 140, 80}},
    {rp::kStartLabel, ControlKind::Static, "Start cell:", {24, 64, 40, 8}},
    {rp::kStartField, ControlKind::Edit, "", {96, 62, 50, 12}},
    {rp::kStartUp, ControlKind::Button, "", {148, 62, 10, 6}},
    {rp::kStartDown, ControlKind::Button, "", {148, 68, 10, 6}},
    {rp::kStartLeft, ControlKind::Button, "", {160, 62, 8, 12}},
    {rp::kStartRight, ControlKind::Button, "", {168, 62, 8, 12}},
    {rp::kEndLabel, ControlKind::Static, "End cell:", {24, 80, 40, 8}},
    {rp::kEndField, ControlKind::Edit, "", {96, 78, 50, 12}},
    {rp::kEndUp, ControlKind::Button, "", {148, 78, 10, 6}},
    {rp::kEndDown, ControlKind::Button, "", {148, 84, 10, 6}},
    {rp::kEndLeft, ControlKind::Button, "", {160, 78, 8, 12}},
    {rp::kEndRight, ControlKind::Button, "", {168, 78, 8, 12}},
    {kGridId, ControlKind::ListBox, "", {7, 100, 316, 110}},
};

constexpr ControlTemplate kHtmlControls[] = {
    {-1, ControlKind::GroupBox, "Table", {7, 4, 150, 40}},
    {rp::kTableList, ControlKind::ComboBox, "", {14, 18, 136, 80}},
    {-1, ControlKind::GroupBox, "Start of data/header", {162, 4, 161, 40}},
    {6450, ControlKind::Static, "Skip lines:", {168, 22, 40, 8}},
    {kSkipField, ControlKind::Edit, "", {210, 20, 30, 12}},
    {kSkipSpin, ControlKind::Static, "", {240, 20, 9, 12}},
    {kGridId, ControlKind::ListBox, "", {7, 50, 316, 160}},
};

constexpr DialogTemplate kRangePageTemplates[] = {
    {kSpreadsheetPageTemplate, "Excel Read - Step 1 of 2", {330, 215}, "MS Shell Dlg", 8, kSpreadsheetControls},
    {kHtmlPageTemplate, "HTML Read - Step 1 of 3", {330, 215}, "MS Shell Dlg", 8, kHtmlControls},
};

// One arrow: its control id, the cell field it steps, the direction, and the name of its picture
// in the available state.
struct Arrow {
  int32_t id, field, direction;
  const char* picture;
};
// A row's position is also its slot in arrows_, which has eight entries like this table; arrow()
// and showRangeMode() pair the two by index, so a further row needs a larger array.
constexpr Arrow kArrows[] = {
    {rp::kStartUp, rp::kStartField, kStepUp, "EXCEL_UPARROW"},
    {rp::kStartDown, rp::kStartField, kStepDown, "EXCEL_DOWNARROW"},
    {rp::kStartLeft, rp::kStartField, kStepLeft, "EXCEL_LEFTARROW"},
    {rp::kStartRight, rp::kStartField, kStepRight, "EXCEL_RIGHTARROW"},
    {rp::kEndUp, rp::kEndField, kStepUp, "EXCEL_UPARROW"},
    {rp::kEndDown, rp::kEndField, kStepDown, "EXCEL_DOWNARROW"},
    {rp::kEndLeft, rp::kEndField, kStepLeft, "EXCEL_LEFTARROW"},
    {rp::kEndRight, rp::kEndField, kStepRight, "EXCEL_RIGHTARROW"},
};
constexpr int32_t kRangeControls[] = {rp::kRangeField, rp::kSheetList, rp::kStartField, rp::kEndField,
                                      rp::kSheetLabel, rp::kStartLabel, rp::kEndLabel};

// Parsed at the first call and kept until the program ends; later calls return the same map.
const std::map<std::string, QImage, std::less<>>& arrowPictures() {
  static const auto pictures = gui::parsePictures(resources::kArrowPicturesText);
  return pictures;
}

// A "U" added to the name selects the picture of the unavailable state, so EXCEL_UPARROW becomes
// EXCEL_UPARROWU. A name without a picture gives an empty icon, not an error.
QIcon arrowIcon(const char* name, bool unavailable) {
  const std::string key = std::string(name) + (unavailable ? "U" : "");
  const auto found = arrowPictures().find(key);
  return found != arrowPictures().end() ? QIcon(QPixmap::fromImage(found->second)) : QIcon();
}

std::string cornerText(int32_t row, int32_t column) {
  // Zeroed because the result of the formatting call is ignored: if nothing is written, the text
  // is simply empty.
  char buffer[kCellTextCapacity] = {};
  (void)formatA1Cell(buffer, row, column);
  return buffer;
}

std::string rangeTextOf(const CellRange& range) {
  char buffer[kQualifiedRangeCapacity] = {};
  (void)range.toText(buffer, kQualifiedRangeCapacity);
  return buffer;
}

void setFieldText(const gui::PropertyPage& page, int32_t id, const std::string& text) {
  if (auto* edit = control<QLineEdit>(page, id)) {
    const QString shown = ui::qt::toQString(text);
    // An equal text is left alone, since setText would move the cursor to the end and drop the
    // selection.
    if (edit->text() != shown) edit->setText(shown);
  }
}

// Selects the first entry equal to the text, ignoring case; none without one.
void selectMatching(const gui::PropertyPage& page, int32_t id, std::string_view text) {
  auto* combo = control<QComboBox>(page, id);
  if (combo == nullptr) return;
  int32_t found = -1;
  for (int32_t i = 0; i < combo->count() && found < 0; ++i)
    if (asciiEqualsNoCase(ui::qt::fromQString(combo->itemText(i)), text)) found = i;
  combo->setCurrentIndex(found);
}

std::string comboText(const gui::PropertyPage& page, int32_t id) {
  auto* combo = control<QComboBox>(page, id);
  return combo != nullptr ? ui::qt::fromQString(combo->currentText()) : std::string();
}

}  // namespace

// ---- arrow buttons ----

ExcelButton::ExcelButton(AsciiDlgPageExcel& page, int32_t fieldId, int32_t direction, QWidget* parent)
    : QPushButton(parent), page_(page), fieldId_(fieldId), direction_(direction) {
  // The cell field keeps the focus while its arrows step it.
  setFocusPolicy(Qt::NoFocus);
  timers_ = std::make_unique<ui::qt::TimerSet>([this](int32_t id) { onTimer(id); }, this);
}

// Defined here because the header only forward-declares TimerSet, and unique_ptr needs the
// complete type to delete it.
ExcelButton::~ExcelButton() = default;

// The base handler is not called, so the button manages its own down state and a mouse click on it
// emits no clicked signal; the work is done by step().
void ExcelButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  page_.makeNextDefault();
  // The arrows are not disabled in predefined mode, so the press has to be refused here.
  if (importui::isChecked(page_, rp::kPredefined)) return;
  setDown(true);
  held_ = inside_ = true;
  // The first step comes with the press itself; the timer only covers the repeats.
  step();
  timers_->start(rp::kStepTimer, rp::kFirstStepDelay);
}

// Qt reports the second press of a fast pair as a double click; without this, quick clicking would
// lose steps.
void ExcelButton::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void ExcelButton::mouseMoveEvent(QMouseEvent* event) {
  if (!held_ || (event->buttons() & Qt::LeftButton) == 0) return;
  const QPoint p = event->position().toPoint();
  // The outermost ring of pixels counts as outside: on a button 20 pixels wide, x has to lie
  // between 1 and 18.
  const bool inside = p.x() > 0 && p.y() > 0 && p.x() < width() - 1 && p.y() < height() - 1;
  // Only crossing the edge matters. Restarting the timer on each move would let a moving pointer
  // hold off the next step.
  if (inside == inside_) return;
  inside_ = inside;
  timers_->stop(rp::kStepTimer);
  // Coming back resumes with the short repeat delay, without the longer first wait and without an
  // immediate step.
  if (inside_) timers_->start(rp::kStepTimer, rp::kRepeatDelay);
  setDown(inside_);
}

// The released button is not examined, so letting go of any mouse button ends the hold.
void ExcelButton::mouseReleaseEvent(QMouseEvent*) {
  timers_->stop(rp::kStepTimer);
  held_ = inside_ = false;
  setDown(false);
}

void ExcelButton::onTimer(int32_t id) {
  if (id != rp::kStepTimer) return;
  // Stopping and starting again replaces the 600 ms first delay by the 100 ms repeat delay; later
  // ticks just renew the latter.
  timers_->stop(rp::kStepTimer);
  if (!held_) return;
  timers_->start(rp::kStepTimer, rp::kRepeatDelay);
  step();
}

// stepCell reloads the preview. Should a timer tick be delivered during that work, the flag drops
// it instead of starting a second step inside the first.
void ExcelButton::step() {
  if (stepping_) return;
  stepping_ = true;
  page_.stepCell(fieldId_, direction_);
  stepping_ = false;
}

// ---- spreadsheet range ----

AsciiDlgPageExcel::AsciiDlgPageExcel(AsciiReadDialog& wizard, IDataPreview& preview, ReadSpec& spec,
                                     const WizardPageSetup& setup)
    : DataDisplayPage(kSpreadsheetPageTemplate, wizard, preview, spec, {}), setup_(setup) {}

AsciiDlgPageExcel::~AsciiDlgPageExcel() = default;

// Null for an id that is not in kArrows, before onInitDialog has run, and where the template had
// no placeholder.
ExcelButton* AsciiDlgPageExcel::arrow(int32_t id) const {
  for (size_t i = 0; i < std::size(kArrows); ++i)
    if (kArrows[i].id == id) return arrows_[i];
  return nullptr;
}

void AsciiDlgPageExcel::makeNextDefault() {
  if (auto* next = dynamic_cast<QPushButton*>(wizard_.item(gui::kWizardNextId))) next->setDefault(true);
}

// Fills the lists, seeds spec_ and selects the defaults before connecting the signals, so these
// first selections start no reload from this page's handlers. The first load comes with
// onSetActive.
void AsciiDlgPageExcel::onInitDialog() {
  DataDisplayPage::onInitDialog();
  for (size_t i = 0; i < std::size(kArrows); ++i) {
    QWidget* placeholder = item(kArrows[i].id);
    if (placeholder == nullptr) continue;
    // The parent widget owns the button; arrows_ merely points at it.
    auto* button = new ExcelButton(*this, kArrows[i].field, kArrows[i].direction, placeholder->parentWidget());
    button->setObjectName(QString::number(kArrows[i].id));
    button->setGeometry(placeholder->geometry());
    placeholder->hide();
    button->show();
    arrows_[i] = button;
  }
  auto* predefined = control<QComboBox>(*this, rp::kPredefinedList);
  auto* sheets = control<QComboBox>(*this, rp::kSheetList);
  const int32_t count = preview_.tableCount();
  for (int32_t i = 0; i < count; ++i) {
    std::string name, description;
    preview_.tableInfo(name, description, i);
    if (predefined != nullptr) predefined->addItem(ui::qt::toQString(name));
    // A table whose description starts with "Sheet" in any case and goes on after it, such as
    // "Sheet 1", is also offered as a sheet for a custom range. Other tables appear in the
    // predefined list alone.
    if (sheets != nullptr && description.size() > 5 && asciiEqualsNoCase(description.substr(0, 5), "Sheet"))
      sheets->addItem(ui::qt::toQString(name));
  }
  const int32_t chosen = preview_.defaultTable();
  // A default outside the list, as 0 is when there are no tables, leaves nothing selected.
  if (predefined != nullptr) predefined->setCurrentIndex(chosen < count ? chosen : -1);
  // The page opens in predefined mode whatever the ReadSpec held before.
  spec_.rangeIsText = 1;
  spec_.rangeText = comboText(*this, rp::kPredefinedList);
  // Finds an entry only if the chosen name is also a sheet's; otherwise the sheet list shows no
  // selection.
  selectMatching(*this, rp::kSheetList, spec_.rangeText);
  setChecked(*this, rp::kPredefined, true);
  showRangeMode();

  for (int32_t id : {rp::kPredefined, rp::kCustom}) {
    if (auto* radio = control<QAbstractButton>(*this, id)) {
      // The list between them ends the template's radio group: the two are
      // kept exclusive here.
      connect(radio, &QAbstractButton::clicked, this, [this, id] {
        setChecked(*this, id == rp::kPredefined ? rp::kCustom : rp::kPredefined, false);
        setChecked(*this, id, true);
        spec_.rangeIsText = isChecked(*this, rp::kPredefined) ? 1 : 0;
        showRangeMode();
        if (spec_.rangeIsText != 0) (void)refreshPreview(1);
      });
    }
  }
  if (predefined != nullptr)
    connect(predefined, &QComboBox::currentIndexChanged, this, [this] {
      if (!dataExchanged()) return;
      // applyRange returns early while this flag is set, so without clearing it the newly chosen
      // table would not be loaded.
      predefinedApplied_ = false;
      (void)refreshPreview(1);
    });
  // activated fires for a choice made by the user, not for setCurrentIndex, so selectMatching can
  // move the selection without causing a reload.
  if (sheets != nullptr)
    connect(sheets, &QComboBox::activated, this, [this] { (void)refreshPreview(1); });
  for (int32_t id : {rp::kRangeField, rp::kStartField, rp::kEndField}) {
    if (auto* edit = control<QLineEdit>(*this, id)) {
      // The filter is how the page learns that a field loses the focus, which is when its text is
      // checked and errors are reported.
      edit->installEventFilter(this);
      connect(edit, &QLineEdit::textChanged, this, [this] {
        // setText emits textChanged too; exchangeData clears the exchanged state before it writes,
        // so that its own texts schedule nothing.
        if (dataExchanged()) scheduleRefresh();
      });
    }
  }
}

void AsciiDlgPageExcel::showRangeMode() {
  const bool custom = spec_.rangeIsText == 0;
  enable(*this,
         {rp::kRangeField, rp::kSheetList, rp::kStartField, rp::kEndField, rp::kSheetLabel, rp::kStartLabel,
          rp::kEndLabel},
         custom);
  enable(*this, {rp::kPredefinedList}, !custom);
  // Only the icon changes with the mode; ExcelButton itself refuses presses in predefined mode.
  for (size_t i = 0; i < std::size(kArrows); ++i)
    if (arrows_[i] != nullptr) arrows_[i]->setIcon(arrowIcon(kArrows[i].picture, !custom));
}

// Saving writes nothing to spec_ here, because applyRange and stepCell store each accepted range
// as it is made.
bool AsciiDlgPageExcel::exchangeData(bool save) {
  if (!save) {
    const bool before = dataExchanged();
    if (before) clearDataExchanged();
    setFieldText(*this, rp::kRangeField, rangeTextOf(spec_.cellRange));
    setFieldText(*this, rp::kStartField, cornerText(spec_.cellRange.firstRow, spec_.cellRange.firstColumn));
    setFieldText(*this, rp::kEndField, cornerText(spec_.cellRange.lastRow, spec_.cellRange.lastColumn));
    // Without a sheet name in the range, the list keeps the selection it has.
    if (spec_.cellRange.sheet[0] != '\0') selectMatching(*this, rp::kSheetList, spec_.cellRange.sheet);
  }
  return DataDisplayPage::exchangeData(save);
}

// Loads through the base class, not through this page's override: applyRange would return without
// loading once the predefined choice has been applied, and the page would come back without a
// fresh preview.
void AsciiDlgPageExcel::onSetActive() {
  DataDisplayPage::onSetActive();
  wizard_.setWizardButtons(false, true);
  wizard_.setStepCaption(1);
  (void)DataDisplayPage::refreshPreview(1);
}

// 0 when none of the four has the focus. In custom mode applyRange then reads no control, so a
// valid range compares equal to itself and nothing is loaded.
int32_t AsciiDlgPageExcel::focusedRangeControl() const {
  for (int32_t id : {rp::kRangeField, rp::kSheetList, rp::kStartField, rp::kEndField})
    if (QWidget* w = item(id); w != nullptr && w->hasFocus()) return id;
  return 0;
}

int32_t AsciiDlgPageExcel::refreshPreview(int32_t flag) { return applyRange(flag, focusedRangeControl()); }

// Reads the one control named by focusId, because the others still show the old range and would
// contradict the edit. With A1:D10 stored and B3 typed as the start cell, the range field still
// says A1:D10 until rewriteRangeControls brings it up to B3:D10.
int32_t AsciiDlgPageExcel::applyRange(int32_t flag, int32_t focusId) {
  if (spec_.rangeIsText != 0) {
    const std::string text = comboText(*this, rp::kPredefinedList);
    // The same choice was already handed to the preview, so a repeated refresh ends here with 1.
    if (predefinedApplied_) return 1;
    predefinedApplied_ = true;
    spec_.rangeText = text;
  } else {
    CellRange copy;
    copy.copyFrom(spec_.cellRange);
    switch (focusId) {
      case rp::kRangeField: (void)copy.parse(fieldText(*this, rp::kRangeField, 400).c_str()); break;
      case rp::kSheetList:
        (void)copySheetName(copy.sheet, comboText(*this, rp::kSheetList).c_str(), -1);
        break;
      case rp::kStartField:
        // A start cell means nothing before the end cell is known.
        if (copy.lastRow == -1) return 0;
        (void)copy.setStartCell(fieldText(*this, rp::kStartField, 40).c_str());
        break;
      case rp::kEndField: (void)copy.setEndCell(fieldText(*this, rp::kEndField, 40).c_str()); break;
      default: break;
    }
    // Refused before spec_ is touched, so the preview keeps the last valid range while a cell is
    // half typed.
    if (!copy.isValid()) return 0;
    // An edit that leads to the same cells costs no reload. This also ends the refreshes set off
    // by rewritten controls.
    if (copy.equals(spec_.cellRange)) return 1;
    spec_.cellRange.copyFrom(copy);
  }
  // Header lines are found again for the new cells.
  spec_.colheadSet() = 0;
  const int32_t done = DataDisplayPage::refreshPreview(flag);
  // The control being edited is left out, so that its cursor and its unfinished text stay as they
  // are.
  rewriteRangeControls(focusId);
  return done;
}

// Handles the three text fields; other ids do nothing, and the sheet list is set by selectMatching
// instead.
void AsciiDlgPageExcel::rewriteField(int32_t id) {
  const CellRange& r = spec_.cellRange;
  if (id == rp::kRangeField) setFieldText(*this, rp::kRangeField, rangeTextOf(r));
  if (id == rp::kStartField) setFieldText(*this, rp::kStartField, cornerText(r.firstRow, r.firstColumn));
  if (id == rp::kEndField) setFieldText(*this, rp::kEndField, cornerText(r.lastRow, r.lastColumn));
}

void AsciiDlgPageExcel::rewriteRangeControls(int32_t exceptId) {
  // In predefined mode the range controls are disabled and cellRange is not in use.
  if (spec_.rangeIsText != 0) return;
  // The rewritten texts reload at once and find the ReadSpec as it is.
  if (exceptId != rp::kRangeField) {
    refreshNow_ = true;
    rewriteField(rp::kRangeField);
    refreshNow_ = false;
  }
  if (exceptId != rp::kSheetList) selectMatching(*this, rp::kSheetList, spec_.cellRange.sheet);
  for (int32_t id : {rp::kStartField, rp::kEndField})
    if (id != exceptId) rewriteField(id);
}

// Steps a copy of the stored range, not the text of the field, then writes the new corner into the
// field.
void AsciiDlgPageExcel::stepCell(int32_t fieldId, int32_t direction) {
  auto* field = control<QLineEdit>(*this, fieldId);
  if (field == nullptr) return;
  // Taking the focus first makes a range field that loses it apply its own text through
  // onFieldLeft, so the step below starts from that range.
  field->setFocus();
  // Formats other than these two leave the limit at 0: the arrow then just focuses the field and
  // selects its text.
  const int32_t limit = spec_.formatId == kReadSpecExcel97 ? kExcel97RowLimit
                        : spec_.formatId == kReadSpecExcel ? kExcelRowLimit
                                                           : 0;
  if (limit > 0) {
    CellRange copy;
    copy.copyFrom(spec_.cellRange);
    const bool stepped =
        fieldId == rp::kStartField ? copy.stepStart(direction, limit) : copy.stepEnd(direction, limit);
    if (stepped) {
      // The reload started by this text may already store the new cell through applyRange; the
      // comparison below then finds nothing left to do and avoids a second load.
      refreshNow_ = true;
      const std::string text = fieldId == rp::kStartField ? cornerText(copy.firstRow, copy.firstColumn)
                                                          : cornerText(copy.lastRow, copy.lastColumn);
      setFieldText(*this, fieldId, text);
      refreshNow_ = false;
      // The pushed or pulled corner follows at once, whatever the focus.
      if (copy.isValid() && !copy.equals(spec_.cellRange)) {
        spec_.cellRange.copyFrom(copy);
        spec_.colheadSet() = 0;
        (void)DataDisplayPage::refreshPreview(1);
        rewriteRangeControls(fieldId);
      }
    }
  }
  field->selectAll();
}

bool AsciiDlgPageExcel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    for (int32_t id : {rp::kRangeField, rp::kStartField, rp::kEndField})
      if (watched == item(id)) onFieldLeft(id);
  }
  // The event is passed on, not consumed here, since the field needs its own focus-out handling as
  // well.
  return DataDisplayPage::eventFilter(watched, event);
}

// Checks the text when the user leaves a field. Unlike the refreshes during typing, a bad text is
// reported here and the focus goes back to the field.
void AsciiDlgPageExcel::onFieldLeft(int32_t id) {
  if (spec_.rangeIsText != 0 || !dataExchanged()) return;
  // Leaving for Cancel gives up the range without a word.
  if (QApplication::focusWidget() == wizard_.item(kCancelId)) return;
  // The id is passed explicitly because the focus has already moved on; refreshPreview would look
  // at the wrong control. A start cell typed while the end is unknown (lastRow -1) also gives 0
  // and is reported.
  if (applyRange(1, id) == 0) {
    const char* text = id == rp::kRangeField   ? "Invalid range"
                       : id == rp::kStartField ? "Invalid start cell"
                                               : "Invalid end cell";
    (void)ui::messageBoxFor(nullptr, "MSG_EXCLAMATION", text, ui::defaultAnswerOf("MSG_EXCLAMATION"));
    if (QWidget* field = item(id)) field->setFocus();
    return;
  }
  // Replaces the accepted text by the spelling made from the stored range.
  rewriteField(id);
}

// Loads the chosen range once more, so that an error in reading it is shown now; returning false
// keeps the wizard open for another choice.
bool AsciiDlgPageExcel::onWizardFinish() {
  preview_.load(spec_, previewLoadBits(kPreviewRangePage | kPreviewRawNames, spec_), 100);
  if (threadErrorPending()) {
    showThreadError();
    return false;
  }
  return DataDisplayPage::onWizardFinish();
}

// ---- HTML tables ----

AsciiDlgPageHtml::AsciiDlgPageHtml(AsciiReadDialog& wizard, IDataPreview& preview, ReadSpec& spec,
                                   const WizardPageSetup& setup)
    : DataDisplayPage(kHtmlPageTemplate, wizard, preview, spec, {}), setup_(setup) {}

void AsciiDlgPageHtml::onInitDialog() {
  DataDisplayPage::onInitDialog();
  if (auto* tables = control<QComboBox>(*this, rp::kTableList)) {
    const int32_t count = preview_.tableCount();
    for (int32_t i = 0; i < count; ++i) {
      std::string name, description;
      preview_.tableInfo(name, description, i);
      tables->addItem(ui::qt::toQString(name));
    }
    const int32_t chosen = preview_.defaultTable();
    tables->setCurrentIndex(chosen < count ? chosen : -1);
    spec_.rangeIsText = 1;
    spec_.rangeText = ui::qt::fromQString(tables->currentText());
    connect(tables, &QComboBox::currentIndexChanged, this, [this, tables] {
      const std::string text = ui::qt::fromQString(tables->currentText());
      // spec_ identifies the table by name, not by index, so moving between entries of equal name
      // changes nothing and skips the load.
      if (text == spec_.rangeText) return;
      spec_.rangeText = text;
      (void)refreshPreview(1);
    });
  }
  (void)makeSpin(kSkipSpin, kSkipField);
  watchSkipField();
}

bool AsciiDlgPageHtml::exchangeData(bool save) {
  if (!save) {
    setFieldNumber(kSkipField, spec_.skipCount());
  } else if (const int32_t n = numberOfField(kSkipField); n >= 0) {
    // Reached for 0 and above; with a negative result the count stored earlier stays.
    spec_.skipCount() = n;
  }
  return DataDisplayPage::exchangeData(save);
}

void AsciiDlgPageHtml::onSetActive() {
  DataDisplayPage::onSetActive();
  wizard_.setWizardButtons(false, true);
  wizard_.setStepCaption(1);
  // While this is set, refreshPreview leaves the skip field as it stands. Other refreshes first
  // write spec_.skipCount() back into it, as a newly chosen table may go with another count.
  activating_ = true;
  (void)refreshPreview(1);
  activating_ = false;
}

int32_t AsciiDlgPageHtml::refreshPreview(int32_t flag) {
  if (!activating_) {
    // Rewriting the field is no edit of it.
    const bool before = dataExchanged();
    if (before) clearDataExchanged();
    setFieldNumber(kSkipField, spec_.skipCount());
    // Calls the base version by name, since this page's own exchangeData would write the skip
    // field a second time.
    if (before) (void)DataDisplayPage::exchangeData(false);
  }
  return DataDisplayPage::refreshPreview(flag);
}

// Each factory is registered under the same template name that its page's constructor passes to
// the base class, so the two must stay in step.
void registerRangePages() {
  for (const DialogTemplate& t : kRangePageTemplates) gui::registerDialogTemplate(t);
  registerWizardPage(kSpreadsheetPageTemplate,
                     [](AsciiReadDialog& w, IDataPreview& p, ReadSpec& s, const WizardPageSetup& u) {
                       return std::make_unique<AsciiDlgPageExcel>(w, p, s, u);
                     });
  registerWizardPage(kHtmlPageTemplate, [](AsciiReadDialog& w, IDataPreview& p, ReadSpec& s, const WizardPageSetup& u) {
    return std::make_unique<AsciiDlgPageHtml>(w, p, s, u);
  });
}

}  // namespace tamrix::importui
