/*
 * Keeps the controls of a theoretical distribution in step with the combo that chooses it. A table
 * row for each distribution gives the formula, the symbols, the number of parameters and whether
 * estimation options apply; attach fills the combo and onDistributionChanged applies the row. The
 * panel remembers the last index so that it can tell when a fixed location is being left. It shows
 * controls without regard to the rest of the dialog, so a dialog that hides the whole panel must
 * do so after calling it.
 */
#include "graph/distanalysis/ui/dist_param_panel.h"

#include <QComboBox>
#include <QLabel>
#include <QString>

#include "graph/smoothing/theory_dist_spec.h"
#include "gui/dialogs/modal_window.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

// Rows of kRows, and so also positions in TheoryDistSpecTransfer::kNames, which must keep the same
// order.
constexpr int32_t kWeibull = 8;
constexpr int32_t kGamma = 9;

// Our own renderings of each density and its parameters' symbols.
struct PanelRow {
  const char* formula;
  const char* symbols[3];
  // Counts the leading symbols in use; with 1, the second and third edits and their symbols are
  // hidden.
  int32_t parameters;
  bool estimation;
};
const PanelRow kRows[distpanel::kCount] = {
    {"f(x) = exp(−(x−μ)²/2σ²) / (σ√2π)", {"μ", "σ", ""}, 2, false},
    {"f(x) = exp(−(x−a)/μ) / μ,  x ≥ a", {"a", "μ", ""}, 2, false},
    {"f(x) = e^(−(x−μ)/s) / (s(1+e^(−(x−μ)/s))²)", {"μ", "s", ""}, 2, true},
    {"f(x) = 1/(b−a),  a ≤ x ≤ b", {"a", "b", ""}, 2, false},
    {"f(x) = exp(−z−e^(−z)) / s,  z = (x−m)/s", {"m", "s", ""}, 2, true},
    {"f(x) = exp(z−e^z) / s,  z = (x−m)/s", {"m", "s", ""}, 2, true},
    {"f(x) = x^(η/2−1) e^(−x/2) / (2^(η/2) Γ(η/2))", {"η", "", ""}, 1, true},
    {"f(x) = a kᵃ / x^(a+1),  x ≥ k", {"k", "a", ""}, 2, false},
    {"f(x) = (a/s)((x−m)/s)^(a−1) exp(−((x−m)/s)^a)", {"m", "s", "a"}, 3, true},
    {"f(x) = ((x−m)/s)^(r−1) e^(−(x−m)/s) / (s Γ(r))", {"m", "s", "r"}, 3, true},
    {"f(x) = t density of (x−μ)/σ with η d.f., over σ", {"μ", "σ", "η"}, 3, true},
};

void setPicture(gui::ModalWindow& owner, int32_t id, const char* text) {
  if (auto* label = qobject_cast<QLabel*>(owner.item(id))) label->setText(QString::fromUtf8(text));
}

}  // namespace

void DistParamPanel::attach(int32_t index) {
  if (auto* combo = qobject_cast<QComboBox*>(owner_.item(distpanel::kDistribution))) {
    // Clearing, adding the first name and selecting an index can each emit a change signal, which
    // would run a connected handler on a half-filled combo.
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (const char* name : TheoryDistSpecTransfer::kNames) combo->addItem(name);
    combo->setCurrentIndex(index);
  }
  // Set before the refresh so that the previous index does not count as a fixed location being
  // left, which would blank the first parameter.
  index_ = index;
  onDistributionChanged();
}

void DistParamPanel::onDistributionChanged() {
  // Must be read before index_ takes the combo's new value.
  const bool wasFixed = index_ == kWeibull || index_ == kGamma;
  if (const auto* combo = qobject_cast<const QComboBox*>(owner_.item(distpanel::kDistribution));
      combo != nullptr && combo->currentIndex() >= 0) {
    index_ = combo->currentIndex();
  }
  // Guards the table access; the controls stay as they were.
  if (index_ < 0 || index_ >= distpanel::kCount) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  const PanelRow& row = kRows[index_];
  setPicture(owner_, distpanel::kFormula, row.formula);
  for (int32_t i = 0; i < 3; ++i) {
    setPicture(owner_, distpanel::kSymbols[i], row.symbols[i]);
    owner_.showItem(distpanel::kParameters[i], i < row.parameters);
    owner_.showItem(distpanel::kSymbols[i], i < row.parameters);
  }
  const bool fixed = index_ == kWeibull || index_ == kGamma;
  // Going from 8 to 0 blanks the first edit, so the 0 is not carried over as a value the user
  // entered; going from 9 to 8 keeps "0", and going from 0 to 1 leaves the user's text alone. A
  // repeated call changes nothing more, since index_ is already the new one.
  if (fixed) {
    owner_.setItemText(distpanel::kParameters[0], "0");
  } else if (wasFixed) {
    owner_.setItemText(distpanel::kParameters[0], "");
  }
  owner_.enableItem(distpanel::kParameters[0], !fixed);
  owner_.showItem(distpanel::kEstimationGroup, row.estimation);
  for (int32_t id : distpanel::kEstimationControls) owner_.showItem(id, row.estimation);
}

}  // namespace tamrix
