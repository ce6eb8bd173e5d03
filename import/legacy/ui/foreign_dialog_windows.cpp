/*
 * Builds two families of dialog templates as compile-time tables and registers each template under
 * its name with a factory for its window. One table function serves a family's series, pool and
 * matrix forms, which differ only in labels, ids and start flags. When a dialog is requested by
 * name, the factory builds an ImportExportWindow or AsciiImportWindow, whose constructor reads the
 * state it needs from the request. Its onInitialise then adjusts the controls, and onCommand
 * handles the sample buttons itself and leaves other commands to RequestDialog. The templates and
 * the windows meet only through the iodialog ids, so an id changed in a table must also change
 * where a window or layout uses it.
 */
#include "import/legacy/ui/foreign_dialog_windows.h"

#include <QCheckBox>
#include <array>
#include <memory>
#include <string_view>

#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "import/legacy/foreign_dialogs.h"
#include "platform/ui/qt/qt_text.h"

namespace tamrix::importui {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
namespace iod = iodialog;

// Passed as `names` or `cross` it makes those controls start disabled; 0 leaves them enabled.
constexpr uint32_t kOff = gui::kDisabled;

// The Import/Export dialog; the three forms differ in their labels and in
// what a matrix or a group cannot use: `names` are the flags of the series,
// sample and date controls, `cross` those of the pool controls.
constexpr std::array<ControlTemplate, 29> ioControls(std::string_view seriesBox, int32_t seriesBoxId, std::string_view byObs, std::string_view bySeries, uint32_t names, uint32_t cross) {
  // Each row gives id, kind, text, rectangle and optional flags. Rectangles read x, y, width,
  // height: Cancel at x 300 with width 50 ends at 350, 7 units inside the 357-wide dialog. The
  // array size must follow the number of rows, since a size left too large compiles and fills the
  // tail with empty controls. Rows with id -1 share that number and so cannot be addressed singly;
  // a frame that a layout is to hide or relabel needs an id of its own. kGroupStart sits on the
  // first radio button of each set, so row order decides which set a button belongs to.
  return {{
    {seriesBoxId, ControlKind::GroupBox, seriesBox, {7, 7, 200, 40}},
      {iod::kSeries, ControlKind::Edit, "", {14, 22, 186, 14}, names},
      {iod::kSampleBox, ControlKind::GroupBox, " Sample to import", {7, 50, 200, 48}},
      {iod::kSample, ControlKind::Edit, "", {14, 62, 186, 12}, names},
      {iod::kCurrentSample, ControlKind::Button, "Current sample", {14, 78, 60, 14}, names},
      {iod::kWorkfileRange, ControlKind::Button, "Workfile range", {77, 78, 60, 14}, names},
      {iod::kToEndOfRange, ControlKind::Button, "To end of range", {140, 78, 60, 14}, names},
      {-1, ControlKind::GroupBox, " Data order", {214, 7, 136, 40}},
      {iod::kByObservation, ControlKind::RadioButton, byObs, {220, 18, 128, 10}, gui::kGroupStart},
      {iod::kBySeries, ControlKind::RadioButton, bySeries, {220, 31, 128, 10}},
      {-1, ControlKind::GroupBox, " Pool observations", {214, 50, 136, 40}},
      {iod::kByCrossSection, ControlKind::RadioButton, "By Cross-&section", {220, 61, 128, 10},
       gui::kGroupStart | (cross)},
      {iod::kByDate, ControlKind::RadioButton, "By Da&te", {220, 74, 128, 10}, cross},
      {iod::kCellOrNaBox, ControlKind::GroupBox, " Text for NA", {7, 102, 100, 30}},
      {iod::kCellOrNa, ControlKind::Edit, "", {14, 114, 86, 12}},
      {iod::kSheetBox, ControlKind::GroupBox, " Excel 5+ sheet name", {110, 102, 97, 30}},
      {iod::kSheet, ControlKind::Edit, "", {117, 114, 83, 12}},
      {iod::kExportBox, ControlKind::GroupBox, "Export options", {7, 136, 343, 50}},
      {iod::kWriteDates, ControlKind::CheckBox, "Write &date/obs", {14, 148, 80, 10}, names},
      {iod::kWriteNames, ControlKind::CheckBox, "&Write series names", {14, 161, 80, 10}},
      {iod::kDelimiterLabel, ControlKind::Static, " ASCII-Text delimiter:", {100, 148, 80, 8}},
      {iod::kTab, ControlKind::RadioButton, "Ta&b", {100, 160, 30, 10}, gui::kGroupStart},
      {iod::kSpace, ControlKind::RadioButton, "S&pace", {132, 160, 34, 10}},
      {iod::kComma, ControlKind::RadioButton, "Co&mma", {168, 160, 40, 10}},
      {iod::kFirstDay, ControlKind::RadioButton, "&First calendar day", {210, 146, 80, 10},
       gui::kGroupStart | (names)},
      {iod::kLastDay, ControlKind::RadioButton, "&Last calendar day", {210, 158, 80, 10}, names},
      {iod::kDateText, ControlKind::RadioButton, "&Tamrix date format", {210, 170, 80, 10}, names},
      {1, ControlKind::DefaultButton, "OK", {246, 192, 50, 14}},
      {2, ControlKind::Button, "Cancel", {300, 192, 50, 14}}
  }};
}

// Series form: the series, sample and date controls are usable, while the two pool order buttons
// start disabled because there are no cross-sections to order by.
constexpr auto kSeriesControls = ioControls(" Series names or number", iod::kSeriesBox,
                                                           "By Obse&rvation - series in columns",
                                                           "By &Series - series in rows", 0, kOff);
// The pool form enables both control sets. Its series frame has its own id, kPoolSeriesBox, so a
// layout can address it apart from the frame of the other two forms.
constexpr auto kPoolControls =
    ioControls(" Pool series", iod::kPoolSeriesBox, "In Co&lumns", "In &Rows", 0, 0);
// A matrix has neither series names nor a sample nor cross-sections, so both sets start disabled.
// The order buttons keep their ids under new labels: kByObservation stands for the original
// orientation and kBySeries for the transposed one.
constexpr auto kMatrixControls =
    ioControls(" Series names or number", iod::kSeriesBox, "O&riginal", "Tran&spose", kOff, kOff);

// The first field is the name under which installForeignDialogs registers both template and
// window, so a request must use exactly this text. The caption is only a default, which a
// non-empty layout caption replaces.
constexpr DialogTemplate kIoTemplates[] = {
    {"IO_SERIES", "Import/Export", {357, 212}, "MS Shell Dlg", 8, kSeriesControls},
    {"IO_POOL", "Pool Import/Export", {357, 212}, "MS Shell Dlg", 8, kPoolControls},
    {"IO_MATRIX", "Matrix Import/Export", {357, 212}, "MS Shell Dlg", 8, kMatrixControls},
};

// `names` and `cross` work as in ioControls, except that `names` also covers the header count,
// which matters only when series are read.
constexpr std::array<ControlTemplate, 44> asciiControls(std::string_view byObs, std::string_view bySeries, uint32_t names, uint32_t cross) {
  // Delimiters are check boxes here, with ids apart from the radio buttons of ioControls, because
  // a text file may be split at several characters at once while an export writes just one. The
  // order and sample controls reuse the ids of ioControls, which lets isSampleButton serve both
  // windows. The size of 44 must follow the rows here too.
  return {{
    {-1, ControlKind::GroupBox, " Name for series or number if named in file", {7, 7, 200, 30}},
      {iod::kNames, ControlKind::Edit, "", {14, 19, 186, 12}, names},
      {-1, ControlKind::GroupBox, " Data order", {214, 7, 80, 40}},
      {iod::kByObservation, ControlKind::RadioButton, byObs, {220, 18, 72, 10}, gui::kGroupStart},
      {iod::kBySeries, ControlKind::RadioButton, bySeries, {220, 31, 72, 10}},
      {iod::kByCrossSection, ControlKind::RadioButton, "by Cross-&section", {220, 50, 72, 10},
       gui::kGroupStart | (cross)},
      {iod::kByDate, ControlKind::RadioButton, "by Da&te", {220, 62, 72, 10}, cross},
      {-1, ControlKind::GroupBox, " Import sample", {7, 40, 200, 60}},
      {iod::kSample, ControlKind::Edit, "", {14, 51, 186, 12}, names},
      {-1, ControlKind::Static, "Reset sample to:", {14, 68, 56, 8}},
      {iod::kCurrentSample, ControlKind::Button, "Current sample", {14, 80, 58, 14}, names},
      {iod::kWorkfileRange, ControlKind::Button, "Workfile range", {76, 80, 58, 14}, names},
      {iod::kToEndOfRange, ControlKind::Button, "To end of range", {138, 80, 58, 14}, names},
      {-1, ControlKind::GroupBox, " Delimiters", {7, 104, 140, 52}},
      {iod::kMultipleAsOne, ControlKind::CheckBox, "&Treat multiple delimiters as one", {14, 114, 130, 10}},
      {iod::kTabCheck, ControlKind::CheckBox, "Ta&b", {14, 126, 40, 10}},
      {iod::kCommaCheck, ControlKind::CheckBox, "Co&mma", {56, 126, 40, 10}},
      {iod::kSpaceCheck, ControlKind::CheckBox, "S&pace", {98, 126, 40, 10}},
      {iod::kAlpha, ControlKind::CheckBox, "Alp&ha (A-Z)", {14, 140, 50, 10}},
      {iod::kCustom, ControlKind::CheckBox, "C&ustom:", {66, 140, 41, 10}},
      {iod::kCustomChars, ControlKind::Edit, "", {109, 139, 32, 12}},
      {-1, ControlKind::GroupBox, " Rectangular file layout options", {150, 104, 144, 70}},
      {iod::kRectangular, ControlKind::CheckBox, "File laid out as rectan&gle", {156, 114, 130, 10}},
      {-1, ControlKind::Static, "Columns to s&kip:", {156, 128, 60, 8}},
      {iod::kSkipColumns, ControlKind::Edit, "", {226, 126, 30, 12}},
      {-1, ControlKind::Static, "Ro&ws to skip:", {156, 142, 60, 8}},
      {iod::kSkipRows, ControlKind::Edit, "", {226, 140, 30, 12}},
      {-1, ControlKind::Static, "Comment charact&er:", {156, 156, 68, 8}},
      {iod::kCommentChars, ControlKind::Edit, "", {226, 154, 30, 12}},
      {-1, ControlKind::GroupBox, " Miscellaneous", {7, 160, 140, 92}},
      {-1, ControlKind::Static, "Te&xt for NA:", {14, 172, 50, 8}},
      {iod::kNaText, ControlKind::Edit, "", {66, 170, 40, 12}},
      {-1, ControlKind::Static, "Currenc&y:", {14, 186, 50, 8}},
      {iod::kCurrencyChars, ControlKind::Edit, "", {66, 184, 40, 12}},
      {iod::kNegParen, ControlKind::CheckBox, "Numbers in (..) are negati&ve", {14, 200, 130, 10}},
      {iod::kAllowComma, ControlKind::CheckBox, "Allow commas in &numbers", {14, 212, 130, 10}},
      {iod::kSingleQuote, ControlKind::CheckBox, "Single quote marks text", {14, 224, 130, 10}},
      {iod::kDropStrings, ControlKind::CheckBox, "&Drop strings - don't make NA", {14, 236, 130, 10}},
      {-1, ControlKind::Static, "# of headers (&including names) before data:", {150, 180, 110, 16}},
      {iod::kHeaderLines, ControlKind::Edit, "", {262, 180, 30, 12}, names},
      {-1, ControlKind::Static, " Preview -  First 16K of file:", {7, 256, 200, 8}},
      {iod::kPreview, ControlKind::MultiLineEdit, "", {7, 266, 287, 60}, gui::kReadOnly},
      {1, ControlKind::DefaultButton, "OK", {190, 332, 50, 14}},
      {2, ControlKind::Button, "Cancel", {244, 332, 50, 14}}
  }};
}

// Series import starts with the pool order buttons disabled.
constexpr auto kAsciiSeriesControls = asciiControls("in Co&lumns", "in &Rows", 0, kOff);
// Differs from the series form only in `cross`, which is 0 so that the cross-section and date
// order can be chosen.
constexpr auto kAsciiPoolControls = asciiControls("in Co&lumns", "in &Rows", 0, 0);
// As in the Import/Export matrix form, the order buttons keep their ids and mean original and
// transposed.
constexpr auto kAsciiMatrixControls = asciiControls("Origina&l", "T&ranspose", kOff, kOff);

// All three forms open in the same window class, which sets its own title in onInitialise, so the
// captions here are replaced.
constexpr DialogTemplate kAsciiTemplates[] = {
    {"IO_AsciiImport", "Ascii Import", {301, 352}, "MS Shell Dlg", 8, kAsciiSeriesControls},
    {"IO_AsciiImportPanel", "Ascii Import", {301, 352}, "MS Shell Dlg", 8, kAsciiPoolControls},
    {"IO_AsciiImportMatrix", "Ascii Import", {301, 352}, "MS Shell Dlg", 8, kAsciiMatrixControls},
};

// Tells the buttons that only fill the sample field from the commands that RequestDialog has to
// handle.
bool isSampleButton(int32_t id) {
  return id == iod::kCurrentSample || id == iod::kWorkfileRange || id == iod::kToEndOfRange;
}

// One window for reading and writing series, pools and matrices: the template fixes the controls,
// and the layout computed from the request hides, disables and relabels them.
class ImportExportWindow final : public gui::RequestDialog {
 public:
  // The layout depends on the direction, the file kind and the target in the request, none of
  // which this window changes, so it is computed once here and applied when the controls exist.
  ImportExportWindow(const ui::DialogRequest& request, QWidget* owner)
      : RequestDialog(request, owner),
        layout_(importExportLayout(request.values.number(iod::kStateWrite) != 0,
                                   request.values.number(iod::kStateKind),
                                   request.values.number(iod::kStateTarget))) {}

 protected:
  // These steps only take away or rename: nothing is shown or enabled again, so a control that the
  // template starts disabled stays so whatever the layout holds.
  void onInitialise() override {
    for (const int32_t id : layout_.hidden) showItem(id, false);
    for (const int32_t id : layout_.disabled) enableItem(id, false);
    for (const auto& [id, text] : layout_.labels) setItemText(id, text);
    // An empty caption keeps the title already set.
    if (!layout_.caption.empty()) setWindowTitle(ui::qt::toQString(layout_.caption));
  }
  void onCommand(int32_t id) override {
    // The button's text replaces whatever the sample field holds, and the return keeps the id from
    // the base class. Every other id, OK and Cancel included, must reach RequestDialog.
    if (isSampleButton(id)) {
      setItemText(iod::kSample, foreignSampleButtonText(id));
      return;
    }
    RequestDialog::onCommand(id);
  }
  // Series lists and samples can be long, so they get 2048 and 1024; every other field, such as
  // the sheet name or the NA text, gets 64.
  int32_t textCapacity(int32_t id) const override {
    return id == iod::kSeries ? 2048 : id == iod::kSample ? 1024 : 64;
  }

 private:
  // Filled in the constructor and read in onInitialise.
  DialogLayout layout_;
};

// Keeps the fields that depend on the custom delimiter and rectangular layout check boxes enabled
// in step with them. The two flags mirror the boxes, so a new dependent field should follow the
// same flag.
class AsciiImportWindow final : public gui::RequestDialog {
 public:
  // The flags come from the request and not from the boxes; the rectangular layout is read with 1
  // as its fallback, so it counts as on unless the request says otherwise.
  AsciiImportWindow(const ui::DialogRequest& request, QWidget* owner)
      : RequestDialog(request, owner),
        customOn_(request.values.number(iod::kCustom) != 0),
        rectangularOn_(request.values.number(iod::kRectangular, 1) != 0) {}

 protected:
  // The start state is applied by hand because toggled is emitted only when a box changes; without
  // these calls the dependent fields would ignore the request until the first click.
  void onInitialise() override {
    setWindowTitle("ASCII Text Import");
    enableItem(iod::kCustomChars, customOn_);
    enableRectangular();
    // qobject_cast gives null for an item that is not a check box; the field then simply keeps its
    // start state.
    if (auto* custom = qobject_cast<QCheckBox*>(item(iod::kCustom))) {
      // Passing `this` as the context ends the connection with the window, so the lambda cannot
      // run on a destroyed object.
      connect(custom, &QCheckBox::toggled, this, [this](bool on) {
        customOn_ = on;
        enableItem(iod::kCustomChars, on);
      });
    }
    if (auto* rectangle = qobject_cast<QCheckBox*>(item(iod::kRectangular))) {
      connect(rectangle, &QCheckBox::toggled, this, [this](bool on) {
        rectangularOn_ = on;
        enableRectangular();
      });
    }
  }
  void onCommand(int32_t id) override {
    if (isSampleButton(id)) {
      setItemText(iod::kSample, foreignSampleButtonText(id));
      return;
    }
    RequestDialog::onCommand(id);
  }
  // The preview gets 16384, the 16K its label announces; the names and sample sizes match those of
  // the Import/Export window.
  int32_t textCapacity(int32_t id) const override {
    if (id == iod::kNames) return 2048;
    if (id == iod::kSample) return 1024;
    return id == iod::kPreview ? 16384 : 64;
  }

 private:
  // Called at the start and after each toggle. It changes only the three edit fields; their labels
  // and the check box itself stay usable.
  void enableRectangular() {
    for (const int32_t id : {iod::kSkipColumns, iod::kSkipRows, iod::kCommentChars})
      enableItem(id, rectangularOn_);
  }

  bool customOn_;
  bool rectangularOn_;
};

}  // namespace

// Must run before any of the six dialogs is requested by name. The template tables have static
// storage, so references or views into them stay valid for the whole run.
void installForeignDialogs() {
  for (const DialogTemplate& t : kIoTemplates) {
    gui::registerDialogTemplate(t);
    gui::registerRequestDialog(t.name, [](const ui::DialogRequest& request, QWidget* owner) {
      return std::make_unique<ImportExportWindow>(request, owner);
    });
  }
  // Same steps as above, but the factory builds the text import window; a template moved between
  // the two tables would therefore open in the wrong class.
  for (const DialogTemplate& t : kAsciiTemplates) {
    gui::registerDialogTemplate(t);
    gui::registerRequestDialog(t.name, [](const ui::DialogRequest& request, QWidget* owner) {
      return std::make_unique<AsciiImportWindow>(request, owner);
    });
  }
}

}  // namespace tamrix::importui
