// Fetch, store and delete of a model's series: the variables and the
// series kinds the selection dialog chooses, named by the scenario rules
// and handed to the command processor.

#include <algorithm>
#include <string>
#include <vector>

#include "lang/command/command_processor.h"
#include "model/model.h"
#include "model/model_dialogs.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {

void seedOutputVariables(ModelOutputSpec& spec, const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& n : names) list += (list.empty() ? "" : " ") + asciiUpperCopy(n);
  if (list.size() > static_cast<size_t>(outputdlg::kListChars)) list.resize(static_cast<size_t>(outputdlg::kListChars));
  spec.variableList = list;
  spec.allVariables = list.empty() ? 1 : 0;
  spec.listedVariables = spec.allVariables != 0 ? 0 : 1;
}

std::string Model::selectedSeriesNames(const ModelOutputSpec& spec, const std::vector<OutputVariable>& variables) const {
  std::string out;
  const auto add = [&](const OutputVariable& v, int32_t kind) {
    const vstring name = scenarioSeriesName(vstring(v.name.c_str()), kind, v.kind, v.marks, scenarios);
    if (!name.isEmpty()) out += (out.empty() ? "" : " ") + std::string(name.view());
  };
  for (const OutputVariable& v : variables) {
    if (spec.includeActuals != 0) out += (out.empty() ? "" : " ") + v.name;
    if (v.kind != 0) {
      // An exogenous variable or add factor has series of its own only
      // where a scenario overrides it.
      if (spec.includeActive != 0 && (v.marks & 1) != 0) add(v, 0);
      if (spec.includeAlternate != 0 && (v.marks & 2) != 0) add(v, 6);
      continue;
    }
    const int32_t kind = spec.solutionKind;
    if (kind == 0 || kind == 5) {
      if (spec.includeActive != 0) add(v, 0);
      if (spec.includeAlternate != 0) add(v, 6);
    }
    if (kind == 0) continue;
    const struct {
      int32_t included;
      int32_t base;
    } rows[] = {{spec.includeActive, 0}, {spec.includeAlternate, 6}, {spec.includeDeviations, 12}};
    for (const auto& row : rows) {
      if (row.included == 0) continue;
      add(v, row.base + 1);
      if (kind == 2 || kind == 4 || kind == 5) add(v, row.base + 2);
      if (kind >= 3) {
        add(v, row.base + 3);
        add(v, row.base + 4);
      }
    }
  }
  return out;
}

void Model::seriesSelectionDialog(int32_t action, const std::vector<std::string>& seed) {
  if (threadErrorPending() || !ensureParsed()) return;
  ModelOutputSpec spec;
  spec.activeIndex = std::max(0, scenarios.indexOf(scenarios.active));
  spec.alternateIndex = scenarios.alternate != nullptr ? std::max(1, scenarios.indexOf(scenarios.alternate)) : 1;
  seedOutputVariables(spec, seed);
  std::vector<std::string> names;
  for (int32_t i = 0; i < scenarios.count(); ++i) names.emplace_back(scenarios.at(i)->name.view());
  if (!askModelSeriesSelection(spec, names)) return;
  spec.mode = 2;
  resolveOutputSpec(spec);
  std::vector<OutputVariable> variables;
  if (!collectOutputVariables(spec, variables)) return;
  const std::string list = selectedSeriesNames(spec, variables);
  if (list.empty() || threadErrorPending()) return;
  const char* verb = action == 0 ? "FETCH(?) " : action == 1 ? "STORE " : "D ";
  executeCommandText((verb + list).c_str(), true);
}

}  // namespace tamrix
