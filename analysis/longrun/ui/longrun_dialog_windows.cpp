/*
 * Runs the HAC options, long-run covariance and whitening dialogs through one window class, which
 * works on a lag record and, except for whitening, a kernel record. The constant tables lay out
 * the controls, static objects register the templates, and installLongRunDialogs ties template
 * names to the class with a Kind. On a change, refresh takes the controls into the request's
 * values and from there into the records, settles what a new kernel allows, writes the records
 * back the same way, and then shows, hides or enables controls. The busy_ flag keeps those writes
 * from starting another refresh.
 */
#include "analysis/longrun/ui/longrun_dialog_windows.h"

#include <QAbstractButton>
#include <QComboBox>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "analysis/longrun/hac_panels.h"
#include "analysis/longrun/longrun_dialogs.h"
#include "analysis/longrun/longrun_views.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "platform/ui/qt/qt_text.h"
#include "stats/longrun/hac_settings.h"
#include "stats/longrun/lrcov_options.h"

namespace tamrix {
namespace {

namespace h = hacpanel;
using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// The lag and maximum lag edits share the rectangle {90, 30, 40, 12}, as the bandwidth and
// Newey-West edits share {90, 108, 40, 12}; refresh decides which of them is seen, so a pair has
// to be moved together. OK and Cancel must stay the last two rows, because the embedded template
// is cut from this table by count.
constexpr ControlTemplate kHacControls[] = {
    {h::kWhiteningGroup, ControlKind::GroupBox, "Whitening options", {7, 4, 286, 58}},
    {-1, ControlKind::Static, "&Lag specification:", {14, 16, 70, 8}},
    {h::kLagMethod, ControlKind::ComboBox, "", {90, 14, 110, 80}},
    {h::kLagLabel, ControlKind::Static, "Number of la&gs:", {14, 32, 70, 8}},
    {h::kLagText, ControlKind::Edit, "", {90, 30, 40, 12}},
    {h::kMaxLagText, ControlKind::Edit, "", {90, 30, 40, 12}, gui::kHidden},
    {h::kLagHint, ControlKind::Static, "(Use * to indicate obs-based max lag)", {14, 46, 200, 8}},
    {-1, ControlKind::GroupBox, "Kernel options", {7, 66, 286, 96}},
    {-1, ControlKind::Static, "&Kernel:", {14, 78, 70, 8}},
    {h::kKernel, ControlKind::ComboBox, "", {90, 76, 130, 120}},
    {h::kMethodLabel, ControlKind::Static, "&Bandwidth method:", {14, 94, 70, 8}},
    {h::kMethod, ControlKind::ComboBox, "", {90, 92, 130, 80}},
    {h::kBandwidthLabel, ControlKind::Static, "Bandwidth &value:", {14, 110, 70, 8}},
    {h::kBandwidth, ControlKind::Edit, "", {90, 108, 40, 12}},
    {h::kNeweyWestLabel, ControlKind::Static, "La&g selection parameter:", {14, 107, 74, 16}, gui::kHidden},
    {h::kNeweyWestLag, ControlKind::Edit, "", {90, 108, 40, 12}, gui::kHidden},
    {h::kNeweyWestHint, ControlKind::Static, "(Use * to indicate obs-based selection)", {14, 124, 200, 8}, gui::kHidden},
    {h::kInteger, ControlKind::CheckBox, "Truncate to integer", {14, 140, 120, 10}},
    {1, ControlKind::DefaultButton, "OK", {180, 168, 50, 14}},
    {2, ControlKind::Button, "Cancel", {238, 168, 50, 14}},
};
constexpr std::span<const ControlTemplate> kHacAll{kHacControls};
constexpr DialogTemplate kHacTemplate{lrdialog::kHacTemplate, "HAC Options", {300, 188}, "MS Shell Dlg", 8, kHacAll};
// Leaves out the last two rows, the buttons, and ends at height 164, just below the kernel group,
// whose box reaches 66 + 96 = 162.
constexpr DialogTemplate kHacSubTemplate{
    lrdialog::kHacSubTemplate, "", {300, 164}, "MS Shell Dlg", 8, kHacAll.first(kHacAll.size() - 2)};

// Repeats the ids of the HAC table so that the same refresh code serves both. The lag rows sit 80
// units lower than there, and the rows after the user kernel 96 lower, since that row takes
// another 16.
constexpr ControlTemplate kLongRunControls[] = {
    {-1, ControlKind::GroupBox, "Basic options", {7, 4, 286, 76}},
    {-1, ControlKind::Static, "Win&dow:", {14, 16, 70, 8}},
    {lrdialog::kWindow, ControlKind::ComboBox, "", {90, 14, 110, 80}},
    {h::kConstant, ControlKind::CheckBox, "&Remove means (center data)", {14, 30, 130, 10}},
    {lrdialog::kDfAdjust, ControlKind::CheckBox, "d.&f. Adjustment", {150, 30, 100, 10}},
    {-1, ControlKind::Static, "Row &weights (optional):", {14, 46, 80, 8}},
    {h::kRowWeights, ControlKind::Edit, "", {100, 44, 100, 12}},
    {-1, ControlKind::Static, "Out&put matrix (optional):", {14, 62, 84, 8}},
    {lrdialog::kOutputMatrix, ControlKind::Edit, "", {100, 60, 100, 12}},
    {h::kWhiteningGroup, ControlKind::GroupBox, "Whitening options", {7, 84, 286, 58}},
    {-1, ControlKind::Static, "&Lag specification:", {14, 96, 70, 8}},
    {h::kLagMethod, ControlKind::ComboBox, "", {90, 94, 110, 80}},
    {h::kLagLabel, ControlKind::Static, "Number of la&gs:", {14, 112, 70, 8}},
    {h::kLagText, ControlKind::Edit, "", {90, 110, 40, 12}},
    {h::kMaxLagText, ControlKind::Edit, "", {90, 110, 40, 12}, gui::kHidden},
    {h::kLagHint, ControlKind::Static, "(Use * to indicate obs-based max lag)", {14, 126, 200, 8}},
    {-1, ControlKind::GroupBox, "Kernel options", {7, 146, 286, 112}},
    {-1, ControlKind::Static, "&Kernel:", {14, 158, 70, 8}},
    {h::kKernel, ControlKind::ComboBox, "", {90, 156, 130, 120}},
    {h::kUserKernelLabel, ControlKind::Static, "&User kernel vector:", {14, 174, 70, 8}},
    {h::kUserKernel, ControlKind::Edit, "", {90, 172, 100, 12}},
    {h::kMethodLabel, ControlKind::Static, "&Bandwidth method:", {14, 190, 70, 8}},
    {h::kMethod, ControlKind::ComboBox, "", {90, 188, 130, 80}},
    {h::kBandwidthLabel, ControlKind::Static, "Bandwidth &value:", {14, 206, 70, 8}},
    {h::kBandwidth, ControlKind::Edit, "", {90, 204, 40, 12}},
    {h::kNeweyWestLabel, ControlKind::Static, "La&g selection parameter:", {14, 203, 74, 16}, gui::kHidden},
    {h::kNeweyWestLag, ControlKind::Edit, "", {90, 204, 40, 12}, gui::kHidden},
    {h::kNeweyWestHint, ControlKind::Static, "(Use * to indicate obs-based selection)", {14, 220, 200, 8}, gui::kHidden},
    {h::kInteger, ControlKind::CheckBox, "Truncated to integer", {14, 236, 120, 10}},
    {1, ControlKind::DefaultButton, "OK", {180, 264, 50, 14}},
    {2, ControlKind::Button, "Cancel", {238, 264, 50, 14}},
};
constexpr DialogTemplate kLongRunTemplate{
    lrdialog::kLongRunTemplate, "Long-run Covariance", {300, 284}, "MS Shell Dlg", 8, std::span<const ControlTemplate>{kLongRunControls}};

// The maximum lag edit has its own place beside the lag edit, at x 140 instead of 90, so this
// dialog can disable it where the others hide it. With no kernel controls here, the class skips
// the kernel panel for this table.
constexpr ControlTemplate kWhitenControls[] = {
    {h::kWhiteningGroup, ControlKind::GroupBox, "Whitening regression", {7, 4, 286, 88}},
    {-1, ControlKind::Static, "&Lag specification:", {14, 16, 70, 8}},
    {h::kLagMethod, ControlKind::ComboBox, "", {90, 14, 110, 80}},
    {h::kLagLabel, ControlKind::Static, "Number of la&gs:", {14, 32, 70, 8}},
    {h::kLagText, ControlKind::Edit, "", {90, 30, 40, 12}},
    {h::kMaxLagText, ControlKind::Edit, "", {140, 30, 40, 12}},
    {h::kConstant, ControlKind::CheckBox, "&Include constant", {14, 48, 100, 10}},
    {-1, ControlKind::Static, "Row &weights (optional):", {14, 64, 80, 8}},
    {h::kRowWeights, ControlKind::Edit, "", {100, 62, 100, 12}},
    {-1, ControlKind::Static, "Output &series", {14, 100, 80, 8}},
    {lrdialog::kOutputSeries, ControlKind::Edit, "", {100, 98, 190, 12}},
    {-1, ControlKind::Static, "Output coef &matrix (optional)", {14, 113, 84, 16}},
    {lrdialog::kCoefMatrix, ControlKind::Edit, "", {100, 114, 100, 12}},
    {1, ControlKind::DefaultButton, "OK", {180, 136, 50, 14}},
    {2, ControlKind::Button, "Cancel", {238, 136, 50, 14}},
};
constexpr DialogTemplate kWhitenTemplate{
    lrdialog::kWhitenTemplate, "Make Whiten", {300, 156}, "MS Shell Dlg", 8, std::span<const ControlTemplate>{kWhitenControls}};

// Each constructor runs during static initialisation. The template it is given spans a control
// table with static storage, so the span stays valid for the whole run.
const gui::DialogTemplateRegistration kRegisteredHac{kHacTemplate};
const gui::DialogTemplateRegistration kRegisteredHacSub{kHacSubTemplate};
const gui::DialogTemplateRegistration kRegisteredLongRun{kLongRunTemplate};
const gui::DialogTemplateRegistration kRegisteredWhiten{kWhitenTemplate};

// kHac uses the lag and kernel panels, kLongRun adds the window list and the d.f. box, and kWhiten
// has the lag panel alone.
enum class Kind { kHac, kLongRun, kWhiten };

void fillLongrunCombo(QComboBox* combo, const std::vector<std::string>& items) {
  // Clearing and refilling moves the current index, since Qt selects the first item added to an
  // empty list, so callers fill under busy_.
  if (combo == nullptr) return;
  combo->clear();
  for (const std::string& text : items) combo->addItem(ui::qt::toQString(text));
}

// The two panels over records made from the request's modes; every change
// reads the controls back, applies the panels' rules and shows them.
class LongRunDialog final : public gui::RequestDialog {
 public:
  // Only the records are filled here; no control is touched until onInitialise. hac_ is
  // constructed for whitening too, but its values are neither loaded nor written back there.
  LongRunDialog(const ui::DialogRequest& request, QWidget* owner, Kind kind)
      : RequestDialog(request, owner),
        kind_(kind),
        hac_({}, vstring(), request.values.number(lrdialog::kHacMode, 0)) {
    // Set before the lag values are read, and used again in onInitialise to choose the entries of
    // the lag list.
    lrcov_.mode = request.values.number(lrdialog::kLagMode, 0);
    readLagPanelValues(lrcov_, request.values);
    if (kind_ != Kind::kWhiten) readKernelPanelValues(hac_, request.values);
  }

 protected:
  void onInitialise() override {
    RequestDialog::onInitialise();
    busy_ = true;
    fillLongrunCombo(combo(h::kLagMethod), lagMethodEntries(lrcov_.mode));
    if (kind_ != Kind::kWhiten) {
      fillLongrunCombo(combo(h::kKernel), kernelEntries(hac_.mode));
      // The methods offered depend on the record in hac_, so the constructor must have loaded its
      // values by now.
      fillLongrunCombo(combo(h::kMethod), offeredMethodEntries(hac_));
    }
    if (kind_ == Kind::kLongRun) {
      std::vector<std::string> windows;
      // Window codes run from 0 to 4 in list order, so the combo's position is the code itself.
      for (int32_t w = 0; w <= 4; ++w) windows.emplace_back(longRunWindowListText(w));
      fillLongrunCombo(combo(lrdialog::kWindow), windows);
    }
    busy_ = false;
    (void)exchangeData(false);
    // Connected only after the lists and starting values are in place, so setting them does not
    // run refresh. The whitening dialog has no kernel or method combo, hence the null test. Edits
    // are not connected; their text is picked up when a connected control next changes.
    for (const int32_t id : {h::kLagMethod, h::kKernel, h::kMethod}) {
      if (QComboBox* c = combo(id)) QObject::connect(c, &QComboBox::currentIndexChanged, this, [this](int) { refresh(); });
    }
    // The HAC template has no such check box, so the cast can give null.
    if (auto* b = qobject_cast<QAbstractButton*>(item(h::kConstant)))
      QObject::connect(b, &QAbstractButton::toggled, this, [this](bool) { refresh(); });
    // The panel layouts have not been applied so far; this first call does it for the starting
    // values.
    refresh();
  }

 private:
  QComboBox* combo(int32_t id) const { return qobject_cast<QComboBox*>(item(id)); }

  void refresh() {
    // Showing values below can change a combo and fire its signal; without this test the call
    // would enter itself with the update half done.
    if (busy_) return;
    (void)exchangeData(true);
    // Taken before the read, because readKernelPanelValues overwrites the record.
    const int32_t previousKernel = hac_.kernel;
    const int32_t previousMethod = hac_.bandwidthMethod;
    readLagPanelValues(lrcov_, values());
    if (kind_ != Kind::kWhiten) readKernelPanelValues(hac_, values());
    busy_ = true;
    if (kind_ != Kind::kWhiten && hac_.kernel != previousKernel) {
      // The methods the new kernel offers; the method stays when offered.
      // The list's position still counts in the old kernel's list.
      const int32_t method = previousMethod;
      // Position 2 of the old list may be another method in the new one or lie past its end, so
      // the method is carried over by its code. If the new kernel does not offer it, the first
      // offered method is taken.
      fillLongrunCombo(combo(h::kMethod), offeredMethodEntries(hac_));
      hac_.bandwidthMethod = indexOfOfferedMethod(hac_, method) >= 0 ? method : hac_.offeredMethods.data[0];
    }
    // The records are settled by now, so they go to the request's values and then to the controls;
    // this also sets the method combo again after its list was refilled.
    writeLagPanelValues(lrcov_, record());
    if (kind_ != Kind::kWhiten) writeKernelPanelValues(hac_, record());
    (void)exchangeData(false);
    busy_ = false;
    // Hiding suits the templates whose two lag edits share one place; whitening has them side by
    // side and greys out the unused one.
    const LagPanelLayout l = lagPanelLayout(lrcov_.lagMethod, kind_ == Kind::kWhiten ? LagPanelMode::kEnable : LagPanelMode::kHide);
    setItemText(h::kLagLabel, l.labelText);
    showItem(h::kLagLabel, l.labelShown);
    enableItem(h::kLagLabel, l.labelEnabled);
    showItem(h::kLagHint, l.hintShown);
    showItem(h::kLagText, l.lagShown);
    enableItem(h::kLagText, l.lagEnabled);
    showItem(h::kMaxLagText, l.maxLagShown);
    enableItem(h::kMaxLagText, l.maxLagEnabled);
    if (kind_ != Kind::kWhiten) {
      const KernelPanelLayout k = kernelPanelLayout(hac_);
      showItem(h::kUserKernel, k.userKernelShown);
      showItem(h::kUserKernelLabel, k.userKernelShown);
      for (const int32_t id : {h::kMethodLabel, h::kMethod, h::kInteger}) showItem(id, k.bandwidthControlsShown);
      showItem(h::kBandwidth, k.valueShown);
      showItem(h::kBandwidthLabel, k.valueShown);
      for (const int32_t id : {h::kNeweyWestLabel, h::kNeweyWestLag, h::kNeweyWestHint}) showItem(id, k.neweyWestShown);
    }
    // Depends on the lag record just read, which is why the check box for the means is connected
    // to refresh as well.
    if (kind_ == Kind::kLongRun) showItem(lrdialog::kDfAdjust, longRunDfShown(lrcov_));
  }

  Kind kind_;
  LRCovOptions lrcov_;
  HacSettings hac_;
  // True while the class itself fills lists or writes controls. It must be cleared again
  // afterwards, or refresh would ignore the user's later changes.
  bool busy_ = false;
};

}  // namespace

// Call this before a dialog is requested by name. Calling it also makes the linker keep this
// object file when it sits in a static library, so the registration objects above are constructed.
// The embedded form gets a template but no window factory here.
void installLongRunDialogs() {
  (void)kRegisteredHac;
  (void)kRegisteredHacSub;
  (void)kRegisteredLongRun;
  (void)kRegisteredWhiten;
  gui::registerRequestDialog(lrdialog::kHacTemplate, [](const ui::DialogRequest& r, QWidget* owner) {
    return std::make_unique<LongRunDialog>(r, owner, Kind::kHac);
  });
  gui::registerRequestDialog(lrdialog::kLongRunTemplate, [](const ui::DialogRequest& r, QWidget* owner) {
    return std::make_unique<LongRunDialog>(r, owner, Kind::kLongRun);
  });
  gui::registerRequestDialog(lrdialog::kWhitenTemplate, [](const ui::DialogRequest& r, QWidget* owner) {
    return std::make_unique<LongRunDialog>(r, owner, Kind::kWhiten);
  });
}

}  // namespace tamrix
