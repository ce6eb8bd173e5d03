/*
 * Answers the model's data members that list its variables, and hands every other member code to
 * RPNModel once the text is up to date. A list request parses the model if needed, picks the
 * scenario its argument names, and sorts the series the compiled equations read into endogenous,
 * exogenous and add-factor names. The requested names go into one string, some with the scenario's
 * suffix. A model that does not parse or an unknown scenario gives empty text.
 */
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "lang/rpn/rpn_equation.h"
#include "model/model.h"
#include "objects/keywords/model_codes.h"
#include "runtime/error_codes.h"
#include "runtime/member_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Trimmed, and without the double quotes that enclose it.
std::string trimmed(std::string_view text) {
  std::string out = trimmedText(text, BlankSet::kSpaceTab);
  // Only one enclosing pair is taken off, and blanks inside it stay. The size test keeps a lone
  // quote as it is, since one character would otherwise count as both ends.
  if (out.size() >= 2 && out.front() == '"' && out.back() == '"') out = out.substr(1, out.size() - 2);
  return out;
}

}  // namespace

void Model::evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments, int32_t code) {
  if (code < modelmember::kVariableList || code > modelmember::kOverrideList) {
    // The text's members read the text the lists state.
    writeTextFromEquations();
    RPNModel::evaluateDataMember(result, word, arguments, code);
    return;
  }
  result.reset();
  if (threadErrorPending()) return;
  if (!ensureParsed()) {
    result.setText(vstring());
    return;
  }
  const std::string asked = trimmed(arguments.view());
  const std::string key = asciiUpperCopy(asked);
  // An empty argument means the first scenario. A null here covers both an unknown name and a
  // keyword whose scenario is not set, so the check below must come before the suffix is read.
  const Scenario* named = key == "@ACTIVE"        ? scenarios.active
                          : key == "@ALTERNATIVE" ? scenarios.alternate
                          : asked.empty()         ? scenarios.at(0)
                                                  : scenarios.find(vstring(asked.c_str()));
  if (named == nullptr) {
    threadErrorSetWithTexts(errorcode::kScenarioNotFound, vstring(asked.c_str()), vstring());
    result.setText(vstring());
    return;
  }
  // The variables in their order: each equation's endogenous variable,
  // then the other series in the order the equations read them.
  std::vector<ModelVariable> deps;
  equations().dependentVariables(deps);
  std::vector<std::string> endogenous;
  for (const ModelVariable& d : deps) {
    if (d.object != nullptr && d.object->name() != nullptr) endogenous.emplace_back(d.object->name());
  }
  std::vector<std::string> exogenous;
  for (int32_t e = 0; e < equations().count(); ++e) {
    const RPNSeriesList& members = equations().at(e)->seriesList();
    for (int32_t k = 0; k < members.count(); ++k) {
      const nobject* o = members.memberAt(k).object;
      if (dynamic_cast<const series*>(o) == nullptr || o->name() == nullptr) continue;
      const std::string n(o->name());
      // A series that some equation determines is not exogenous even where another equation reads
      // it, so the endogenous list has to be complete before this loop starts.
      if (std::find(endogenous.begin(), endogenous.end(), n) != endogenous.end()) continue;
      if (std::any_of(addFactors().begin(), addFactors().end(),
                      [&](const AddFactor& f) { return f.name == n; })) {
        continue;
      }
      if (std::find(exogenous.begin(), exogenous.end(), n) == exogenous.end()) exogenous.push_back(n);
    }
  }
  const std::string alias(named->suffix.view());
  const auto isOverridden = [&](const std::string& n) { return scenarioOverrides(scenarios.active, n); };
  std::string text;
  // Each name is followed by one blank, the last one too: with the suffix "_1", GDP and CONS give
  // "GDP_1 CONS_1 ".
  const auto add = [&](const std::string& n, bool withAlias) { text += n + (withAlias ? alias : "") + " "; };
  if (code == modelmember::kVariableList || code == modelmember::kEndogenousList) {
    for (const std::string& n : endogenous) add(n, true);
  }
  if (code == modelmember::kVariableList || code == modelmember::kExogenousList) {
    for (const std::string& n : exogenous) add(n, isOverridden(n));
  }
  if (code == modelmember::kOverrideList) {
    for (const std::string& n : exogenous) {
      if (isOverridden(n)) add(n, true);
    }
  }
  if (code == modelmember::kAddFactorList) {
    for (const AddFactor& f : addFactors()) add(f.name, isOverridden(f.name));
  }
  result.setText(vstring(text.c_str()));
}

}  // namespace tamrix
