/*
 * Runs the print options dialogs, the printer properties box and the small box shown while a job
 * prints. The options dialog edits a private copy of the print setup: it fills its controls from
 * the copy, switches them on and off as the destination changes, and on OK reads them back, checks
 * them and only then writes the shared setup, the OUTPUT redirection and the stored settings. Its
 * four templates are built from one control list, so one class serves them all.
 * installPrintDialogs has to run first, because it registers those templates and installs the
 * progress box and the view printer.
 */
#include "app/ui/print_dialogs.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "graph/device/graph_export.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/dialog_window.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/modal_window.h"
#include "lang/command/output_redirection.h"
#include "objects/object_names.h"
#include "output/spool/print_destination.h"
#include "output/spool/print_job_printer.h"
#include "output/spool/spool_object.h"
#include "platform/print/print_job.h"
#include "platform/print/printers.h"
#include "platform/text/code_page.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;

constexpr int32_t kDocumentText = 101;
constexpr int32_t kPrinterText = 102;
constexpr int32_t kPortText = 103;
constexpr size_t kStaticChars = 79;

// The texts double as patterns: PrintingProgress::started reads each one back from the box and
// puts the job's value in place of "%s". Changing a text here needs no change there as long as the
// "%s" stays.
constexpr ControlTemplate kPrintingControls[] = {
    {kDocumentText, ControlKind::Static, "Printing %s", {10, 8, 160, 9}},
    {kPrinterText, ControlKind::Static, "on the %s Printer", {10, 20, 160, 9}},
    {kPortText, ControlKind::Static, "connected to %s", {10, 32, 160, 9}},
    {2, ControlKind::DefaultButton, "&Cancel", {65, 48, 50, 14}},
};
constexpr gui::DialogTemplate kPrintingTemplate{"PRINTING", "Print", {180, 69}, "MS Shell Dlg", 8,
                                                kPrintingControls};
const gui::DialogTemplateRegistration kPrintingRegistered{kPrintingTemplate};

// The template's text with its "%s" replaced by the value, at most 79
// characters.
std::string replaced(std::string_view pattern, std::string_view value) {
  std::string text(pattern);
  const size_t at = text.find("%s");
  // Only the first "%s" is replaced, and a pattern without one is returned as it is. The cut below
  // works on the finished text, so a long value loses its end: "Printing " takes 9 characters and
  // leaves 70 for the document.
  if (at != std::string::npos) text.replace(at, 2, value);
  if (text.size() > kStaticChars) text.resize(kStaticChars);
  return text;
}

// The "Printing" box: shown while a job runs, the main frame disabled;
// Cancel stops the job at its next page.
class PrintingBox final : public gui::DialogWindow {
 public:
  PrintingBox() : gui::DialogWindow(kPrintingTemplate.name, nullptr) {}
  bool cancelled() const { return cancelled_; }

 protected:
  void onCommand(int32_t id) override {
    if (id != 2) return;
    // Cancel only leaves a mark here and does not close the box. The print job finds the mark when
    // it next calls PrintingProgress::cancelled(), and the box stays up until ended().
    cancelled_ = true;
    threadErrorSet(errorcode::kSilentStop);
  }
  // Dismissing the box counts as Cancel. The base class's reject is not called, so the box cannot
  // vanish while the job goes on.
  void reject() override { onCommand(2); }

 private:
  bool cancelled_ = false;
};

// Connects a print job to its box. The calls come in the order started, cancelled as often as the
// job likes, then ended; box_ is null outside that span.
class PrintingProgress final : public platform::PrintProgress {
 public:
  void started(std::string_view document, std::string_view printer, std::string_view port) override {
    box_ = std::make_unique<PrintingBox>();
    // The items must exist before their texts can be read as patterns. The box is new for each
    // job, so the patterns still hold their "%s".
    box_->initialise();
    for (const auto& [id, value] : {std::pair{kDocumentText, document}, std::pair{kPrinterText, printer},
                                    std::pair{kPortText, port}}) {
      const std::string pattern = box_->itemText(id);
      box_->setItemText(id, replaced(pattern, value));
    }
    // Keeps the user from changing or closing things in the main frame during the job, because
    // events are still processed while it runs. ended() has to follow, or the frame stays
    // disabled.
    if (QWidget* frame = gui::mainFrameWindow()) frame->setEnabled(false);
    // Comes after the frame is disabled, so that Cancel takes clicks even if disabling the frame
    // reached the box as well.
    box_->setEnabled(true);
    box_->show();
    // Lets the box be drawn now; the job that follows occupies the thread.
    QCoreApplication::processEvents();
  }
  bool cancelled() override {
    if (box_ == nullptr) return false;
    // A click on Cancel waits in the event queue until somebody processes it. Without this call
    // the flag read below would not change while the job is running.
    QCoreApplication::processEvents();
    return box_->cancelled();
  }
  void ended() override {
    // The frame comes back before the box goes, so an enabled window is there to become active
    // again.
    if (QWidget* frame = gui::mainFrameWindow()) frame->setEnabled(true);
    box_.reset();
  }
  PrintingBox* box() const { return box_.get(); }

 private:
  std::unique_ptr<PrintingBox> box_;
};

// One object for the whole run of the program. installPrintDialogs hands out its address, so it
// must not be a temporary or be replaced.
PrintingProgress& progress() {
  static PrintingProgress shown;
  return shown;
}

// The print options dialog.

namespace po = printopt;

constexpr int32_t kNoFileName = 1025;
constexpr int32_t kScaleToPageLimit = 4002;
constexpr int32_t kPercentRange = 2003;
// Counts a closing zero: the longest name allowed has 127 characters, both in the name edit and in
// acceptFile.
constexpr size_t kMaxPath = 128;

enum class Group { Destination, Graph, Text, Spool };

struct PlacedControl {
  Group group;
  ControlTemplate control;
};

// Every control, each group's place relative to its own corner.
const std::vector<PlacedControl>& allControls() {
  using K = ControlKind;
  // Built once and shared by the four templates. The place of a control is an offset from the
  // corner of its group, so a group moves as a whole: the graph percent edit at 44 lands at 110
  // when its group's corner is at 66.
  static const std::vector<PlacedControl> controls = {
      {Group::Destination, {-1, K::GroupBox, "Destination", {0, 0, 370, 56}}},
      {Group::Destination, {po::kToPrinter, K::RadioButton, "&Printer:", {7, 13, 48, 10}, gui::kGroupStart}},
      {Group::Destination, {po::kPrinterList, K::ComboBox, "", {57, 11, 228, 80}}},
      {Group::Destination, {po::kProperties, K::Button, "Propert&ies", {290, 10, 72, 14}}},
      {Group::Destination, {po::kToRedirect, K::RadioButton, "&Redirect:", {7, 33, 48, 10}}},
      {Group::Destination, {po::kRedirectKind, K::ComboBox, "", {57, 31, 100, 80}}},
      {Group::Destination, {po::kNameLabel, K::Static, "     &Filename:", {160, 33, 50, 9}}},
      {Group::Destination, {po::kName, K::Edit, "", {212, 31, 73, 12}}},
      {Group::Destination, {po::kClearFile, K::Button, "C&lear File", {290, 30, 72, 14}}},
      {Group::Graph, {-1, K::GroupBox, "Graphs", {0, 0, 182, 104}}},
      {Group::Graph, {-1, K::Static, "Orientation:", {7, 14, 55, 9}}},
      {Group::Graph, {po::kGraphOrientation, K::ComboBox, "", {65, 12, 110, 60}}},
      {Group::Graph, {-1, K::Static, "&Graph size:", {7, 30, 55, 9}}},
      {Group::Graph, {po::kGraphSize, K::ComboBox, "", {65, 28, 110, 80}}},
      {Group::Graph, {po::kGraphPercentLabel, K::Static, "Percent of page:", {7, 46, 60, 9}}},
      {Group::Graph, {po::kGraphPercent, K::Edit, "", {70, 44, 30, 12}}},
      {Group::Graph, {-1, K::Static, "Position:", {7, 62, 55, 9}}},
      {Group::Graph, {po::kGraphPosition, K::ComboBox, "", {65, 60, 110, 60}}},
      {Group::Graph, {po::kColor, K::CheckBox, "Print in color", {7, 77, 160, 10}}},
      {Group::Graph, {po::kTransparent, K::CheckBox, "Make background transparent", {7, 89, 160, 10}}},
      {Group::Text, {-1, K::GroupBox, "Tables and text", {0, 0, 182, 104}}},
      {Group::Text, {-1, K::Static, "Orientation:", {7, 14, 55, 9}}},
      {Group::Text, {po::kTextOrientation, K::ComboBox, "", {65, 12, 110, 60}}},
      {Group::Text, {-1, K::Static, "&Text size:", {7, 30, 55, 9}}},
      {Group::Text, {po::kTextSize, K::ComboBox, "", {65, 28, 110, 60}}},
      {Group::Text, {po::kTextPercentLabel, K::Static, "Percent:", {7, 46, 55, 9}}},
      {Group::Text, {po::kTextPercent, K::Edit, "", {65, 44, 30, 12}}},
      {Group::Text, {po::kBox, K::CheckBox, "Bo&x around tables", {7, 61, 160, 10}}},
      {Group::Text, {po::kEntire, K::RadioButton, "Entire Table/Text", {7, 74, 80, 10}, gui::kGroupStart}},
      {Group::Text, {po::kSelection, K::RadioButton, "Current Selection", {90, 74, 85, 10}}},
      {Group::Text, {po::kHeaders, K::CheckBox, "&Include headers", {7, 88, 160, 10}}},
      {Group::Spool, {-1, K::GroupBox, "Spools", {0, 0, 370, 80}}},
      {Group::Spool, {-1, K::Static, "Print &mode:", {7, 14, 55, 9}}},
      {Group::Spool, {po::kSpoolMode, K::ComboBox, "", {65, 12, 100, 60}}},
      {Group::Spool, {po::kSpoolApply, K::CheckBox, "&Apply print mode to child spools", {175, 13, 185, 10}}},
      {Group::Spool, {po::kLabelsLabel, K::Static, "Object labels:", {7, 30, 55, 9}}},
      {Group::Spool, {po::kTitles, K::CheckBox, "Print t&itles", {65, 29, 80, 10}}},
      {Group::Spool, {po::kComments, K::CheckBox, "Print comment&s", {150, 29, 90, 10}}},
      {Group::Spool, {-1, K::Static, "Child si&ze:", {7, 46, 55, 9}}},
      {Group::Spool, {po::kChildSize, K::ComboBox, "", {65, 44, 100, 60}}},
      {Group::Spool, {-1, K::Static, "&Justification:", {175, 46, 55, 9}}},
      {Group::Spool, {po::kJustification, K::ComboBox, "", {232, 44, 100, 60}}},
      {Group::Spool, {-1, K::Static, "&Size:", {7, 62, 55, 9}}},
      {Group::Spool, {po::kSpoolSize, K::ComboBox, "", {65, 60, 100, 60}}},
      {Group::Spool, {po::kSpoolPercentLabel, K::Static, "P&ercent:", {175, 62, 55, 9}}},
      {Group::Spool, {po::kSpoolPercent, K::Edit, "", {232, 60, 30, 12}}},
  };
  return controls;
}

// Owns the storage behind one template. dialog refers to name and controls, so the object has to
// live as long as the registration, and controls may not grow once dialog is set.
struct OptionsTemplate {
  const char* name;
  std::vector<Group> shown;
  std::vector<ControlTemplate> controls;
  gui::DialogTemplate dialog{};
};

// The four templates: the whole set, or one group under the destination
// with the others there but hidden.
std::vector<OptionsTemplate>& optionsTemplates() {
  static std::vector<OptionsTemplate> templates = [] {
    std::vector<OptionsTemplate> made;
    made.push_back({"PRINTOPT", {Group::Graph, Group::Text, Group::Spool}, {}});
    made.push_back({"PRINTOPT_TEXT", {Group::Text}, {}});
    made.push_back({"PRINTOPT_GRAPH", {Group::Graph}, {}});
    made.push_back({"PRINTOPT_SPOOL", {Group::Spool}, {}});
    for (OptionsTemplate& t : made) {
      const bool whole = t.shown.size() > 1;
      // Destination is at the top in all four templates. A single group goes straight below it at
      // 66; in the whole set graphs and text stand side by side at 66, and spools go below them at
      // 176.
      const auto cornerOf = [&](Group g) -> std::pair<int32_t, int32_t> {
        if (g == Group::Destination) return {5, 5};
        if (!whole) return {5, 66};
        if (g == Group::Graph) return {5, 66};
        if (g == Group::Text) return {193, 66};
        return {5, 176};
      };
      int32_t bottom = 0;
      // Every template gets every control, hidden or not, because the dialog class reads and
      // writes all of them. If a combo box were left out, takeOptions would read it as row 0 and
      // overwrite the stored choice.
      for (const PlacedControl& p : allControls()) {
        const bool shown = p.group == Group::Destination ||
                           std::find(t.shown.begin(), t.shown.end(), p.group) != t.shown.end();
        const auto [x, y] = cornerOf(shown ? p.group : t.shown.front());
        ControlTemplate c = p.control;
        c.place.x += x;
        c.place.y += y;
        if (!shown) c.flags |= gui::kHidden;
        // Only shown controls count towards the height, and combo boxes count with their full
        // listed height. In PRINTOPT the spool size box reaches lowest, 176 + 60 + 60 = 296, which
        // puts OK at 304 and makes the dialog 325 high. PRINTOPT_TEXT ends with its group box, 66
        // + 104 = 170, giving 178 and 199.
        if (shown) bottom = std::max(bottom, c.place.y + c.place.height);
        t.controls.push_back(c);
      }
      t.controls.push_back({1, ControlKind::DefaultButton, "OK", {270, bottom + 8, 50, 14}});
      t.controls.push_back({2, ControlKind::Button, "Cancel", {325, bottom + 8, 50, 14}});
      // Set last, when OK and Cancel are already in the vector, since adding to it later could
      // move the controls the template refers to.
      t.dialog = gui::DialogTemplate{t.name, "Print", {380, bottom + 29}, "MS Shell Dlg", 8, t.controls};
    }
    return made;
  }();
  return templates;
}

std::string fileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Looks at the file name alone, so a dot in a folder does not count: "v1.2/report" has no
// extension. A leading dot does not count either, so ".rtf" has none, while "report." has one.
bool hasExtension(const std::string& path) {
  const std::string name = fileNameOf(path);
  const size_t dot = name.rfind('.');
  return dot != std::string::npos && dot > 0;
}

// False for a folder as well as for a missing file. The error code overload turns a path that
// cannot be read into false instead of an exception. The path is converted first, because it is
// kept in the program's own encoding.
bool fileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(platform::utf8OfProgramText(path), ec);
}

// True only when a file was really removed. A path where nothing exists gives false too, so
// callers test fileExists first.
bool deleteFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::remove(platform::utf8OfProgramText(path), ec) && !ec;
}

void showError(int32_t code, std::string_view subject = {}, std::string_view detail = {}) {
  vstring s;
  s.assignView(subject);
  vstring d;
  d.assignView(detail);
  threadErrorSetWithTexts(code, s, d);
  showThreadError();
}

// Works on copy_ from start to finish, so Cancel leaves the shared setup as it was. Two actions do
// not wait for OK: the transparent background box stores its state when clicked, and Clear File
// deletes at once.
class PrintOptionsDialog final : public gui::DialogWindow {
 public:
  PrintOptionsDialog(const char* templateName, bool selectionAvailable, bool headersAvailable)
      : gui::DialogWindow(templateName, nullptr), selection_(selectionAvailable), headers_(headersAvailable) {
    copy_.copyOptionsFrom(platform::printSetup());
    copy_.printerName = platform::printSetup().printerName;
    copy_.printerPort = platform::printSetup().printerPort;
    copy_.printerDriver = platform::printSetup().printerDriver;
    // Has to follow copyOptionsFrom, which would otherwise overwrite the redirection taken from
    // the OUTPUT command's settings.
    readRedirection(copy_.options);
    // Headers start switched off each time the dialog opens, whatever the last run used.
    copy_.options.includeHeaders = 0;
  }

  const platform::PrintOptions& options() const { return copy_.options; }

 protected:
  void onInitialise() override {
    platform::PrintOptions& o = copy_.options;
    // What was in force on opening: the redirection kind, or -1 for the printer. acceptFile
    // compares against this and the names below to tell a redirection that merely continues from a
    // new one.
    initialTarget_ = o.toRedirect != 0 ? o.redirectKind : -1;
    initialRtf_ = o.rtfFileName;
    initialText_ = o.textFileName;
    initialCsv_ = o.csvFileName;
    if (o.toPrinter == 0 && o.toRedirect == 0) o.toPrinter = 1;
    // The row numbers of these lists are the stored option values, so rows may not be reordered.
    // For redirection 0 is RTF, 1 text, 2 frozen objects, 3 spool and 4 CSV; for graph size 3 is
    // custom and 4 is scale to page.
    fill(po::kRedirectKind, {"RTF file", "Text file (graphs print)", "Frozen objects", "Spool object",
                             "CSV file (graphs print)"});
    fill(po::kGraphOrientation, {"Portrait", "Landscape"});
    fill(po::kTextOrientation, {"Portrait", "Landscape"});
    fill(po::kGraphSize, {"Small - 75%", "Normal - 100%", "Large - 125%", "Custom", "Scale to Page"});
    fill(po::kGraphPosition, {"Top of page", "Center of page", "Bottom of page"});
    fill(po::kTextSize, {"Normal - 100%", "Custom"});
    fill(po::kSpoolSize, {"Normal - 100%", "Custom"});
    fill(po::kSpoolMode, {"Continuous", "Print to fit", "Individual"});
    fill(po::kChildSize, {"Native Dimensions", "Screen Proportional"});
    fill(po::kJustification, {"Left", "Center", "Center graphs only"});
    printers_ = platform::listPrinters(pdfFile());
    std::vector<std::string> lines;
    for (const platform::PrinterEntry& e : printers_) lines.push_back(e.name + " on " + e.port);
    fill(po::kPrinterList, lines);
    for (size_t i = 0; i < printers_.size(); ++i) {
      // Name and port must both match, as one printer name may appear on several ports. If nothing
      // matches, chosen_ stays -1: the list shows no choice, Properties does nothing and OK leaves
      // the stored printer alone.
      if (printers_[i].name == copy_.printerName && printers_[i].port == copy_.printerPort) chosen_ = static_cast<int>(i);
    }
    // Comes after the lists are filled, because choosing a row in an empty combo box has no
    // effect.
    putOptions();
    if (o.toRedirect != 0 && o.redirectKind == 0) removeScaleToPage();
    connectSignals();
    if (o.toPrinter != 0) choosePrinterDestination(); else chooseRedirectDestination();
    check(po::kTransparent, exportTransparentBackground.load() != 0);
    stateRules();
  }

  void onCommand(int32_t id) override {
    switch (id) {
      case po::kProperties:
        properties();
        return;
      case po::kClearFile:
        clearFile();
        return;
      case 1:
        // A failed check has already shown its message, and the dialog stays open with what the
        // user typed.
        if (acceptOptions()) endDialog(1);
        return;
      default:
        gui::DialogWindow::onCommand(id);
    }
  }

 private:
  // Gives null when the id is absent or belongs to another kind of control. The small helpers
  // below accept that, so the callers need no tests of their own.
  QComboBox* combo(int32_t id) const { return qobject_cast<QComboBox*>(item(id)); }
  QAbstractButton* button(int32_t id) const { return qobject_cast<QAbstractButton*>(item(id)); }
  bool checked(int32_t id) const { return button(id) != nullptr && button(id)->isChecked(); }
  void check(int32_t id, bool on) {
    if (QAbstractButton* b = button(id)) b->setChecked(on);
  }
  int index(int32_t id) const { return combo(id) != nullptr ? combo(id)->currentIndex() : -1; }
  void setIndex(int32_t id, int i) {
    if (QComboBox* c = combo(id)) c->setCurrentIndex(i);
  }
  // Clears the list first, so filling it again replaces the rows instead of doubling them.
  void fill(int32_t id, const std::vector<std::string>& rows) {
    QComboBox* c = combo(id);
    if (c == nullptr) return;
    c->clear();
    for (const std::string& r : rows) c->addItem(QString::fromStdString(r));
  }
  void enable(std::initializer_list<int32_t> ids, bool on) {
    for (int32_t id : ids) enableItem(id, on);
  }
  static std::string pdfFile() {
    std::string file = storedPrintSettings().read("Print File");
    return file == "none" ? std::string() : file;
  }

  // The redirection the OUTPUT command keeps is the dialog's too.
  static void readRedirection(platform::PrintOptions& o) {
    // One flag decides both fields, so exactly one of printer and redirect is set afterwards.
    const PrintSettings& p = printSettings();
    o.toPrinter = p.toPrinter ? 1 : 0;
    o.toRedirect = p.toPrinter ? 0 : 1;
    o.redirectKind = p.destination;
    o.rtfFileName = p.rtfFile;
    o.textFileName = p.textFile;
    o.csvFileName = p.csvFile;
    // An empty name means the OUTPUT settings have none; the one from the print setup is then kept
    // as the suggestion.
    if (!p.spoolName.empty()) o.spoolName = p.spoolName;
    if (!p.freezeName.empty()) o.baseObjectName = p.freezeName;
    o.redirectionLabel = outputRedirection().indicatorText;
  }
  static void writeRedirection(const platform::PrintOptions& o) {
    PrintSettings& p = printSettings();
    p.toPrinter = o.toPrinter != 0;
    p.destination = o.redirectKind;
    p.rtfFile = o.rtfFileName;
    p.textFile = o.textFileName;
    p.csvFile = o.csvFileName;
    p.spoolName = o.spoolName;
    p.freezeName = o.baseObjectName;
    // Besides the settings, the live redirection is updated, so the choice applies from the next
    // output on. Accepting the dialog also clears the off state, and choosing the printer empties
    // the indicator text.
    OutputRedirection& r = outputRedirection();
    r.active = o.toRedirect != 0;
    r.off = false;
    r.targetKind = o.redirectKind;
    r.indicatorText = o.toRedirect != 0 ? o.redirectionLabel : std::string();
  }

  std::string nameOfKind(const platform::PrintOptions& o, int kind) const {
    switch (kind) {
      case 0: return o.rtfFileName;
      case 1: return o.textFileName;
      case 2: return o.baseObjectName;
      case 3: return o.spoolName;
      default: return o.csvFileName;
    }
  }

  void putOptions() {
    const platform::PrintOptions& o = copy_.options;
    check(po::kToPrinter, o.toPrinter != 0);
    check(po::kToRedirect, o.toRedirect != 0);
    setIndex(po::kPrinterList, chosen_);
    setIndex(po::kRedirectKind, o.redirectKind);
    setItemText(po::kName, nameOfKind(o, o.redirectKind));
    setIndex(po::kGraphOrientation, o.graphOrientation);
    setIndex(po::kTextOrientation, o.textOrientation);
    setIndex(po::kGraphSize, o.graphSize);
    setItemText(po::kGraphPercent, o.graphPercent);
    setIndex(po::kGraphPosition, o.graphPosition);
    check(po::kColor, o.printInColor != 0);
    setIndex(po::kTextSize, o.textSize);
    setItemText(po::kTextPercent, o.textPercent);
    check(po::kBox, o.boxAroundTables != 0);
    // Two buttons show one value: 0 checks the entire range, 1 the current selection.
    check(po::kEntire, o.printRange == 0);
    check(po::kSelection, o.printRange == 1);
    check(po::kHeaders, o.includeHeaders != 0);
    setIndex(po::kSpoolMode, o.spoolPrintMode);
    check(po::kSpoolApply, o.spoolApplyMode != 0);
    check(po::kTitles, o.spoolIncludeTitles != 0);
    check(po::kComments, o.spoolIncludeComments != 0);
    setIndex(po::kChildSize, o.spoolChildSize);
    setIndex(po::kJustification, o.spoolJustification);
    setIndex(po::kSpoolSize, o.spoolSize);
    setItemText(po::kSpoolPercent, o.spoolPercent);
    // Three digits are enough for the highest percent accepted, 200. The limits themselves are
    // tested in acceptOptions.
    for (const int32_t id : {po::kGraphPercent, po::kTextPercent, po::kSpoolPercent}) {
      if (auto* e = qobject_cast<QLineEdit*>(item(id))) e->setMaxLength(3);
    }
    if (auto* e = qobject_cast<QLineEdit*>(item(po::kName))) e->setMaxLength(static_cast<int>(kMaxPath) - 1);
  }

  // The name edit holds the name of the kind shown; it goes back there.
  void keepName() {
    platform::PrintOptions& o = copy_.options;
    const std::string name = itemText(po::kName);
    switch (shownKind_) {
      case 0: o.rtfFileName = name; break;
      case 1: o.textFileName = name; break;
      case 2: o.baseObjectName = name.substr(0, 17); break;
      case 3: o.spoolName = name; break;
      default: o.csvFileName = name; break;
    }
  }

  void takeOptions() {
    platform::PrintOptions& o = copy_.options;
    keepName();
    o.toPrinter = checked(po::kToPrinter) ? 1 : 0;
    o.toRedirect = checked(po::kToRedirect) ? 1 : 0;
    // A combo box without a choice reports -1, which is not a valid option value; it is stored as
    // row 0. The same holds for the other lists below.
    o.redirectKind = std::max(0, index(po::kRedirectKind));
    o.graphOrientation = std::max(0, index(po::kGraphOrientation));
    o.textOrientation = std::max(0, index(po::kTextOrientation));
    o.graphSize = std::max(0, index(po::kGraphSize));
    o.graphPercent = itemText(po::kGraphPercent);
    o.graphPosition = std::max(0, index(po::kGraphPosition));
    o.printInColor = checked(po::kColor) ? 1 : 0;
    o.textSize = std::max(0, index(po::kTextSize));
    o.textPercent = itemText(po::kTextPercent);
    o.boxAroundTables = checked(po::kBox) ? 1 : 0;
    o.printRange = checked(po::kSelection) ? 1 : 0;
    o.includeHeaders = checked(po::kHeaders) ? 1 : 0;
    o.spoolPrintMode = std::max(0, index(po::kSpoolMode));
    o.spoolApplyMode = checked(po::kSpoolApply) ? 1 : 0;
    o.spoolIncludeTitles = checked(po::kTitles) ? 1 : 0;
    o.spoolIncludeComments = checked(po::kComments) ? 1 : 0;
    o.spoolChildSize = std::max(0, index(po::kChildSize));
    o.spoolJustification = std::max(0, index(po::kJustification));
    o.spoolSize = std::max(0, index(po::kSpoolSize));
    o.spoolPercent = itemText(po::kSpoolPercent);
  }

  // Uses clicked, activated and textEdited, which Qt sends for user actions and not for changes
  // made by code. The handlers can therefore set buttons, rows and texts without calling each
  // other again.
  void connectSignals() {
    if (QAbstractButton* b = button(po::kToPrinter))
      QObject::connect(b, &QAbstractButton::clicked, this, [this] { choosePrinterDestination(); });
    if (QAbstractButton* b = button(po::kToRedirect))
      QObject::connect(b, &QAbstractButton::clicked, this, [this] { chooseRedirectDestination(); });
    if (QComboBox* c = combo(po::kRedirectKind))
      QObject::connect(c, &QComboBox::activated, this, [this](int) { kindChosen(); });
    if (QComboBox* c = combo(po::kPrinterList))
      QObject::connect(c, &QComboBox::activated, this, [this](int i) {
        chosen_ = i;
        // Picking a printer also picks the printer as destination. The wanted button is checked
        // before the other is cleared, since an exclusive group does not let its checked button be
        // cleared first.
        check(po::kToPrinter, true);
        check(po::kToRedirect, false);
        choosePrinterDestination();
      });
    if (auto* e = qobject_cast<QLineEdit*>(item(po::kName)))
      QObject::connect(e, &QLineEdit::textEdited, this, [this] {
        check(po::kToRedirect, true);
        check(po::kToPrinter, false);
      });
    // Choosing a size can turn its percent edit on or off, for example when Custom is picked, so
    // the rules run again after each choice.
    for (const int32_t id : {po::kGraphSize, po::kTextSize, po::kSpoolSize}) {
      if (QComboBox* c = combo(id)) QObject::connect(c, &QComboBox::activated, this, [this](int) { stateRules(); });
    }
    if (QAbstractButton* b = button(po::kEntire))
      QObject::connect(b, &QAbstractButton::clicked, this, [this] { enableItem(po::kHeaders, false); });
    // Headers belong to a selection: the box opens only if the view has both a selection and
    // headers to offer.
    if (QAbstractButton* b = button(po::kSelection))
      QObject::connect(b, &QAbstractButton::clicked, this, [this] { enableItem(po::kHeaders, selection_ && headers_); });
    if (QAbstractButton* b = button(po::kTransparent))
      QObject::connect(b, &QAbstractButton::clicked, this,
                       [this] { exportTransparentBackground.store(checked(po::kTransparent) ? 1 : 0); });
  }

  int scaleToPageRow() const {
    QComboBox* c = combo(po::kGraphSize);
    // Qt::MatchFixedString ignores case, so this finds the row written as "Scale to Page". The
    // result is -1 while the row is removed.
    return c == nullptr ? -1 : c->findText("Scale to page", Qt::MatchFixedString);
  }
  // Adds the row only when it is missing. It goes to the end, after the four fixed rows, so it
  // gets number 4 again and the stored value keeps its meaning.
  void addScaleToPage() {
    if (scaleToPageRow() < 0 && combo(po::kGraphSize) != nullptr) combo(po::kGraphSize)->addItem("Scale to Page");
  }
  void removeScaleToPage() {
    const int row = scaleToPageRow();
    if (row < 0) return;
    // Falls back to Normal - 100% before the row goes; otherwise Qt would pick some other row by
    // itself.
    if (index(po::kGraphSize) == row) setIndex(po::kGraphSize, 1);
    combo(po::kGraphSize)->removeItem(row);
  }

  bool fileKind(int kind) const { return kind == 0 || kind == 1 || kind == 4; }

  // Opens everything that makes sense on a printer and closes the redirection controls. The
  // percent edits are left to stateRules, which must run last and expects the destination buttons
  // to be set already.
  void choosePrinterDestination() {
    enable({po::kPrinterList, po::kProperties, po::kGraphOrientation, po::kTextOrientation, po::kBox,
            po::kGraphPosition, po::kSpoolMode, po::kSpoolApply, po::kChildSize, po::kJustification, po::kSpoolSize,
            po::kTitles, po::kComments, po::kLabelsLabel},
           true);
    addScaleToPage();
    enable({po::kRedirectKind, po::kNameLabel, po::kName, po::kClearFile}, false);
    enableItem(po::kSelection, selection_);
    enableItem(po::kHeaders, selection_ && headers_);
    stateRules();
  }

  void chooseRedirectDestination() {
    const int kind = std::max(0, index(po::kRedirectKind));
    enable({po::kRedirectKind, po::kNameLabel, po::kName}, true);
    // Only RTF, text and CSV write to a file, so only they have something to clear.
    enableItem(po::kClearFile, fileKind(kind));
    enable({po::kGraphOrientation, po::kTextOrientation, po::kBox, po::kGraphPosition, po::kSpoolMode,
            po::kSpoolApply, po::kChildSize, po::kJustification, po::kSpoolSize, po::kSpoolPercent,
            po::kSpoolPercentLabel, po::kPrinterList, po::kProperties},
           false);
    enable({po::kTitles, po::kComments, po::kLabelsLabel}, kind == 0 || kind == 1);
    // Scale to page does not carry over to a redirection; it becomes Normal - 100%. The second
    // test matters when the row is gone and nothing is chosen, as both numbers are then -1.
    if (index(po::kGraphSize) == scaleToPageRow() && scaleToPageRow() >= 0) setIndex(po::kGraphSize, 1);
    if (kind == 0) removeScaleToPage();
    if (kind == 0 || kind == 1) {
      enableItem(po::kSelection, selection_);
    } else {
      // Frozen objects and spools take the whole table, so the range is moved back to the entire
      // one. Checking that button first is what releases the other.
      enableItem(po::kSelection, false);
      check(po::kEntire, true);
      check(po::kSelection, false);
    }
    showKind(kind);
    stateRules();
  }

  void showKind(int kind) {
    const platform::PrintOptions& o = copy_.options;
    shownKind_ = kind;
    setItemText(po::kName, nameOfKind(o, kind));
    setItemText(po::kNameLabel, kind == 2 ? "Base Object:" : kind == 3 ? "Spool Name:" : "     &Filename:");
  }

  void kindChosen() {
    // Runs before the rest because chooseRedirectDestination ends up in showKind, which replaces
    // the text of the name edit.
    keepName();
    check(po::kToRedirect, true);
    check(po::kToPrinter, false);
    const int kind = std::max(0, index(po::kRedirectKind));
    const bool textKind = fileKind(kind);
    // Brings back the row that choosing RTF took away. Graphs still go to the printer for these
    // two kinds, as their list entries say.
    if (kind == 1 || kind == 4) addScaleToPage();
    // The destination's rules, then the kind's own switches.
    chooseRedirectDestination();
    // These switches have to come after the call above: for CSV that call turns selection, titles
    // and comments off, and the lines here open them again.
    enableItem(po::kSelection, textKind && selection_);
    if (!textKind) {
      check(po::kEntire, true);
      check(po::kSelection, false);
    }
    enable({po::kTitles, po::kComments, po::kLabelsLabel}, textKind);
    enableItem(po::kHeaders, textKind && selection_ && headers_);
  }

  void graphPercentRule() {
    const int size = index(po::kGraphSize);
    const bool custom = size == 3;
    // The test for a negative size keeps "nothing chosen" from matching "row not there", since
    // both are -1.
    const bool page = size >= 0 && size == scaleToPageRow();
    enable({po::kGraphPercent, po::kGraphPercentLabel}, custom || page);
    if (custom) setItemText(po::kGraphPercentLabel, "Percent of graph:");
    if (page) setItemText(po::kGraphPercentLabel, "Percent of page:");
  }

  // Decides which size controls are open, from the destination buttons, the redirection kind and
  // the chosen sizes. It changes no values, so it can be called again at any time after one of
  // those has changed.
  void stateRules() {
    const int kind = std::max(0, index(po::kRedirectKind));
    if (checked(po::kToPrinter)) {
      enable({po::kGraphSize, po::kTextSize}, true);
      graphPercentRule();
      enable({po::kTextPercent, po::kTextPercentLabel}, index(po::kTextSize) == 1);
      enable({po::kSpoolPercent, po::kSpoolPercentLabel}, index(po::kSpoolSize) == 1);
      return;
    }
    enable({po::kSpoolSize, po::kSpoolPercent, po::kSpoolPercentLabel}, false);
    // A file keeps only the graph size open. Frozen objects close all sizes, and a spool, handled
    // last, opens both graph and text size.
    if (fileKind(kind)) {
      enableItem(po::kGraphSize, true);
      enable({po::kTextSize, po::kTextPercent, po::kTextPercentLabel}, false);
      graphPercentRule();
    } else if (kind == 2) {
      enable({po::kGraphSize, po::kTextSize, po::kGraphPercent, po::kGraphPercentLabel, po::kTextPercent,
              po::kTextPercentLabel},
             false);
    } else {
      enable({po::kGraphSize, po::kTextSize}, true);
      enable({po::kTextPercent, po::kTextPercentLabel}, index(po::kTextSize) == 1);
      graphPercentRule();
    }
  }

  void properties() {
    if (chosen_ < 0 || chosen_ >= static_cast<int>(printers_.size())) return;
    const platform::PrinterEntry& printer = printers_[static_cast<size_t>(chosen_)];
    // Filled on the first use only, so changes made in Properties are still there when it is
    // opened again. It starts from the shared device mode, or from a default one when none can be
    // had.
    if (!device_) {
      platform::PrintSetup& global = platform::printSetup();
      if (global.prepareDevice(storedPrintSettings(), false) && global.deviceMode) device_ = global.deviceMode;
      if (!device_) device_ = platform::DeviceMode{};
    }
    // The mode may come from another printer, so the name is set to the chosen one on each call.
    device_->printer = printer.name;
    (void)runPrinterProperties(printer, *device_);
  }

  // Defined further down, because it needs the complete PrinterPropertiesDialog class.
  bool runPrinterProperties(const platform::PrinterEntry& printer, platform::DeviceMode& mode);

  void clearFile() {
    const int kind = std::max(0, index(po::kRedirectKind));
    // Works on the text in the edit as it is now, not on the stored option, so a name just typed
    // is the one cleared.
    std::string name = itemText(po::kName).substr(0, kMaxPath - 1);
    if (name.empty()) {
      (void)ui::messageBox("MSG_ERROR", "Output redirection file has not been specified");
      return;
    }
    if (kind == 0 && !hasExtension(name)) name += ".rtf";
    if (kind == 1 && !hasExtension(name)) name += ".txt";
    // Nothing is asked when the file does not exist. The message appears only if the user agreed
    // and the deletion failed; refusing just leaves the file in place.
    if (fileExists(name) && ui::askYesNo("Are you sure you want to delete file\n" + name) &&
        !deleteFile(name))
      showError(errorcode::kUnableToDeleteFile, {}, name);
    // Shows the completed name: "results" becomes "results.txt" for a text file, even when there
    // was nothing to delete.
    setItemText(po::kName, name);
  }

  // A file of a redirection: its extension added, asked about when it holds
  // something already; false (after the message) when it cannot be used.
  bool acceptFile(std::string& name, const char* extension, int kind, const std::string& initialName) {
    if (name.empty()) {
      showError(kNoFileName);
      return false;
    }
    // name refers to the option itself, so the added extension is kept and also appears in the
    // redirection label.
    if (!hasExtension(name)) name += extension;
    // The question is skipped only if the same file was already the target on opening. If output
    // went to the printer before, initialTarget_ is -1 and an existing file is asked about even
    // under an unchanged name.
    if ((name != initialName || initialTarget_ != kind) && fileExists(name)) {
      const std::string question = "The file\n" + name + " already exists.\nWould you like to remove its current contents?";
      // Answering no is not an error: the file keeps its contents and is accepted.
      if (ui::askYesNo(question) && !deleteFile(name)) {
        showError(errorcode::kUnableToDeleteFile, {}, name);
        return false;
      }
    }
    // Tested after the extension is added: 123 characters plus ".rtf" make 127 and pass, while 124
    // make 128 and are refused.
    if (name.size() >= kMaxPath) {
      showError(errorcode::kMessageText, "Path exceeds maximum string length.");
      return false;
    }
    return true;
  }

  bool acceptOptions() {
    // Reads the controls into copy_ before any test. On a failed check the copy keeps those
    // values, but the shared setup has not been touched.
    takeOptions();
    platform::PrintOptions& o = copy_.options;
    if (o.toRedirect != 0) {
      switch (o.redirectKind) {
        case 0:
          if (!acceptFile(o.rtfFileName, ".rtf", 0, initialRtf_)) return false;
          o.redirectionLabel = "Output(R) = " + fileNameOf(o.rtfFileName);
          break;
        case 1:
          if (!acceptFile(o.textFileName, ".txt", 1, initialText_)) return false;
          o.redirectionLabel = "Output(T) = " + fileNameOf(o.textFileName);
          break;
        case 4:
          if (!acceptFile(o.csvFileName, ".csv", 4, initialCsv_)) return false;
          o.redirectionLabel = "Output(V) = " + fileNameOf(o.csvFileName);
          break;
        case 2:
        case 3: {
          // The name is checked, and shown in the label, in upper case. isValidObjectName returns
          // 0 for a good name; otherwise the error to show is already set.
          const std::string name = asciiUpperCopy(o.redirectKind == 2 ? o.baseObjectName : o.spoolName);
          vstring v;
          v.assignView(name);
          if (isValidObjectName(v, true) != 0) {
            showThreadError();
            return false;
          }
          o.redirectionLabel = (o.redirectKind == 2 ? "Output = " : "Output(S) = ") + name;
          break;
        }
        default:
          break;
      }
    }
    // Text that is not a number counts as 0 and so falls below the lower limit of 10.
    const auto percent = [](const std::string& text) { return std::atoi(text.c_str()); };
    int32_t failed = 0;
    // Scaling to the page has an upper limit of 100 percent, while the other sizes allow 10 to
    // 200. With 150 entered, Custom passes and Scale to Page is refused.
    if (index(po::kGraphSize) >= 0 && index(po::kGraphSize) == scaleToPageRow()) {
      if (percent(o.graphPercent) > 100) failed = kScaleToPageLimit;
    } else if (percent(o.graphPercent) < 10 || percent(o.graphPercent) > 200) {
      failed = kPercentRange;
      failedSubject_ = "The graph percent";
    }
    // Checked even if the group is hidden or disabled. A later failure replaces an earlier one, so
    // with both graph and spool percent wrong only the spool percent is reported.
    if (percent(o.textPercent) < 10 || percent(o.textPercent) > 200) {
      failed = kPercentRange;
      failedSubject_ = "The text/table percent";
    }
    if (percent(o.spoolPercent) < 10 || percent(o.spoolPercent) > 200) {
      failed = kPercentRange;
      failedSubject_ = "The spool percent";
    }
    if (failed != 0) {
      showError(failed, failed == kPercentRange ? failedSubject_ : std::string());
      return false;
    }
    // The box drops "Scale to page" for RTF: its row is the size then.
    if (scaleToPageRow() < 0 && o.graphSize >= 4) o.graphSize = 1;
    platform::PrintSetup& global = platform::printSetup();
    // From here on nothing can fail, and the shared state is changed. All checks belong above this
    // line, so that a refused dialog does not leave half of its options applied.
    global.copyOptionsFrom(copy_);
    writeRedirection(o);
    platform::PrintOptionsStore& settings = storedPrintSettings();
    // The choice goes both to the stored settings and to the shared setup, so it holds now and in
    // the next session. Without a chosen row both keep their printer.
    if (chosen_ >= 0 && chosen_ < static_cast<int>(printers_.size())) {
      const platform::PrinterEntry& e = printers_[static_cast<size_t>(chosen_)];
      settings.write("Printer", e.name);
      settings.write("Driver", e.driver);
      settings.write("Port", e.port);
      global.printerName = e.name;
      global.printerDriver = e.driver;
      global.printerPort = e.port;
    }
    if (device_ && global.deviceMode) global.deviceMode = device_;
    // Stores the shared setup, not the copy, and therefore has to follow all the changes to it
    // above.
    global.storeOptions(settings);
    applySpoolPrintOptions(global.options);
    return true;
  }

  bool selection_;
  bool headers_;
  // The options being edited. acceptOptions passes them on to the shared setup.
  platform::PrintSetup copy_;
  std::vector<platform::PrinterEntry> printers_;
  // Empty until Properties is opened for the first time; an empty value leaves the shared device
  // mode as it is.
  std::optional<platform::DeviceMode> device_;
  // Index into printers_ and equally the row in the printer list, or -1 for none. The two stay in
  // step because the list is filled from the vector in order.
  int chosen_ = -1;
  int initialTarget_ = -1;
  int shownKind_ = 0;
  std::string initialRtf_;
  std::string initialText_;
  std::string initialCsv_;
  // The words that open the message about a percent out of range, naming the edit at fault.
  std::string failedSubject_;
};

// The printer's own settings: paper, orientation and colour of its jobs.
constexpr int32_t kPaper = 501;
constexpr int32_t kOrientation = 502;
constexpr int32_t kColour = 503;
constexpr ControlTemplate kPropertyControls[] = {
    {-1, ControlKind::Static, "&Paper:", {7, 9, 45, 9}},
    {kPaper, ControlKind::ComboBox, "", {55, 7, 120, 80}},
    {-1, ControlKind::Static, "&Orientation:", {7, 27, 45, 9}},
    {kOrientation, ControlKind::ComboBox, "", {55, 25, 120, 60}},
    {kColour, ControlKind::CheckBox, "Print in &color", {55, 43, 120, 10}},
    {1, ControlKind::DefaultButton, "OK", {70, 60, 50, 14}},
    {2, ControlKind::Button, "Cancel", {125, 60, 50, 14}},
};
constexpr gui::DialogTemplate kPropertyTemplate{"PRINTER_PROPERTIES", "Printer Properties", {182, 81}, "MS Shell Dlg",
                                                8, kPropertyControls};
const gui::DialogTemplateRegistration kPropertyRegistered{kPropertyTemplate};

// Edits the mode it is given in place, with the list position of each paper matching its index in
// papers_. The caller owns the mode and must keep it alive until the dialog has closed.
class PrinterPropertiesDialog final : public gui::DialogWindow {
 public:
  PrinterPropertiesDialog(const platform::PrinterEntry& printer, platform::DeviceMode& mode)
      : gui::DialogWindow(kPropertyTemplate.name, nullptr), printer_(printer), mode_(mode) {}

 protected:
  void onInitialise() override {
    setWindowTitle(QString::fromStdString(printer_.name + " Properties"));
    // A printer driven through a queue is asked for its own paper sizes; any other gets a fixed
    // list of three.
    papers_ = printer_.driver == platform::kQueueDriver ? platform::queuePaperSizes(printer_.port)
                                                         : std::vector<std::string>{"Letter", "A4", "Legal"};
    auto* paper = qobject_cast<QComboBox*>(item(kPaper));
    auto* turn = qobject_cast<QComboBox*>(item(kOrientation));
    if (paper == nullptr || turn == nullptr) return;
    for (const std::string& p : papers_) paper->addItem(QString::fromStdString(p));
    const auto at = std::find(papers_.begin(), papers_.end(), mode_.paper);
    // A paper the printer does not list is shown as the first row, and OK then stores that first
    // paper.
    paper->setCurrentIndex(at == papers_.end() ? 0 : static_cast<int>(at - papers_.begin()));
    turn->addItems({"Portrait", "Landscape"});
    turn->setCurrentIndex(mode_.landscape ? 1 : 0);
    if (auto* c = qobject_cast<QAbstractButton*>(item(kColour))) c->setChecked(mode_.color);
  }
  bool exchangeData(bool save) override {
    // Loading is done in onInitialise, where the lists are filled, so only saving is left here.
    if (!save) return true;
    const auto* paper = qobject_cast<QComboBox*>(item(kPaper));
    const auto* turn = qobject_cast<QComboBox*>(item(kOrientation));
    // The index is -1 when a queue reports no papers; the mode then keeps its paper instead of
    // reading past the empty list.
    if (paper != nullptr && paper->currentIndex() >= 0) mode_.paper = papers_[static_cast<size_t>(paper->currentIndex())];
    if (turn != nullptr) mode_.landscape = turn->currentIndex() == 1;
    if (const auto* c = qobject_cast<QAbstractButton*>(item(kColour))) mode_.color = c->isChecked();
    return true;
  }

 private:
  platform::PrinterEntry printer_;
  platform::DeviceMode& mode_;
  std::vector<std::string> papers_;
};

bool PrintOptionsDialog::runPrinterProperties(const platform::PrinterEntry& printer, platform::DeviceMode& mode) {
  // The dialog writes into this local copy, and the caller's mode changes only after the answer 1.
  // Cancel therefore drops all edits. The copy outlives the dialog because the modal run ends
  // before this function returns.
  platform::DeviceMode edited = mode;
  if (gui::runModalDialog(std::make_unique<PrinterPropertiesDialog>(printer, edited)) != 1) return false;
  mode = edited;
  return true;
}

int32_t askFromView(const char* templateName, bool selectionAvailable, bool headersAvailable) {
  return runPrintOptionsDialog(templateName, selectionAvailable, headersAvailable);
}

}  // namespace

int32_t runPrintOptionsDialog(const char* templateName, bool selectionAvailable, bool headersAvailable) {
  // The dialog's constructor reads the shared setup, so it has to be loaded first. A failed load
  // returns -1 without opening anything; otherwise the result is the dialog's answer, where 1
  // means the options were accepted.
  if (!platform::printSetup().load(storedPrintSettings())) return -1;
  auto dialog = std::make_unique<PrintOptionsDialog>(templateName, selectionAvailable, headersAvailable);
  const int32_t answer = gui::runModalDialog(std::move(dialog), true);
  ui::clearStatusText();
  return answer;
}

void installPrintDialogs() {
  (void)kPrintingRegistered;
  (void)kPropertyRegistered;
  // The templates live in a static vector, so their control lists remain valid after registration.
  // runPrintOptionsDialog looks the dialogs up by these names.
  for (OptionsTemplate& t : optionsTemplates()) gui::registerDialogTemplate(t.dialog);
  (void)platform::installPrintProgress(&progress());
  (void)installPrintOptionsAsker(askFromView);
  // Views print on the chosen printer, with its paper and orientation.
  static PrintJobPrinter printer;
  (void)installViewPrinter(&printer);
}

}  // namespace tamrix
