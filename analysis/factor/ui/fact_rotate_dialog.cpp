/*
 * Lays out and runs the factor rotation dialog over a rotation specification of its own. The
 * constructor fills that specification from the request, the change handlers for type, method and
 * starting values update it at once, and the remaining controls are read into it on a save, which
 * then writes the whole of it to the answer. Which methods are listed depends on the type, so a
 * row of the method combo is translated to a method number through a list rebuilt with it. A
 * loading flag keeps the handlers quiet while code, not the user, changes the combos.
 */
#include "analysis/factor/ui/fact_rotate_dialog.h"

#include <QComboBox>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "analysis/factor/factor_rotation.h"
#include "analysis/factor/rotation_options.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Ids of the labels that are shown, hidden or greyed together with the controls they describe.
constexpr int32_t kParameterLabel = 8004, kParameterVectorLabel = 8021, kPreLabel = 8016, kPreNote = 8019,
                  kTargetLabel = 8006, kStartMatrixLabel = 8015, kStartCountLabel = 8014, kRandomTypeLabel = 8013,
                  kGeneratorLabel = 6875, kSeedLabel = 6870;

// Several controls share a place and take turns: the parameter and target edits at y 52, and the
// start matrix and draw count edits at y 100. The show functions below must leave at most one of
// each pair visible, so a control added to such a row needs a line there too.
constexpr ControlTemplate kFactRotateControls[] = {
    {-1, ControlKind::GroupBox, "Specification", {7, 7, 180, 112}},
    {-1, ControlKind::Static, "Type:", {14, 20, 40, 8}},
    {factrotate::kType, ControlKind::ComboBox, "", {60, 18, 120, 60}},
    {-1, ControlKind::Static, "Method:", {14, 36, 40, 8}},
    {factrotate::kMethod, ControlKind::ComboBox, "", {60, 34, 120, 120}},
    {kParameterLabel, ControlKind::Static, "&Parameter:", {14, 54, 80, 8}},
    {kParameterVectorLabel, ControlKind::Static, "&Parameter vector:", {14, 54, 80, 8}, gui::kHidden},
    {factrotate::kParameter, ControlKind::Edit, "", {100, 52, 80, 12}},
    {kTargetLabel, ControlKind::Static, "&Target matrix:", {14, 54, 80, 8}, gui::kHidden},
    {factrotate::kTarget, ControlKind::Edit, "", {100, 52, 80, 12}, gui::kHidden},
    {kPreLabel, ControlKind::Static, "Pre-&rotation parameter:", {14, 72, 84, 8}, gui::kHidden},
    {factrotate::kPreParameter, ControlKind::Edit, "", {100, 70, 80, 12}, gui::kHidden},
    {kPreNote, ControlKind::Static, "(orthomax pre-rotation)", {100, 84, 80, 8}, gui::kHidden},
    {-1, ControlKind::GroupBox, "Standardization", {7, 122, 180, 28}},
    {-1, ControlKind::Static, "Row weight:", {14, 134, 44, 8}},
    {factrotate::kRowWeight, ControlKind::ComboBox, "", {60, 132, 120, 60}},
    {8022, ControlKind::GroupBox, "Iteration options", {194, 7, 150, 64}},
    {7096, ControlKind::Static, "Con&vergence:", {200, 20, 60, 8}},
    {factrotate::kTolerance, ControlKind::Edit, "", {264, 18, 74, 12}},
    {7094, ControlKind::Static, "Ma&x Iterations:", {200, 36, 60, 8}},
    {factrotate::kMaxIterations, ControlKind::Edit, "", {264, 34, 74, 12}},
    {factrotate::kShowSettings, ControlKind::CheckBox, "&Display settings", {200, 52, 120, 10}},
    {8023, ControlKind::GroupBox, "Initial loadings", {194, 74, 150, 118}},
    {-1, ControlKind::Static, "Starting values:", {200, 86, 60, 8}},
    {factrotate::kStartKind, ControlKind::ComboBox, "", {264, 84, 74, 60}},
    {kStartMatrixLabel, ControlKind::Static, "&Transformation matrix:", {200, 102, 80, 8}, gui::kHidden},
    {factrotate::kStartMatrix, ControlKind::Edit, "", {280, 100, 58, 12}, gui::kHidden},
    {kStartCountLabel, ControlKind::Static, "&Number of draws:", {200, 102, 70, 8}},
    {factrotate::kStartCount, ControlKind::Edit, "", {280, 100, 58, 12}},
    {kRandomTypeLabel, ControlKind::Static, "Random type:", {200, 118, 70, 8}},
    {factrotate::kRandomType, ControlKind::ComboBox, "", {274, 116, 64, 60}},
    {kGeneratorLabel, ControlKind::Static, "Random generator:", {200, 134, 70, 8}},
    {factrotate::kGenerator, ControlKind::ComboBox, "", {274, 132, 64, 80}},
    {kSeedLabel, ControlKind::Static, "S&eed:", {200, 152, 30, 8}},
    {factrotate::kSeed, ControlKind::Edit, "", {234, 150, 60, 12}},
    {factrotate::kClear, ControlKind::Button, "Clear", {298, 150, 40, 12}},
    {1, ControlKind::DefaultButton, "OK", {100, 200, 50, 14}},
    {2, ControlKind::Button, "Cancel", {194, 200, 50, 14}},
};

constexpr DialogTemplate kFactRotateDialogTemplate{kFactRotateTemplate, "Factor Rotation", {352, 222}, "MS Shell Dlg", 8, kFactRotateControls};
const gui::DialogTemplateRegistration kFactRotateRegistered{kFactRotateDialogTemplate};

// Puts the names into one text with a line break between them, the form that fillCombo splits
// again. A name must therefore not contain a line break itself.
std::string joined(std::span<const char* const> names) {
  std::string text;
  for (const char* n : names) text += (text.empty() ? "" : "\n") + std::string(n);
  return text;
}

// The record is a rotation specification of the dialog's own, read from the
// request; the change handlers apply its rules and the answer carries its
// fields back as the engine exchanges them.
class FactRotateDialog final : public gui::RequestDialog {
 public:
  // Two factors and two variables are assumed when the request does not give the counts. The
  // specification is built from the counts and the permission for previous loadings before the
  // other values are read into it.
  FactRotateDialog(const ui::DialogRequest& request, QWidget* owner)
      : RequestDialog(request, owner),
        spec_(request.values.number(factrotate::kFactorCount, 2),
              request.values.number(factrotate::kVariableCount, 2),
              request.values.number(factrotate::kPreviousAllowed, 0) != 0, {}) {
    readRotationDialogValues(spec_, request.values);
  }

 protected:
  // Used in both directions of exchangeData, so a field is read and written under the same limit.
  int32_t textCapacity(int32_t id) const override {
    switch (id) {
      case factrotate::kParameter:
      case factrotate::kPreParameter: return 511;
      case factrotate::kTarget: return 24;
      case factrotate::kStartMatrix: return 25;
      case factrotate::kStartCount: return 255;
      case factrotate::kSeed: return 11;
      default: return 1023;
    }
  }

  void onInitialise() override {
    // Held for the whole set-up; buildMethodList takes a guard of its own inside it, which on
    // leaving puts the flag back to true, not to false.
    Guard guard(loading_);
    buildMethodList();
    fillCombo(factrotate::kType, joined(RotationOptions::kTypeNames), spec_.type);
    fillCombo(factrotate::kRowWeight, joined(RotationOptions::kWeightNames), spec_.rowWeight);
    // The fourth kind of starting values is listed only when the specification allows the previous
    // ones; otherwise the combo has three rows.
    fillCombo(factrotate::kStartKind,
              joined(std::span(RotationOptions::kStartNames).first(spec_.previousAllowed ? 4 : 3)),
              spec_.startKind);
    fillCombo(factrotate::kRandomType, joined(RotationOptions::kTypeNames), spec_.randomType);
    fillCombo(factrotate::kGenerator, joined(RandomSeedOption::kNames), spec_.random.generator);
    // Only these three combos act at once, because other controls depend on them. The rest are
    // read when the dialog saves.
    connectCombo(factrotate::kMethod, [this](int32_t i) { methodChanged(i); });
    connectCombo(factrotate::kType, [this](int32_t i) { typeChanged(i); });
    connectCombo(factrotate::kStartKind, [this](int32_t i) { startChanged(i); });
    if (auto* clear = qobject_cast<QPushButton*>(item(factrotate::kClear)))
      QObject::connect(clear, &QPushButton::clicked, this, [this] { clearSeed(); });
    // The handlers did not run during the filling, so the visible and enabled controls are set
    // here from the record.
    showTypeControls();
    showStartControls();
  }

  // Moves values between the controls and spec_, towards spec_ when save is true. Saving does not
  // read the type, method and start combos, since their handlers have already stored those
  // choices; loading sets all of them.
  bool exchangeData(bool save) override {
    if (save) {
      std::string text;
      for (const int32_t id : {factrotate::kParameter, factrotate::kPreParameter, factrotate::kTarget,
                               factrotate::kTolerance, factrotate::kMaxIterations, factrotate::kStartMatrix,
                               factrotate::kStartCount, factrotate::kSeed}) {
        // Cleared for each field, so that no text is carried over from the one before.
        text.clear();
        controls().exchangeLimitedText(true, id, text, textCapacity(id));
        setFieldText(id, text);
      }
      int32_t check = 0, index = 0;
      controls().exchangeCheck(true, factrotate::kShowSettings, check);
      spec_.iteration.showSettings = check != 0;
      controls().exchangeListIndex(true, factrotate::kRowWeight, index);
      // An index outside the rows, such as -1 for no selection, leaves the stored choice as it
      // was. The same holds for the random type and the generator below.
      if (index >= 0 && index < 3) spec_.rowWeight = index;
      controls().exchangeListIndex(true, factrotate::kRandomType, index);
      if (index >= 0 && index < 2) spec_.randomType = index;
      controls().exchangeListIndex(true, factrotate::kGenerator, index);
      if (index >= 0 && index < 5) spec_.random.generator = index;
      // The answer is rebuilt from the whole specification after the last control is read, so it
      // also holds the choices the handlers stored.
      record() = rotationDialogValues(spec_);
      return true;
    }
    // Setting the combos below emits change signals. Without the guard, a change of the method
    // combo would run methodChanged, which resets the parameters and calls this function again.
    Guard guard(loading_);
    for (const int32_t id :
         {factrotate::kParameter, factrotate::kPreParameter, factrotate::kTarget, factrotate::kTolerance,
          factrotate::kMaxIterations, factrotate::kStartMatrix, factrotate::kStartCount, factrotate::kSeed}) {
      std::string text = fieldText(id);
      controls().exchangeLimitedText(false, id, text, textCapacity(id));
    }
    int32_t check = spec_.iteration.showSettings ? 1 : 0;
    controls().exchangeCheck(false, factrotate::kShowSettings, check);
    int32_t index = spec_.rowWeight;
    controls().exchangeListIndex(false, factrotate::kRowWeight, index);
    index = spec_.randomType;
    controls().exchangeListIndex(false, factrotate::kRandomType, index);
    index = spec_.random.generator;
    controls().exchangeListIndex(false, factrotate::kGenerator, index);
    index = spec_.type;
    controls().exchangeListIndex(false, factrotate::kType, index);
    // The combo holds a row, not a method number, as methods that the type does not offer are left
    // out.
    index = methodPosition();
    controls().exchangeListIndex(false, factrotate::kMethod, index);
    index = spec_.startKind;
    controls().exchangeListIndex(false, factrotate::kStartKind, index);
    return true;
  }

 private:
  // Sets a flag for the length of a scope and then restores its former value. Restoring instead of
  // clearing lets guards nest: an inner one that found true leaves true behind. The flag is held
  // by reference and must outlive the guard.
  struct Guard {
    explicit Guard(bool& flag) : flag_(flag), was_(flag) { flag = true; }
    ~Guard() { flag_ = was_; }
    bool& flag_;
    bool was_;
  };

  // The current text of one edit control's field. The default branch is the seed, so an id added
  // to the lists in exchangeData needs a case here and in setFieldText, or it would share the
  // seed's text.
  std::string fieldText(int32_t id) const {
    switch (id) {
      case factrotate::kParameter: return spec_.parameterText;
      case factrotate::kPreParameter: return spec_.preParameterText;
      case factrotate::kTarget: return spec_.targetName;
      case factrotate::kTolerance: return std::string(spec_.iteration.toleranceText.view());
      case factrotate::kMaxIterations: return std::string(spec_.iteration.maxIterText.view());
      case factrotate::kStartMatrix: return spec_.startMatrixName;
      case factrotate::kStartCount: return spec_.startCountText;
      default: return std::string(spec_.random.seedText.view());
    }
  }

  void setFieldText(int32_t id, const std::string& text) {
    switch (id) {
      case factrotate::kParameter: spec_.parameterText = text; return;
      case factrotate::kPreParameter: spec_.preParameterText = text; return;
      case factrotate::kTarget: spec_.targetName = text; return;
      case factrotate::kTolerance: spec_.iteration.toleranceText = text; return;
      case factrotate::kMaxIterations: spec_.iteration.maxIterText = text; return;
      case factrotate::kStartMatrix: spec_.startMatrixName = text; return;
      case factrotate::kStartCount: spec_.startCountText = text; return;
      default: spec_.random.seedText = text; return;
    }
  }

  // Replaces the rows and selects one. Clearing, adding and selecting can each emit a change
  // signal, so callers hold a guard around it.
  void fillCombo(int32_t id, const std::string& rows, int32_t selected) {
    auto* combo = qobject_cast<QComboBox*>(item(id));
    if (combo == nullptr) return;
    combo->clear();
    combo->addItems(QString::fromLatin1(rows.c_str()).split('\n'));
    combo->setCurrentIndex(selected);
  }

  // The flag is tested when the signal arrives, not when it is connected, so one connection serves
  // for the dialog's life. Passing the dialog as context lets Qt drop the connection when the
  // dialog is destroyed.
  template <typename Handler>
  void connectCombo(int32_t id, Handler handler) {
    auto* combo = qobject_cast<QComboBox*>(item(id));
    if (combo == nullptr) return;
    QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this, handler](int index) {
      if (!loading_) handler(index);
    });
  }

  // The row of the current method, found by counting the offered methods with a lower number. If
  // 0, 2 and 4 are offered and 1 and 3 are not, method 4 is at row 2.
  int32_t methodPosition() const {
    int32_t position = 0;
    for (int32_t i = 0; i < spec_.method; ++i)
      if (spec_.offeredFor(i, spec_.type)) ++position;
    return position;
  }

  // Fills the method combo with what the current type offers and keeps available_ in step, so that
  // entry k is the method number of row k. The two must be rebuilt together.
  void buildMethodList() {
    Guard guard(loading_);
    available_.clear();
    std::string rows;
    for (int32_t i = 0; i < 22; ++i)
      if (spec_.offeredFor(i, spec_.type)) {
        available_.push_back(i);
        rows += (rows.empty() ? "" : "\n") + std::string(RotationOptions::kMethodNames[static_cast<size_t>(i)]);
      }
    // A method that the new type lacks gives way to varimax. This has to come before
    // methodPosition, which takes the current method as one of the rows.
    if (!spec_.offeredFor(spec_.method, spec_.type)) spec_.method = RotationOptions::kVarimax;
    fillCombo(factrotate::kMethod, rows, methodPosition());
    showParameterControls();
  }

  // Shows the inputs that the current method uses. Method 6 uses the same edit as the other
  // methods with parameters, but under the vector label, so one of the two labels shows at a time.
  // Harris-Kaiser and promax add the pre-rotation row.
  void showParameterControls() {
    const int32_t m = spec_.method;
    const bool withParameters = RotationOptions::parameterCountOf(m) > 0;
    showItem(kParameterVectorLabel, m == 6);
    showItem(kParameterLabel, withParameters && m != 6);
    showItem(factrotate::kParameter, withParameters);
    showItem(kTargetLabel, m == RotationOptions::kTarget);
    showItem(factrotate::kTarget, m == RotationOptions::kTarget);
    const bool pre = m == RotationOptions::kHarrisKaiser || m == RotationOptions::kPromax;
    showItem(kPreLabel, pre);
    showItem(factrotate::kPreParameter, pre);
    showItem(kPreNote, pre);
  }

  // Two conditions meet in this row: the start kind decides whether it is visible, the rotation
  // type whether it can be used. With start kind 1 and type 0 it shows but is greyed.
  void showTypeControls() {
    const bool random = spec_.startKind == 1;
    enableItem(kRandomTypeLabel, spec_.type == 1);
    enableItem(factrotate::kRandomType, spec_.type == 1);
    showItem(kRandomTypeLabel, random);
    showItem(factrotate::kRandomType, random);
  }

  // Start kind 1 shows the draw count, generator and seed, and kind 2 the matrix name; the other
  // kinds show neither. The random type depends on the start kind as well, hence the call in
  // between.
  void showStartControls() {
    const bool random = spec_.startKind == 1;
    for (const int32_t id : {kStartCountLabel, factrotate::kStartCount, kGeneratorLabel,
                             factrotate::kGenerator, kSeedLabel, factrotate::kSeed, factrotate::kClear})
      showItem(id, random);
    showTypeControls();
    showItem(kStartMatrixLabel, spec_.startKind == 2);
    showItem(factrotate::kStartMatrix, spec_.startKind == 2);
  }

  void methodChanged(int32_t position) {
    // No selection comes as -1 and has no entry in available_.
    if (position < 0 || position >= static_cast<int32_t>(available_.size())) return;
    spec_.method = available_[static_cast<size_t>(position)];
    showParameterControls();
    // The parameters are reset only after the new method is stored; the reload then brings the
    // reset texts into the edits.
    spec_.resetParameters();
    // Every control is reloaded from the record, as the dialog always did.
    (void)exchangeData(false);
  }

  // The method list is rebuilt because each type offers its own set, and the random type row is
  // then enabled or greyed. An index other than 1 counts as type 0.
  void typeChanged(int32_t index) {
    spec_.type = index == 1 ? 1 : 0;
    buildMethodList();
    showTypeControls();
  }

  void startChanged(int32_t index) {
    if (index < 0) return;
    spec_.startKind = index;
    showStartControls();
  }

  // The controls are saved first, so that texts typed so far survive the reload and only the seed
  // becomes empty.
  void clearSeed() {
    (void)exchangeData(true);
    spec_.random.seedText = "";
    (void)exchangeData(false);
  }

  // The dialog's working copy; the answer record is written from it only when exchangeData saves.
  RotationOptions spec_;
  // Method number for each row of the method combo, in row order.
  std::vector<int32_t> available_;
  // True while code fills or sets the combos; the connected handlers then do nothing.
  bool loading_ = false;
};

}  // namespace

// The template is registered by the static object's constructor; this call adds the function that
// creates the window for it.
void installFactRotateDialog() {
  (void)kFactRotateRegistered;
  gui::registerRequestDialog(kFactRotateTemplate, [](const ui::DialogRequest& request, QWidget* owner) {
    return std::make_unique<FactRotateDialog>(request, owner);
  });
}

}  // namespace tamrix
