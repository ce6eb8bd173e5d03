// The Open Series and Select Series dialogs of a model: the series they
// choose, opened in windows or fetched, stored and deleted through the
// command processor.

#include <memory>
#include <string>
#include <vector>

#include "lang/command/command_processor.h"
#include "model/model.h"
#include "model/model_dialogs.h"
#include "model/scenarios.h"
#include "objects/object_view_services.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"

namespace tamrix {

// The result is empty on an error as well as when nothing was chosen, so the caller tells the two
// apart by the pending error.
std::string Model::selectedSeriesNames(ModelOutputSpec& spec) {
  std::vector<OutputVariable> vars;
  if (threadErrorPending() || !collectOutputVariables(spec, vars)) return {};
  std::string names;
  const auto add = [&](const OutputVariable& v, int32_t kind) {
    const vstring name = scenarioSeriesName(vstring(v.name.c_str()), kind, v.kind, v.marks, scenarios);
    // A name that is too long comes back empty with an error pending, and that error makes later
    // calls return empty too. selectSeriesDialog then drops the names gathered so far.
    if (!name.isEmpty()) names += (names.empty() ? "" : " ") + std::string(name.view());
  };
  const bool rows[3] = {spec.includeActive != 0, spec.includeAlternate != 0, spec.includeDeviations != 0};
  const int32_t k = spec.solutionKind;
  for (const OutputVariable& v : vars) {
    if (spec.includeActuals != 0) add(v, 19);
    if (v.kind != 0) {
      // Exogenous variables and add factors have series of a scenario only
      // where it overrides them.
      if ((v.marks & 1) != 0 && rows[0]) add(v, 0);
      if ((v.marks & 2) != 0 && rows[1]) add(v, 6);
      continue;
    }
    if (k == 0 || k == 5) {
      if (rows[0]) add(v, 0);
      if (rows[1]) add(v, 6);
    }
    if (k == 0) continue;
    // Each row covers a block of six kinds, starting at 0, 6 and 12. With solution kind 2 the
    // deviations row asks for 13 and 14, the mean and the standard deviation; solution kind 3 asks
    // for the mean and both bounds, and 4 and 5 for all four.
    for (int32_t r = 0; r < 3; ++r) {
      if (!rows[r]) continue;
      add(v, 6 * r + 1);
      if (k == 2 || k == 4 || k == 5) add(v, 6 * r + 2);
      if (k >= 3) {
        add(v, 6 * r + 3);
        add(v, 6 * r + 4);
      }
    }
  }
  return names;
}

void Model::selectSeriesDialog(int32_t view) {
  if (threadErrorPending() || !ensureParsed()) return;
  // This is a local copy; the stored settings are overwritten only after the user has agreed to
  // the dialog.
  ModelOutputSpec spec = seededDialogSpec(selectDialogSpec_);
  if (!askModelOutput(spec, scenarioNames(), OutputDialogKind::kSelect)) return;
  spec.mode = 2;
  resolveOutputSpec(spec);
  *selectDialogSpec_ = spec;
  const std::string names = selectedSeriesNames(spec);
  if (threadErrorPending() || names.empty()) {
    if (threadErrorPending()) showThreadError();
    return;
  }
  // Any view other than fetch or store falls through to D, the deletion.
  const char* verb = view == modelcommand::kFetchView ? "FETCH(?) " : view == modelcommand::kStoreView ? "STORE " : "D ";
  vstring line((verb + names).c_str());
  theCommandProcessor().dispatch(line, nullptr, true);
}

void Model::openSeriesDialog(const std::vector<std::string>& selected) {
  if (threadErrorPending() || selected.empty() || !ensureParsed()) return;
  ModelOutputSpec spec = seededDialogSpec(openDialogSpec_);
  // The names passed in take the place of whatever variable choice the seeded settings held.
  spec.allVariables = 0;
  spec.listedVariables = 1;
  spec.variableList.clear();
  for (const std::string& name : selected) spec.variableList += (spec.variableList.empty() ? "" : " ") + name;
  if (!askModelOutput(spec, scenarioNames(), OutputDialogKind::kOpen)) return;
  spec.mode = 0;
  resolveOutputSpec(spec);
  *openDialogSpec_ = spec;
  std::unique_ptr<series_list> group = makeOutputGroup(spec);
  if (group == nullptr || threadErrorPending() || group->count() == 0) {
    if (threadErrorPending()) showThreadError();
    return;
  }
  if (group->count() == 1) {
    // One series opens by itself.
    nobject* only = group->memberAt(0);
    if (only != nullptr) (void)objectViewServices().showInNewWindow(*only);
    return;
  }
  // The group is released before it is shown because a window that opens goes on using it; when
  // none opens, it is freed here.
  series_list* shown = group.release();
  if (!objectViewServices().showInNewWindow(*shown)) delete shown;
}

}  // namespace tamrix
