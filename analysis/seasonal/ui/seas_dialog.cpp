/*
 * Describes the seasonal adjustment dialog as two control layouts and answers requests for either
 * with one window class. Static objects register the layouts under their template names, and the
 * install function ties the same two names to a factory for the window. The window moves names and
 * flags between the request's record and the controls, in the direction that the save argument
 * gives. Record values are looked up by control id, so an id has to mean the same setting in both
 * layouts.
 */
#include "analysis/seasonal/ui/seas_dialog.h"

#include <memory>
#include <string>

#include "data/series/seas_dialog_ids.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// The choices a form keeps outside its area: hidden and disabled.
constexpr auto kOff = gui::kDisabled | gui::kHidden;
// For the first radio of a parked run. The group start separates neighbouring runs: in the
// moving-average form the trading-day radios directly follow the holiday radios, and without it
// the two "Never" choices would fall into one group and exclude each other.
constexpr auto kFirstOff = gui::kDisabled | gui::kHidden | gui::kGroupStart;

// Both forms hold every control, so one record fits either; the method pair
// and the options a form does not offer sit disabled beyond its right edge.
constexpr ControlTemplate kMovingAverageControls[] = {
    {-1, ControlKind::GroupBox, "Adjustment method", {7, 7, 176, 40}},
    {seasdlg::kRatio, ControlKind::RadioButton, "&Ratio to moving average - Multiplicative", {14, 19, 164, 10},
     gui::kGroupStart},
    {seasdlg::kDifference, ControlKind::RadioButton, "&Difference from moving average - Additive", {14, 31, 164, 10}},
    {-1, ControlKind::GroupBox, "Series to calculate", {7, 52, 176, 50}},
    {-1, ControlKind::Static, "Adjusted &series:", {14, 66, 62, 8}},
    {seasdlg::kAdjustedName, ControlKind::Edit, "", {80, 64, 96, 12}},
    {-1, ControlKind::Static, "&Factors (optional):", {14, 84, 62, 8}},
    {seasdlg::kFactorName, ControlKind::Edit, "", {80, 82, 96, 12}},
    {1, ControlKind::DefaultButton, "&OK", {192, 7, 50, 14}},
    {2, ControlKind::Button, "&Cancel", {192, 24, 50, 14}},
    {seasdlg::kX11Multiplicative, ControlKind::RadioButton, "Census X11 - &Multiplicative", {300, 7, 110, 10}, kFirstOff},
    {seasdlg::kX11Additive, ControlKind::RadioButton, "Census X11 - &Additive", {300, 19, 110, 10}, kOff},
    {seasdlg::kSlidingSpans, ControlKind::CheckBox, "Sliding Spans", {300, 31, 110, 10}, kOff},
    {seasdlg::kHolidayNever, ControlKind::RadioButton, "Never", {300, 43, 60, 10}, kFirstOff},
    {seasdlg::kHolidayAlways, ControlKind::RadioButton, "Always", {300, 55, 60, 10}, kOff},
    {seasdlg::kHolidayIfSignificant, ControlKind::RadioButton, "If Significant", {300, 67, 60, 10}, kOff},
    {seasdlg::kTradingNever, ControlKind::RadioButton, "Never", {370, 43, 60, 10}, kFirstOff},
    {seasdlg::kTradingAlways, ControlKind::RadioButton, "Always", {370, 55, 60, 10}, kOff},
    {seasdlg::kTradingIfSignificant, ControlKind::RadioButton, "If Significant", {370, 67, 60, 10}, kOff},
};

// The trading-day and holiday radios carry the same three captions but are two groups, so one
// choice of each can hold at once. A new radio belongs directly after the others of its run,
// before the next group start.
constexpr ControlTemplate kX11Controls[] = {
    {-1, ControlKind::GroupBox, "Adjustment method", {7, 7, 176, 40}},
    {seasdlg::kX11Multiplicative, ControlKind::RadioButton, "Census X11 - &Multiplicative", {14, 19, 164, 10},
     gui::kGroupStart},
    {seasdlg::kX11Additive, ControlKind::RadioButton, "Census X11 - &Additive", {14, 31, 164, 10}},
    {-1, ControlKind::GroupBox, "X11 options", {7, 52, 176, 26}},
    {seasdlg::kSlidingSpans, ControlKind::CheckBox, "Sliding Spans", {14, 63, 100, 10}},
    {-1, ControlKind::GroupBox, "X11 monthly options", {7, 82, 176, 58}},
    {-1, ControlKind::Static, "Trading day adjustments:", {14, 94, 80, 8}},
    {seasdlg::kTradingNever, ControlKind::RadioButton, "Never", {14, 104, 76, 10}, gui::kGroupStart},
    {seasdlg::kTradingAlways, ControlKind::RadioButton, "Always", {14, 115, 76, 10}},
    {seasdlg::kTradingIfSignificant, ControlKind::RadioButton, "If Significant", {14, 126, 76, 10}},
    {-1, ControlKind::Static, "Holiday adjustments:", {98, 94, 80, 8}},
    {seasdlg::kHolidayNever, ControlKind::RadioButton, "Never", {98, 104, 76, 10}, gui::kGroupStart},
    {seasdlg::kHolidayAlways, ControlKind::RadioButton, "Always", {98, 115, 76, 10}},
    {seasdlg::kHolidayIfSignificant, ControlKind::RadioButton, "If Significant", {98, 126, 76, 10}},
    {-1, ControlKind::GroupBox, "Series to calculate", {7, 144, 176, 50}},
    {-1, ControlKind::Static, "Adjusted &series:", {14, 158, 62, 8}},
    {seasdlg::kAdjustedName, ControlKind::Edit, "", {80, 156, 96, 12}},
    {-1, ControlKind::Static, "&Factors (optional):", {14, 176, 62, 8}},
    {seasdlg::kFactorName, ControlKind::Edit, "", {80, 174, 96, 12}},
    {1, ControlKind::DefaultButton, "&OK", {192, 7, 50, 14}},
    {2, ControlKind::Button, "&Cancel", {192, 24, 50, 14}},
    {seasdlg::kRatio, ControlKind::RadioButton, "&Ratio to moving average - Multiplicative", {300, 7, 164, 10}, kFirstOff},
    {seasdlg::kDifference, ControlKind::RadioButton, "&Difference from moving average - Additive", {300, 19, 164, 10},
     kOff},
};

// Parked controls start at x = 300 and the form is 249 wide, so they lie outside it even apart
// from their hidden flag. Keep the width below 300 when the layout grows.
constexpr DialogTemplate kMovingAverageForm{seasdlg::kMovingAverageTemplate, "Seasonal Adjustment", {249, 109},
                                            "MS Shell Dlg", 8, kMovingAverageControls};
constexpr DialogTemplate kX11Form{seasdlg::kX11Template, "Seasonal Adjustment", {249, 201}, "MS Shell Dlg", 8,
                                  kX11Controls};
// These objects do their work in their constructors, during static initialisation, and take the
// constexpr forms above as arguments.
const gui::DialogTemplateRegistration kMovingAverageRegistered{kMovingAverageForm};
const gui::DialogTemplateRegistration kX11Registered{kX11Form};

// The record order: the method flags, then the X11 settings.
constexpr int32_t kFlagOrder[] = {seasdlg::kX11Multiplicative, seasdlg::kX11Additive,   seasdlg::kRatio,        seasdlg::kDifference,
                                  seasdlg::kSlidingSpans,      seasdlg::kHolidayNever,  seasdlg::kHolidayAlways, seasdlg::kHolidayIfSignificant,
                                  seasdlg::kTradingNever,      seasdlg::kTradingAlways, seasdlg::kTradingIfSignificant};

// Serves both forms without asking which one is open, which works because each layout contains
// every id that is exchanged below. An id added to kFlagOrder therefore needs a control in both
// layouts.
class SeasDialog final : public gui::RequestDialog {
 public:
  using RequestDialog::RequestDialog;

 protected:
  void onInitialise() override {
    RequestDialog::onInitialise();
    // Holiday and trading-day effects are estimated for months only, so
    // other data keep "Never".
    if (record().number(seasdlg::kFrequency, 0) == seasdlg::kMonthlyFrequency) return;
    // Quarterly data, for example, lose these four radios and keep the two "Never" ones. Only the
    // enabling changes here; which radio is ticked still comes from the record through
    // exchangeData.
    for (int32_t id : {seasdlg::kHolidayAlways, seasdlg::kHolidayIfSignificant, seasdlg::kTradingAlways,
                       seasdlg::kTradingIfSignificant}) {
      enableItem(id, false);
    }
  }

  // Each radio is a flag of its own rather than the index of its group.
  bool exchangeData(bool save) override {
    // The text is read from the record in both directions. When loading it fills the edit and the
    // record stays untouched; when saving, the exchange replaces it with the edit's content before
    // it is written back under the same id.
    for (int32_t id : {seasdlg::kAdjustedName, seasdlg::kFactorName}) {
      std::string text = record().text(id);
      controls().exchangeLimitedText(save, id, text, seasdlg::kNameCapacity);
      if (save) record().setText(id, text);
    }
    for (int32_t id : kFlagOrder) {
      // Any nonzero record value counts as ticked, so a stored 5 is shown as 1 and saved as 1. The
      // parked radios take part as well, so the settings of the other form travel through the
      // dialog with the rest.
      int32_t flag = record().number(id, 0) != 0 ? 1 : 0;
      controls().exchangeCheck(save, id, flag);
      if (save) record().setNumber(id, flag);
    }
    // Nothing is refused at this step: an empty series name passes through to the record like any
    // other text.
    return true;
  }
};

}  // namespace

// The casts have no effect at run time; they merely use the two registration objects. Calling this
// function from start-up code also makes the linker keep this file when it comes from a static
// library, and with it the layout registrations.
void installSeasDialog() {
  (void)kMovingAverageRegistered;
  (void)kX11Registered;
  for (const char* name : {seasdlg::kMovingAverageTemplate, seasdlg::kX11Template}) {
    // The factory captures nothing and builds a new window for each request, handing its ownership
    // to the caller. It needs no template name of its own, since the request is passed on to the
    // dialog.
    gui::registerRequestDialog(name, [](const ui::DialogRequest& request, QWidget* owner) {
      return std::make_unique<SeasDialog>(request, owner);
    });
  }
}

}  // namespace tamrix
