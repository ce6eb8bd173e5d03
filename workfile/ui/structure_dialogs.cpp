#include "workfile/ui/structure_dialogs.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

#include "gui/dialogs/control_lookup.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/settings/settings.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/page_create_by_id.h"
#include "workfile/pages/page_struct.h"

namespace tamrix {
namespace {

namespace d = structdlg;
using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

constexpr int32_t kTimeWidth = 24;
constexpr int32_t kNameWidth = 128;
constexpr int32_t kBoundWidth = 24;
constexpr int32_t kCountWidth = 16;
constexpr int32_t kStructureWorkfileNameWidth = 256;
constexpr int32_t kStructurePageNameWidth = 32;

constexpr const char* kStructTypes[] = {"Unstructured / Undated", "Dated - regular frequency",
                                        "Dated - specified by date series", "Dated Panel",
                                        "Undated with ID series",  "Undated Panel"};
constexpr const char* kCreateTypes[] = {"Unstructured / Undated", "Dated - regular frequency", "Balanced Panel"};
// The type list holds one name for each structure type, in their order.
static_assert(std::size(kStructTypes) == structuretype::kUndatedPanel + 1);

// The structure page: one label per field, shown with its field; the
// dialog's own OK and Cancel come last, and the page the import dialog
// embeds leaves them out (the import dialog has its own buttons).
constexpr ControlTemplate kStructControls[] = {
    {-1, ControlKind::Static, "Workfile structure type", {7, 7, 120, 8}},
    {d::kType, ControlKind::ComboBox, "", {7, 17, 150, 12}},
    {d::kFrequencyLabel, ControlKind::Static, "Frequency:", {7, 37, 60, 8}},
    {d::kFrequency, ControlKind::ComboBox, "", {7, 47, 120, 12}},
    {d::kMultiYear, ControlKind::ComboBox, "", {130, 47, 60, 12}, gui::kHidden},
    {d::kIntraday, ControlKind::ComboBox, "", {130, 47, 60, 12}, gui::kHidden},
    {d::kWindowBox, ControlKind::GroupBox, "Intraweek/Intraday range", {7, 63, 190, 46}, gui::kHidden},
    {d::kFirstDay, ControlKind::ComboBox, "", {14, 75, 50, 12}, gui::kHidden},
    {d::kLastDay, ControlKind::ComboBox, "", {70, 75, 50, 12}, gui::kHidden},
    {d::kStartTime, ControlKind::Edit, "", {14, 91, 50, 12}, gui::kHidden},
    {d::kEndTime, ControlKind::Edit, "", {70, 91, 50, 12}, gui::kHidden},
    {d::kStartLabel, ControlKind::Static, "Start date", {210, 37, 60, 8}},
    {d::kRegularStart, ControlKind::Edit, "", {210, 47, 70, 12}},
    {d::kEndLabel, ControlKind::Static, "End date", {210, 63, 60, 8}},
    {d::kRegularEnd, ControlKind::Edit, "", {210, 73, 70, 12}},
    {d::kDateSeriesLabel, ControlKind::Static, "Date series:", {7, 37, 120, 8}, gui::kHidden},
    {d::kDateSeries, ControlKind::Edit, "", {7, 47, 120, 12}, gui::kHidden},
    {d::kPanelDateSeries, ControlKind::Edit, "", {7, 47, 120, 12}, gui::kHidden},
    {d::kCrossSectionLabel, ControlKind::Static, "Cross-section ID series:", {7, 63, 120, 8}, gui::kHidden},
    {d::kCrossSectionIds, ControlKind::Edit, "", {7, 73, 120, 12}, gui::kHidden},
    {d::kIdentifiersLabel, ControlKind::Static, "Identifier series:", {7, 37, 120, 8}, gui::kHidden},
    {d::kIdentifiers, ControlKind::Edit, "", {7, 47, 120, 12}, gui::kHidden},
    {d::kDateFrequencyLabel, ControlKind::Static, "Frequency:", {130, 37, 70, 8}, gui::kHidden},
    {d::kDateSeriesFrequency, ControlKind::ComboBox, "", {130, 47, 70, 12}, gui::kHidden},
    {d::kIdStart, ControlKind::Edit, "", {210, 47, 70, 12}, gui::kHidden},
    {d::kIdEnd, ControlKind::Edit, "", {210, 73, 70, 12}, gui::kHidden},
    {d::kDatedBetween, ControlKind::CheckBox, "Balance between starts && ends", {7, 140, 140, 10}, gui::kHidden},
    {d::kDatedStarts, ControlKind::CheckBox, "Balance starts", {7, 152, 140, 10}, gui::kHidden},
    {d::kDatedEnds, ControlKind::CheckBox, "Balance ends", {7, 164, 140, 10}, gui::kHidden},
    {d::kUndatedBetween, ControlKind::CheckBox, "Balance between starts && ends", {7, 140, 140, 10}, gui::kHidden},
    {d::kUndatedStarts, ControlKind::CheckBox, "Balance starts", {7, 152, 140, 10}, gui::kHidden},
    {d::kUndatedEnds, ControlKind::CheckBox, "Balance ends", {7, 164, 140, 10}, gui::kHidden},
    {d::kInsertRegular, ControlKind::CheckBox, "Insert obs to make date regular", {150, 140, 140, 10}, gui::kHidden},
    {d::kRemoveGaps, ControlKind::CheckBox, "Insert empty obs to remove gaps", {150, 140, 140, 10}, gui::kHidden},
    {d::kObservationsLabel, ControlKind::Static, "Observations:", {7, 37, 60, 8}, gui::kHidden},
    {d::kObservations, ControlKind::Edit, "", {7, 47, 60, 12}, gui::kHidden},
    {1, ControlKind::DefaultButton, "OK", {180, 180, 50, 14}},
    {2, ControlKind::Button, "Cancel", {236, 180, 50, 14}},
};
constexpr size_t kStructPageControls = std::size(kStructControls) - 2;
constexpr DialogTemplate kStructTemplate{d::kStructTemplate, "Workfile Structure", {294, 200}, "MS Shell Dlg", 8,
                                         kStructControls};
constexpr DialogTemplate kImportStructTemplate{d::kImportStructTemplate,
                                               "Workfile Structure",
                                               {294, 178},
                                               "MS Shell Dlg",
                                               8,
                                               std::span(kStructControls, kStructPageControls)};
const gui::DialogTemplateRegistration kStructRegistered{kStructTemplate};
const gui::DialogTemplateRegistration kImportStructRegistered{kImportStructTemplate};

constexpr ControlTemplate kCreateControls[] = {
    {-1, ControlKind::Static, "Workfile structure type", {7, 7, 120, 8}},
    {d::kType, ControlKind::ComboBox, "", {7, 17, 150, 12}},
    {d::kFrequencyLabel, ControlKind::Static, "Frequency:", {7, 37, 60, 8}},
    {d::kFrequency, ControlKind::ComboBox, "", {7, 47, 120, 12}},
    {d::kMultiYear, ControlKind::ComboBox, "", {130, 47, 60, 12}, gui::kHidden},
    {d::kIntraday, ControlKind::ComboBox, "", {130, 47, 60, 12}, gui::kHidden},
    {d::kWindowBox, ControlKind::GroupBox, "Intraweek/Intraday range", {7, 63, 190, 46}, gui::kHidden},
    {d::kFirstDay, ControlKind::ComboBox, "", {14, 75, 50, 12}, gui::kHidden},
    {d::kLastDay, ControlKind::ComboBox, "", {70, 75, 50, 12}, gui::kHidden},
    {d::kStartTime, ControlKind::Edit, "", {14, 91, 50, 12}, gui::kHidden},
    {d::kEndTime, ControlKind::Edit, "", {70, 91, 50, 12}, gui::kHidden},
    {d::kStartLabel, ControlKind::Static, "Start date", {210, 37, 60, 8}},
    {d::kRegularStart, ControlKind::Edit, "", {210, 47, 70, 12}},
    {d::kEndLabel, ControlKind::Static, "End date", {210, 63, 60, 8}},
    {d::kRegularEnd, ControlKind::Edit, "", {210, 73, 70, 12}},
    {d::kObservationsLabel, ControlKind::Static, "Observations:", {7, 37, 60, 8}, gui::kHidden},
    {d::kObservations, ControlKind::Edit, "", {7, 47, 60, 12}, gui::kHidden},
    {d::kCrossSectionsLabel, ControlKind::Static, "Number of cross sections", {210, 89, 80, 8}, gui::kHidden},
    {d::kCrossSections, ControlKind::Edit, "", {210, 99, 70, 12}, gui::kHidden},
    {-1, ControlKind::Static, "WF:", {7, 126, 30, 8}},
    {d::kWorkfileName, ControlKind::Edit, "", {40, 124, 120, 12}},
    {-1, ControlKind::Static, "Page:", {7, 142, 30, 8}},
    {d::kPageName, ControlKind::Edit, "", {40, 140, 120, 12}},
    {1, ControlKind::DefaultButton, "OK", {180, 162, 50, 14}},
    {2, ControlKind::Button, "Cancel", {236, 162, 50, 14}},
};
constexpr DialogTemplate kCreateTemplate{d::kCreateTemplate, "Workfile Create", {294, 182}, "MS Shell Dlg", 8,
                                         kCreateControls};
const gui::DialogTemplateRegistration kCreateRegistered{kCreateTemplate};

// The page-create-by-identifiers dialog. Its five field rows (identifiers,
// date identifier, second identifiers, pages, second page) are places the
// method's visible fields fill from the top.
namespace ic = idcreatedlg;
constexpr ControlTemplate kIndexCreateControls[] = {
    {-1, ControlKind::Static, "Method:", {7, 9, 40, 8}},
    {ic::kMethod, ControlKind::ComboBox, "", {50, 7, 200, 12}},
    {ic::kIdSeriesLabel, ControlKind::Static, "Cross ID series:", {7, 29, 70, 8}},
    {ic::kIdSeries, ControlKind::Edit, "", {80, 27, 170, 12}},
    {ic::kDateIdLabel, ControlKind::Static, "Date ID series:", {7, 45, 70, 8}},
    {ic::kDateId, ControlKind::Edit, "", {80, 43, 170, 12}},
    {ic::kIdSeries2Label, ControlKind::Static, "ID2 series:", {7, 61, 70, 8}, gui::kHidden},
    {ic::kIdSeries2, ControlKind::Edit, "", {80, 59, 170, 12}, gui::kHidden},
    {ic::kPagesLabel, ControlKind::Static, "ID page:", {7, 77, 70, 8}},
    {ic::kPages, ControlKind::Edit, "", {80, 75, 170, 12}},
    {ic::kPage2Label, ControlKind::Static, "ID2 page:", {7, 93, 70, 8}, gui::kHidden},
    {ic::kPage2, ControlKind::Edit, "", {80, 91, 170, 12}, gui::kHidden},
    {ic::kFrequencyLabel, ControlKind::Static, "Freq:", {7, 113, 30, 8}, gui::kHidden},
    {ic::kFrequency, ControlKind::ComboBox, "", {40, 111, 110, 12}, gui::kHidden},
    {d::kMultiYear, ControlKind::ComboBox, "", {155, 111, 60, 12}, gui::kHidden},
    {d::kIntraday, ControlKind::ComboBox, "", {155, 111, 60, 12}, gui::kHidden},
    {ic::kDaysLabel, ControlKind::Static, "Days:", {7, 129, 30, 8}, gui::kHidden},
    {d::kFirstDay, ControlKind::ComboBox, "", {40, 127, 50, 12}, gui::kHidden},
    {ic::kDaysThrough, ControlKind::Static, "through", {95, 129, 30, 8}, gui::kHidden},
    {d::kLastDay, ControlKind::ComboBox, "", {128, 127, 50, 12}, gui::kHidden},
    {ic::kTimeLabel, ControlKind::Static, "Time:", {7, 145, 30, 8}, gui::kHidden},
    {d::kStartTime, ControlKind::Edit, "", {40, 143, 50, 12}, gui::kHidden},
    {ic::kTimeThrough, ControlKind::Static, "through", {95, 145, 30, 8}, gui::kHidden},
    {d::kEndTime, ControlKind::Edit, "", {128, 143, 50, 12}, gui::kHidden},
    {ic::kStartLabel, ControlKind::Static, "Start date:", {7, 161, 40, 8}, gui::kHidden},
    {ic::kRangeStart, ControlKind::Edit, "", {50, 159, 70, 12}, gui::kHidden},
    {ic::kEndLabel, ControlKind::Static, "End date:", {130, 161, 40, 8}, gui::kHidden},
    {ic::kRangeEnd, ControlKind::Edit, "", {173, 159, 70, 12}, gui::kHidden},
    {-1, ControlKind::GroupBox, "Sample", {7, 178, 243, 28}},
    {ic::kSample, ControlKind::Edit, "", {14, 189, 229, 12}},
    {-1, ControlKind::GroupBox, "Names (optional)", {7, 210, 243, 44}},
    {-1, ControlKind::Static, "WF:", {14, 223, 30, 8}},
    {d::kWorkfileName, ControlKind::Edit, "", {47, 221, 196, 12}},
    {-1, ControlKind::Static, "Page:", {14, 239, 30, 8}},
    {d::kPageName, ControlKind::Edit, "", {47, 237, 196, 12}},
    {1, ControlKind::DefaultButton, "OK", {144, 262, 50, 14}},
    {2, ControlKind::Button, "Cancel", {200, 262, 50, 14}},
};
constexpr DialogTemplate kIndexCreateTemplate{ic::kTemplate, "Workfile Page Create by ID", {257, 282},
                                              "MS Shell Dlg", 8, kIndexCreateControls};
const gui::DialogTemplateRegistration kIndexCreateRegistered{kIndexCreateTemplate};

constexpr const char* kIdMethodNames[] = {
    "Unique values of ID series from one page",          "Union of common ID series from multiple pages",
    "Intersection of common ID series from multiple pages", "Cross of two non-date ID series",
    "Cross of one date and one non-date ID series",      "Cross of ID series with a date range"};

// One visible field row of a method: its label, its text there, its edit.
struct IdFieldRow {
  int32_t label;
  const char* text;
  int32_t edit;
};

std::vector<IdFieldRow> idFieldRows(int32_t method) {
  switch (method) {
    case idmethod::kCross:
      return {{ic::kDateIdLabel, "ID1 series:", ic::kIdSeries},
              {ic::kIdSeries2Label, "ID2 series:", ic::kIdSeries2},
              {ic::kPagesLabel, "ID1 page:", ic::kPages},
              {ic::kPage2Label, "ID2 page:", ic::kPage2}};
    case idmethod::kDateCross:
      return {{ic::kDateIdLabel, "Cross ID series:", ic::kIdSeries},
              {ic::kIdSeries2Label, "Date ID series:", ic::kIdSeries2},
              {ic::kPagesLabel, "Cross page:", ic::kPages},
              {ic::kPage2Label, "Date page:", ic::kPage2}};
    case idmethod::kRangeCross:
      return {{ic::kDateIdLabel, "ID series:", ic::kIdSeries}, {ic::kPagesLabel, "ID page:", ic::kPages}};
    default:
      return {{ic::kIdSeriesLabel, "Cross ID series:", ic::kIdSeries},
              {ic::kDateIdLabel, "Date ID series:", ic::kDateId},
              {ic::kPagesLabel, method == idmethod::kUnique ? "ID page:" : "Multiple pages:", ic::kPages}};
  }
}

void fillList(const gui::DialogWindow& dialog, int32_t id, int32_t count, const char* (*nameAt)(int32_t),
              const char* first = nullptr) {
  QComboBox* combo = gui::comboOf(dialog, id);
  if (combo == nullptr) return;
  combo->clear();
  if (first != nullptr) combo->addItem(ui::qt::toQString(first));
  for (int32_t i = 0; i < count; ++i) combo->addItem(ui::qt::toQString(nameAt(i)));
}

template <typename Handler>
void onPicked(gui::DialogWindow& dialog, int32_t id, Handler handler) {
  if (QComboBox* combo = gui::comboOf(dialog, id))
    QObject::connect(combo, &QComboBox::currentIndexChanged, &dialog, handler);
}

template <typename Handler>
void onEdited(gui::DialogWindow& dialog, int32_t id, Handler handler) {
  if (auto* edit = qobject_cast<QLineEdit*>(dialog.item(id)))
    QObject::connect(edit, &QLineEdit::textChanged, &dialog, handler);
}

template <typename Handler>
void onToggled(gui::DialogWindow& dialog, int32_t id, Handler handler) {
  if (auto* box = qobject_cast<QAbstractButton*>(dialog.item(id)))
    QObject::connect(box, &QAbstractButton::toggled, &dialog, handler);
}

int32_t comboIndex(const gui::DialogWindow& dialog, int32_t id) {
  const QComboBox* combo = gui::comboOf(dialog, id);
  return combo == nullptr ? -1 : combo->currentIndex();
}

// The frequency's own choices: years for multi-year, days for the custom
// week, the step, days and times for intraday.
void showFrequencyExtras(gui::DialogWindow& dialog, bool frequencyShown, int32_t index) {
  const bool multiYear = frequencyShown && index == kMultiYearIndex;
  const bool week = frequencyShown && index == kCustomWeekIndex;
  const bool intraday = frequencyShown && index == kIntradayIndex;
  dialog.showItem(d::kMultiYear, multiYear);
  dialog.showItem(d::kIntraday, intraday);
  dialog.showItem(d::kWindowBox, week || intraday);
  dialog.showItem(d::kFirstDay, week || intraday);
  dialog.showItem(d::kLastDay, week || intraday);
  dialog.showItem(d::kStartTime, intraday);
  dialog.showItem(d::kEndTime, intraday);
}

void exchangeFrequencyChoice(gui::TemplateControls& controls, bool save, FrequencyChoice& choice) {
  controls.exchangeListIndex(save, d::kMultiYear, choice.multiYear);
  controls.exchangeListIndex(save, d::kIntraday, choice.intraday);
  controls.exchangeListIndex(save, d::kFirstDay, choice.firstDay);
  controls.exchangeListIndex(save, d::kLastDay, choice.lastDay);
  controls.exchangeLimitedText(save, d::kStartTime, choice.startTime, kTimeWidth);
  controls.exchangeLimitedText(save, d::kEndTime, choice.endTime, kTimeWidth);
}

void fillFrequencyLists(const gui::DialogWindow& dialog) {
  fillList(dialog, d::kFrequency, kFrequencyListCount, &frequencyListName);
  fillList(dialog, d::kMultiYear, kMultiYearListCount, &multiYearListName);
  fillList(dialog, d::kIntraday, kIntradayListCount, &intradayListName);
  fillList(dialog, d::kFirstDay, kDayListCount, &dayListName);
  fillList(dialog, d::kLastDay, kDayListCount, &dayListName);
}

}  // namespace

WFStructDialog::WFStructDialog(StructDialogData& data, QWidget* owner, std::string_view templateName,
                               bool fullTypeList, std::function<void()> observer)
    : DialogWindow(templateName, owner),
      data_(data),
      fullTypeList_(fullTypeList),
      embedded_(templateName == d::kImportStructTemplate),
      observer_(std::move(observer)) {}

void WFStructDialog::placeWindowBox(bool belowCrossSections) {
  constexpr int32_t kBoxControls[] = {d::kWindowBox, d::kFirstDay, d::kLastDay, d::kStartTime, d::kEndTime};
  if (windowBoxPlaces_.empty()) {
    for (const int32_t id : kBoxControls)
      windowBoxPlaces_.push_back(item(id) != nullptr ? item(id)->geometry() : QRect());
  }
  const QWidget* ids = item(d::kCrossSectionIds);
  const int32_t shift =
      belowCrossSections && ids != nullptr ? ids->geometry().bottom() + 4 - windowBoxPlaces_[0].top() : 0;
  for (size_t i = 0; i < std::size(kBoxControls); ++i)
    if (QWidget* w = item(kBoxControls[i])) w->setGeometry(windowBoxPlaces_[i].translated(0, std::max(shift, 0)));
}

void WFStructDialog::onInitialise() {
  filling_ = true;
  if (QComboBox* types = gui::comboOf(*this, d::kType)) {
    // Without the full list only the dated types are offered.
    for (int32_t i = fullTypeList_ ? structuretype::kUndated : structuretype::kRegular;
         i <= (fullTypeList_ ? structuretype::kUndatedPanel : structuretype::kDatedPanel); ++i)
      types->addItem(ui::qt::toQString(kStructTypes[i]));
  }
  fillFrequencyLists(*this);
  fillList(*this, d::kDateSeriesFrequency, kFrequencyListCount, &frequencyListName, "Auto detect");
  (void)exchangeData(false);
  filling_ = false;
  onPicked(*this, d::kType, [this](int index) {
    if (!filling_) typeChanged(fullTypeList_ ? index : index + 1);
  });
  onPicked(*this, d::kFrequency, [this](int index) {
    if (!filling_) frequencyChanged(index);
  });
  onPicked(*this, d::kDateSeriesFrequency, [this](int) {
    if (!filling_) layOut(), changed();
  });
  onToggled(*this, d::kInsertRegular, [this](bool) {
    if (!filling_) layOut(), changed();
  });
  onEdited(*this, d::kIdStart, [this](const QString& text) {
    setItemText(d::kDatedStarts, balanceStartsLabel(ui::qt::fromQString(text)));
  });
  onEdited(*this, d::kIdEnd, [this](const QString& text) {
    setItemText(d::kDatedEnds, balanceEndsLabel(ui::qt::fromQString(text)));
  });
  setItemText(d::kDatedEnds, balanceEndsLabel(data_.idEnd));
  setItemText(d::kDatedStarts, balanceStartsLabel(data_.idStart));
  layOut();
}

bool WFStructDialog::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  int32_t typeIndex = fullTypeList_ ? data_.type : data_.type - 1;
  c.exchangeListIndex(save, d::kType, typeIndex);
  if (save) data_.type = fullTypeList_ ? typeIndex : typeIndex + 1;
  c.exchangeListIndex(save, d::kFrequency, data_.frequency.index);
  c.exchangeListIndex(save, d::kDateSeriesFrequency, data_.dateSeriesFrequency);
  exchangeFrequencyChoice(c, save, data_.frequency);
  c.exchangeCheck(save, d::kDatedBetween, data_.datedBetween);
  c.exchangeCheck(save, d::kDatedStarts, data_.datedStarts);
  c.exchangeCheck(save, d::kDatedEnds, data_.datedEnds);
  c.exchangeCheck(save, d::kUndatedBetween, data_.undatedBetween);
  c.exchangeCheck(save, d::kUndatedStarts, data_.undatedStarts);
  c.exchangeCheck(save, d::kUndatedEnds, data_.undatedEnds);
  c.exchangeCheck(save, d::kInsertRegular, data_.insertRegularDates);
  c.exchangeCheck(save, d::kRemoveGaps, data_.insertEmptyToRemoveGaps);
  c.exchangeLimitedText(save, d::kDateSeries, data_.dateSeries, kNameWidth);
  c.exchangeLimitedText(save, d::kPanelDateSeries, data_.panelDateSeries, kNameWidth);
  c.exchangeLimitedText(save, d::kCrossSectionIds, data_.crossSectionIds, kNameWidth);
  c.exchangeLimitedText(save, d::kIdentifiers, data_.identifiers, kNameWidth);
  c.exchangeLimitedText(save, d::kRegularStart, data_.regularStart, kBoundWidth);
  c.exchangeLimitedText(save, d::kRegularEnd, data_.regularEnd, kBoundWidth);
  c.exchangeLimitedText(save, d::kIdStart, data_.idStart, kBoundWidth);
  c.exchangeLimitedText(save, d::kIdEnd, data_.idEnd, kBoundWidth);
  c.exchangeLimitedText(save, d::kObservations, data_.observations, kCountWidth);
  return true;
}

void WFStructDialog::refresh() {
  filling_ = true;
  (void)exchangeData(false);
  filling_ = false;
  layOut();
}

void WFStructDialog::typeChanged(int32_t type) {
  (void)exchangeData(true);
  data_.type = type;
  if (type == structuretype::kRegular) frequencyChanged(comboIndex(*this, d::kFrequency));
  layOut();
  changed();
}

void WFStructDialog::frequencyChanged(int32_t index) {
  (void)exchangeData(true);
  data_.frequencyChanged(index);
  filling_ = true;
  (void)exchangeData(false);
  filling_ = false;
  layOut();
  changed();
}

void WFStructDialog::changed() {
  if (observer_) observer_();
}

void WFStructDialog::layOut() {
  const int32_t type = data_.type;
  const int32_t frequencyIndex = comboIndex(*this, d::kFrequency);
  const bool regular = type == structuretype::kRegular;
  const bool byDates = type == structuretype::kDateSeries || type == structuretype::kDatedPanel;
  showItem(d::kObservations, type == structuretype::kUndated);
  showItem(d::kObservationsLabel, type == structuretype::kUndated);
  showItem(d::kFrequency, regular);
  showItem(d::kFrequencyLabel, regular);
  showItem(d::kRegularStart, regular);
  showItem(d::kRegularEnd, regular);
  showItem(d::kStartLabel, regular || byDates);
  showItem(d::kEndLabel, regular || byDates);
  showItem(d::kDateSeriesLabel, byDates);
  showItem(d::kDateFrequencyLabel, byDates);
  showItem(d::kCrossSectionLabel, type == structuretype::kDatedPanel);
  showItem(d::kIdentifiersLabel, type == structuretype::kIdentifiers || type == structuretype::kUndatedPanel);
  showItem(d::kDateSeries, type == structuretype::kDateSeries);
  showItem(d::kRemoveGaps, type == structuretype::kDateSeries);
  showItem(d::kPanelDateSeries, type == structuretype::kDatedPanel);
  showItem(d::kCrossSectionIds, type == structuretype::kDatedPanel);
  showItem(d::kIdStart, byDates);
  showItem(d::kIdEnd, byDates);
  showItem(d::kDateSeriesFrequency, byDates);
  for (const int32_t id : {d::kDatedBetween, d::kDatedStarts, d::kDatedEnds, d::kInsertRegular})
    showItem(id, type == structuretype::kDatedPanel);
  showItem(d::kIdentifiers, type == structuretype::kIdentifiers || type == structuretype::kUndatedPanel);
  for (const int32_t id : {d::kUndatedBetween, d::kUndatedStarts, d::kUndatedEnds})
    showItem(id, type == structuretype::kUndatedPanel);
  // The extra choices follow the frequency the type uses: the regular one,
  // or that of the date series.
  const int32_t dateFrequency = comboIndex(*this, d::kDateSeriesFrequency) - 1;
  showFrequencyExtras(*this, regular || (byDates && dateFrequency >= 0), regular ? frequencyIndex : dateFrequency);
  // A panel's cross-section field takes the row the range box has
  // otherwise: the box moves below it.
  placeWindowBox(type == structuretype::kDatedPanel);
  const auto* insert = qobject_cast<QAbstractButton*>(item(d::kInsertRegular));
  const bool inserting = insert != nullptr && insert->isChecked();
  if (inserting) fillItem(d::kDatedBetween, "0");
  enableItem(d::kDatedBetween, !inserting);
  if (embedded_) {
    for (const int32_t id : {d::kFrequency, d::kMultiYear, d::kIntraday, d::kFirstDay, d::kLastDay, d::kStartTime,
                             d::kEndTime})
      enableItem(id, byDates);
  }
}

WFCreateDialog::WFCreateDialog(CreateDialogData& data, QWidget* owner, std::string_view templateName)
    : DialogWindow(templateName, owner), data_(data), openingIndex_(data.frequency.index) {
  const bool dayFirst = globalSettings().dayFirstDates != 0;
  start_.remember(data.startDate, openingIndex_, dayFirst);
  end_.remember(data.endDate, openingIndex_, dayFirst);
}

void WFCreateDialog::onInitialise() {
  filling_ = true;
  if (QComboBox* types = gui::comboOf(*this, d::kType))
    for (const char* name : kCreateTypes) types->addItem(ui::qt::toQString(name));
  fillFrequencyLists(*this);
  (void)exchangeData(false);
  enableItem(d::kWorkfileName, !data_.workfileNameLocked);
  filling_ = false;
  onPicked(*this, d::kType, [this](int) {
    if (!filling_) layOut();
  });
  onPicked(*this, d::kFrequency, [this](int index) {
    if (!filling_) frequencyChanged(index);
  });
  // What the user types replaces the remembered date.
  onEdited(*this, d::kRegularStart, [this](const QString& text) {
    if (!filling_) start_.remember(ui::qt::fromQString(text), -1, false);
  });
  onEdited(*this, d::kRegularEnd, [this](const QString& text) {
    if (!filling_) end_.remember(ui::qt::fromQString(text), -1, false);
  });
  layOut();
}

bool WFCreateDialog::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  c.exchangeListIndex(save, d::kType, data_.type);
  c.exchangeListIndex(save, d::kFrequency, data_.frequency.index);
  exchangeFrequencyChoice(c, save, data_.frequency);
  c.exchangeLimitedText(save, d::kRegularStart, data_.startDate, kBoundWidth);
  c.exchangeLimitedText(save, d::kRegularEnd, data_.endDate, kBoundWidth);
  c.exchangeLimitedText(save, d::kObservations, data_.observations, kCountWidth);
  c.exchangeLimitedText(save, d::kCrossSections, data_.crossSections, kCountWidth);
  c.exchangeLimitedText(save, d::kWorkfileName, data_.workfileName, kStructureWorkfileNameWidth);
  c.exchangeLimitedText(save, d::kPageName, data_.pageName, kStructurePageNameWidth);
  return true;
}

void WFCreateDialog::frequencyChanged(int32_t index) {
  filling_ = true;
  setItemText(d::kRegularStart, start_.shownFor(index, openingIndex_));
  setItemText(d::kRegularEnd, end_.shownFor(index, openingIndex_));
  filling_ = false;
  layOut();
}

void WFCreateDialog::layOut() {
  const int32_t type = comboIndex(*this, d::kType);
  const int32_t frequencyIndex = comboIndex(*this, d::kFrequency);
  const bool dated = type == 1 || type == 2;
  showItem(d::kObservations, type == 0);
  showItem(d::kObservationsLabel, type == 0);
  showItem(d::kFrequency, dated);
  showItem(d::kFrequencyLabel, dated);
  showItem(d::kStartLabel, dated);
  showItem(d::kEndLabel, dated);
  showItem(d::kCrossSectionsLabel, type == 2);
  showItem(d::kRegularStart, dated);
  showItem(d::kRegularEnd, dated);
  showItem(d::kCrossSections, type == 2);
  showFrequencyExtras(*this, dated, frequencyIndex);
}

WFIndexCreateDialog::WFIndexCreateDialog(PageCreateRequest& request, QWidget* owner)
    : DialogWindow(ic::kTemplate, owner), request_(request) {}

void WFIndexCreateDialog::onInitialise() {
  filling_ = true;
  if (QComboBox* methods = gui::comboOf(*this, ic::kMethod))
    for (const char* name : kIdMethodNames) methods->addItem(ui::qt::toQString(name));
  const auto fill = [this](int32_t id, std::span<const char* const> names) {
    if (QComboBox* combo = gui::comboOf(*this, id)) {
      combo->clear();
      for (const char* name : names) combo->addItem(ui::qt::toQString(name));
    }
  };
  fill(ic::kFrequency, pageCreateFrequencyNames());
  fill(d::kMultiYear, pageCreateMultiYearNames());
  fill(d::kIntraday, pageCreateIntradayNames());
  fill(d::kFirstDay, pageCreateWeekdayNames());
  fill(d::kLastDay, pageCreateWeekdayNames());
  (void)exchangeData(false);
  filling_ = false;
  onPicked(*this, ic::kMethod, [this](int) {
    if (!filling_) layOut();
  });
  onPicked(*this, ic::kFrequency, [this](int) {
    if (!filling_) layOut();
  });
  layOut();
}

bool WFIndexCreateDialog::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  PageCreateRequest& r = request_;
  c.exchangeListIndex(save, ic::kMethod, r.method);
  c.exchangeLimitedText(save, ic::kIdSeries, r.idSeries, 256);
  c.exchangeLimitedText(save, ic::kDateId, r.dateId, 128);
  c.exchangeLimitedText(save, ic::kIdSeries2, r.idSeries2, 128);
  c.exchangeLimitedText(save, ic::kPages, r.pages, 256);
  c.exchangeLimitedText(save, ic::kPage2, r.page2, 32);
  c.exchangeListIndex(save, ic::kFrequency, r.freqIndex);
  c.exchangeListIndex(save, d::kMultiYear, r.multiYearIndex);
  c.exchangeListIndex(save, d::kIntraday, r.intradayIndex);
  c.exchangeListIndex(save, d::kFirstDay, r.dayFrom);
  c.exchangeListIndex(save, d::kLastDay, r.dayTo);
  c.exchangeLimitedText(save, d::kStartTime, r.timeFrom, kTimeWidth);
  c.exchangeLimitedText(save, d::kEndTime, r.timeTo, kTimeWidth);
  c.exchangeLimitedText(save, ic::kRangeStart, r.rangeStart, 32);
  c.exchangeLimitedText(save, ic::kRangeEnd, r.rangeEnd, 32);
  c.exchangeLimitedText(save, ic::kSample, r.sample, 2048);
  c.exchangeLimitedText(save, d::kWorkfileName, r.workfileName, kStructureWorkfileNameWidth);
  c.exchangeLimitedText(save, d::kPageName, r.pageName, kStructurePageNameWidth);
  return true;
}

void WFIndexCreateDialog::layOut() {
  constexpr int32_t kLabels[] = {ic::kIdSeriesLabel, ic::kDateIdLabel, ic::kIdSeries2Label, ic::kPagesLabel,
                                 ic::kPage2Label};
  constexpr int32_t kEdits[] = {ic::kIdSeries, ic::kDateId, ic::kIdSeries2, ic::kPages, ic::kPage2};
  if (labelRows_.empty()) {
    for (size_t i = 0; i < std::size(kLabels); ++i) {
      labelRows_.push_back(item(kLabels[i]) != nullptr ? item(kLabels[i])->geometry() : QRect());
      editRows_.push_back(item(kEdits[i]) != nullptr ? item(kEdits[i])->geometry() : QRect());
    }
  }
  const int32_t method = std::max(comboIndex(*this, ic::kMethod), 0);
  for (size_t i = 0; i < std::size(kLabels); ++i) {
    showItem(kLabels[i], false);
    showItem(kEdits[i], false);
  }
  // The method's fields take the rows from the top, each label beside its edit.
  const std::vector<IdFieldRow> rows = idFieldRows(method);
  for (size_t i = 0; i < rows.size(); ++i) {
    if (QWidget* label = item(rows[i].label)) label->setGeometry(labelRows_[i]);
    if (QWidget* edit = item(rows[i].edit)) edit->setGeometry(editRows_[i]);
    setItemText(rows[i].label, rows[i].text);
    showItem(rows[i].label, true);
    showItem(rows[i].edit, true);
  }
  const bool range = method == idmethod::kRangeCross;
  for (const int32_t id : {ic::kFrequencyLabel, ic::kFrequency, ic::kStartLabel, ic::kRangeStart, ic::kEndLabel,
                           ic::kRangeEnd})
    showItem(id, range);
  const int32_t frequency = comboIndex(*this, ic::kFrequency);
  const bool week = range && frequency == kCustomWeekIndex;
  const bool intraday = range && frequency == kIntradayIndex;
  showItem(d::kMultiYear, range && frequency == kMultiYearIndex);
  showItem(d::kIntraday, intraday);
  for (const int32_t id : {ic::kDaysLabel, d::kFirstDay, ic::kDaysThrough, d::kLastDay}) showItem(id, week || intraday);
  for (const int32_t id : {ic::kTimeLabel, d::kStartTime, ic::kTimeThrough, d::kEndTime}) showItem(id, intraday);
}

void installStructureDialogs() {
  (void)kStructRegistered;
  (void)kImportStructRegistered;
  (void)kCreateRegistered;
  (void)kIndexCreateRegistered;
  (void)installPageCreateByIdDialog([](PageCreateRequest& request) {
    return gui::runModalDialog(std::make_unique<WFIndexCreateDialog>(request, nullptr)) == ui::kAnswerOk;
  });
  (void)installPageStructDialog([](StructDialogData& data) {
    return gui::runModalDialog(std::make_unique<WFStructDialog>(data, nullptr)) == ui::kAnswerOk;
  });
  (void)installPageCreateDialog([](PageCreateDialogValues& values) {
    CreateDialogData data;
    data.fromValues(values);
    if (gui::runModalDialog(std::make_unique<WFCreateDialog>(data, nullptr)) != ui::kAnswerOk) return false;
    return data.toValues(values);
  });
}

}  // namespace tamrix
