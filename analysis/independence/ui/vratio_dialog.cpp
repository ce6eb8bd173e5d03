/*
 * Lays out the variance ratio dialog and keeps its controls consistent while the user edits. Each
 * change of the method, the probabilities or the period choice saves the controls into the
 * dialog's values, builds a VratioOptions from them and asks it which controls take part. A change
 * of method also resets the dependent choices through the options record and loads them back into
 * the controls. The busy_ flag keeps signals raised by such reloads from starting the rules again,
 * so a new handler that reloads controls has to respect it.
 */
#include "analysis/independence/ui/vratio_dialog.h"

#include <QComboBox>
#include <QRadioButton>
#include <memory>

#include "analysis/independence/vratio_options.h"
#include "analysis/independence/vratio_view.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Labels that the enabling rules show, hide or grey with their controls.
constexpr int32_t kProbabilitiesLabel = 6860;
constexpr int32_t kTiesLabel = 7010;
constexpr int32_t kDistributionLabel = 6970;
constexpr int32_t kReplicationsLabel = 6990;
constexpr int32_t kVratioGeneratorLabel = 6875;
constexpr int32_t kVratioSeedLabel = 6877;
constexpr int32_t kOptionalLabel = 6879;
constexpr int32_t kMinLabel = 6920;
constexpr int32_t kMaxLabel = 6940;
constexpr int32_t kStepLabel = 6960;
// Second and third radio of the group that kDataSpec starts. The window code does not address
// them; they need ids just for the template.
constexpr int32_t kExponential = 6811;
constexpr int32_t kInnovations = 6812;

// Labels that the rules hide or grey carry an id, the rest have -1. The grid radio is listed
// directly after the list radio, although the list edit stands between them on screen, which keeps
// the two radios adjacent in their group.
constexpr ControlTemplate kVratioControls[] = {
    {-1, ControlKind::Static, "Output", {7, 9, 40, 8}},
    {vratiodialog::kOutput, ControlKind::ComboBox, "", {50, 7, 110, 60}},
    {-1, ControlKind::GroupBox, "Data specification", {7, 24, 153, 50}},
    {vratiodialog::kDataSpec, ControlKind::RadioButton, "&Random walk", {14, 35, 140, 10}, gui::kGroupStart},
    {kExponential, ControlKind::RadioButton, "Exponential random &walk", {14, 47, 140, 10}},
    {kInnovations, ControlKind::RadioButton, "Random walk &innovations", {14, 59, 140, 10}},
    {-1, ControlKind::GroupBox, "Test specification", {7, 78, 153, 120}},
    {-1, ControlKind::Static, "Compu&te using:", {14, 91, 60, 8}},
    {vratiodialog::kMethod, ControlKind::ComboBox, "", {76, 89, 78, 60}},
    {vratiodialog::kUnbiased, ControlKind::CheckBox, "Use unbiased &variances", {14, 106, 140, 10}},
    {vratiodialog::kRobust, ControlKind::CheckBox, "Use &heteroskedastic robust S.E.", {14, 118, 140, 10}},
    {vratiodialog::kDemean, ControlKind::CheckBox, "De&mean data (allow drift)", {14, 130, 140, 10}},
    {kProbabilitiesLabel, ControlKind::Static, "&Probabilities:", {14, 146, 60, 8}},
    {vratiodialog::kProbabilities, ControlKind::ComboBox, "", {76, 144, 78, 60}},
    {kTiesLabel, ControlKind::Static, "Tie h&andling:", {14, 164, 60, 8}},
    {vratiodialog::kTies, ControlKind::ComboBox, "", {76, 162, 78, 60}},
    {-1, ControlKind::GroupBox, "Test periods", {167, 24, 160, 86}},
    {vratiodialog::kList,
     ControlKind::RadioButton,
     "&User-specified list or vector",
     {174, 35, 140, 10},
     gui::kGroupStart},
    {vratiodialog::kGrid, ControlKind::RadioButton, "E&qual-spaced grid ", {174, 62, 140, 10}},
    {vratiodialog::kListEdit, ControlKind::Edit, "", {184, 47, 136, 12}},
    {kMinLabel, ControlKind::Static, "Mi&n:", {184, 77, 20, 8}},
    {vratiodialog::kGridMin, ControlKind::Edit, "", {184, 88, 36, 12}},
    {kMaxLabel, ControlKind::Static, "Ma&x:", {228, 77, 20, 8}},
    {vratiodialog::kGridMax, ControlKind::Edit, "", {228, 88, 36, 12}},
    {kStepLabel, ControlKind::Static, "&Step:", {272, 77, 20, 8}},
    {vratiodialog::kGridStep, ControlKind::Edit, "", {272, 88, 36, 12}},
    {-1, ControlKind::GroupBox, "Bootstrap", {167, 114, 160, 84}},
    {kDistributionLabel, ControlKind::Static, "&Bootstrap distribution:", {174, 127, 80, 8}},
    {vratiodialog::kDistribution, ControlKind::ComboBox, "", {256, 125, 64, 60}},
    {kReplicationsLabel, ControlKind::Static, "Rep&lications:", {174, 143, 80, 8}},
    {vratiodialog::kReplications, ControlKind::Edit, "", {256, 141, 64, 12}},
    {kVratioGeneratorLabel, ControlKind::Static, "Random &generator:", {174, 159, 80, 8}},
    {vratiodialog::kGenerator, ControlKind::ComboBox, "", {256, 157, 64, 60}},
    {kVratioSeedLabel, ControlKind::Static, "S&eed:", {174, 175, 30, 8}},
    {vratiodialog::kSeed, ControlKind::Edit, "", {206, 173, 48, 12}},
    {kOptionalLabel, ControlKind::Static, "(optional)", {258, 175, 50, 8}},
    {1, ControlKind::DefaultButton, "OK", {110, 206, 50, 14}},
    {2, ControlKind::Button, "Cancel", {167, 206, 50, 14}},
};

constexpr DialogTemplate kVratioTemplate{vratiodialog::kTemplate,   "Variance Ratio Test", {334, 228}, "MS Shell Dlg", 8,
                                         kVratioControls};
const gui::DialogTemplateRegistration kVratioRegistered{kVratioTemplate};

// The enabling rules and the method resets work on the options record, so
// the window only moves values between its controls and the record.
class VratioDialog final : public gui::RequestDialog {
 public:
  // The kind of page is read from the output control's text: an entry with "Fisher" marks a panel
  // page. It is worked out once from the request, since the options built later from the dialog's
  // values are told it separately.
  VratioDialog(const ui::DialogRequest& request, QWidget* owner)
      : RequestDialog(request, owner),
        panel_(request.values.text(vratiodialog::kOutput).find("Fisher") != std::string::npos) {}

 protected:
  // The period list gets 2047 + 1 = 2048, the seed 10 and the remaining edits 255 + 1 = 256.
  int32_t textCapacity(int32_t id) const override {
    if (id == vratiodialog::kListEdit) return static_cast<int32_t>(VratioOptions::kListLimit) + 1;
    if (id == vratiodialog::kSeed) return 10;
    return static_cast<int32_t>(VratioOptions::kTextLimit) + 1;
  }

  // Reloading refills the combos, whose change signals must not act then.
  bool exchangeData(bool save) override {
    if (save) return RequestDialog::exchangeData(true);
    // The earlier state is put back instead of plain false, because methodChanged calls this with
    // busy_ already set and still needs it set afterwards.
    const bool was = busy_;
    busy_ = true;
    const bool done = RequestDialog::exchangeData(false);
    busy_ = was;
    return done;
  }

  void onInitialise() override {
    RequestDialog::onInitialise();
    // The rules read the controls, so they are loaded before the first look.
    (void)exchangeData(false);
    // The signals are connected after the load above, so filling the combos for the first time
    // does not run the handlers.
    if (auto* method = qobject_cast<QComboBox*>(item(vratiodialog::kMethod))) {
      QObject::connect(method, &QComboBox::currentIndexChanged, this,
                       [this](int index) { methodChanged(index); });
    }
    if (auto* probabilities = qobject_cast<QComboBox*>(item(vratiodialog::kProbabilities))) {
      QObject::connect(probabilities, &QComboBox::currentIndexChanged, this, [this](int) { applyRules(); });
    }
    // Switching between the two radios toggles both, so the rules can run twice; each run works
    // out the states afresh.
    for (const int32_t id : {vratiodialog::kList, vratiodialog::kGrid}) {
      if (auto* radio = qobject_cast<QRadioButton*>(item(id))) {
        QObject::connect(radio, &QRadioButton::toggled, this, [this](bool) { applyRules(); });
      }
    }
    applyRules();
  }

 private:
  // Saves the controls first, so the result shows what is on screen. This also brings the stored
  // values up to date, which methodChanged relies on to find the previous method at the next
  // change.
  VratioOptions current() {
    (void)exchangeData(true);
    VratioOptions o;
    o.panel = panel_ ? 1 : 0;
    readVratioDialogValues(o, values());
    return o;
  }

  void methodChanged(int index) {
    // A combo without a selection reports index -1, which is no method.
    if (index < 0 || busy_) return;
    busy_ = true;
    VratioOptions o;
    o.panel = panel_ ? 1 : 0;
    readVratioDialogValues(o, values());  // the record still holds the previous method
    (void)exchangeData(true);
    VratioOptions shown;
    shown.panel = o.panel;
    readVratioDialogValues(shown, values());
    // The saved controls already hold the new method, and changeMethod does nothing when the
    // method is unchanged. Putting the old one back makes the change visible: going from 0 to 1,
    // shown.method returns to 0, and changeMethod(1) then clears the three checks and sets the
    // probabilities to 2.
    shown.method = o.method;
    shown.changeMethod(index);
    writeVratioDialogValues(shown, record());
    (void)exchangeData(false);
    // Cleared before the rules run, as applyRules returns at once while it is set.
    busy_ = false;
    applyRules();
  }

  void applyRules() {
    if (busy_) return;
    const VratioControlStates s = current().controlStates();
    // These are hidden, not greyed, for the rank and sign methods, where changeMethod has fixed
    // their values.
    for (const int32_t id : {vratiodialog::kUnbiased, vratiodialog::kRobust, vratiodialog::kDemean,
                             kProbabilitiesLabel, vratiodialog::kProbabilities}) {
      showItem(id, s.showDataChecks);
    }
    for (const int32_t id : {kTiesLabel, vratiodialog::kTies}) enableItem(id, s.enableTies);
    for (const int32_t id : {kDistributionLabel, vratiodialog::kDistribution})
      enableItem(id, s.enableDistribution);
    for (const int32_t id : {kReplicationsLabel, vratiodialog::kReplications, kVratioGeneratorLabel,
                             vratiodialog::kGenerator, kVratioSeedLabel, vratiodialog::kSeed, kOptionalLabel}) {
      enableItem(id, s.enableBootstrap);
    }
    enableItem(vratiodialog::kListEdit, s.enableList);
    for (const int32_t id : {kMinLabel, vratiodialog::kGridMin, kMaxLabel, vratiodialog::kGridMax, kStepLabel,
                             vratiodialog::kGridStep}) {
      enableItem(id, s.enableGrid);
    }
  }

  bool panel_;
  bool busy_ = false;
};

}  // namespace

void installVratioDialog() {
  (void)kVratioRegistered;
  // Each call of the factory makes a new window and passes its ownership to the caller.
  gui::registerRequestDialog(vratiodialog::kTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<VratioDialog>(request, owner);
  });
}

}  // namespace tamrix
