#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "lang/rpn/rpn_equation.h"
#include "model/model.h"
#include "objects/page.h"
#include "runtime/text/argument_list.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int32_t kNotFound = 182;
constexpr int32_t kNotEndogenous = 1019;
constexpr int32_t kNoAddFactor = 1032;
constexpr int32_t kNoEquationsSpecified = 1033;
constexpr int32_t kIllegalAddFactor = 1016;
constexpr int32_t kBothAddFactorAndVariable = 1004;
constexpr int32_t kMultipleAddFactors = 1020;
constexpr int32_t kUnknownObject = 6;

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == ',')) ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != ',') ++i;
    if (i > start) out.emplace_back(text.substr(start, i - start));
  }
  return out;
}

}  // namespace

bool Model::isAddFactorLine(std::string_view line) {
  return asciiUpperCopy(trimmedText(line, BlankSet::kSpaceTabReturn).substr(0, 4)) == "@ADD";
}

std::string Model::addFactorLine(const AddFactor& factor) {
  const char* argument = factor.type == 2 ? "(V)" : factor.type == 0 ? "(N)" : "";
  return "@ADD" + std::string(argument) + " " + factor.endogenous + "  " + factor.name;
}

void Model::collectVariables(std::vector<std::string>& endogenous, std::vector<std::string>& others) {
  endogenous.clear();
  others.clear();
  std::vector<ModelVariable> deps;
  equations().dependentVariables(deps);
  for (const ModelVariable& d : deps) {
    if (d.object != nullptr && d.object->name() != nullptr) endogenous.emplace_back(asciiUpperCopy(d.object->name()));
  }
  for (int32_t e = 0; e < equations().count(); ++e) {
    const RPNSeriesList& members = equations().at(e)->seriesList();
    for (int32_t k = 0; k < members.count(); ++k) {
      const nobject* o = members.memberAt(k).object;
      if (dynamic_cast<const series*>(o) == nullptr || o->name() == nullptr) continue;
      const std::string n = asciiUpperCopy(o->name());
      if (std::find(endogenous.begin(), endogenous.end(), n) != endogenous.end()) continue;
      if (std::find(others.begin(), others.end(), n) == others.end()) others.push_back(n);
    }
  }
}

bool Model::parseAddFactorLines() {
  addFactors_.clear();
  std::vector<std::string> endogenous;
  std::vector<std::string> others;
  collectVariables(endogenous, others);
  for (const std::string& line : allLines()) {
    if (!isAddFactorLine(line)) continue;
    const std::vector<std::string> w = words(asciiUpperCopy(trimmedText(line, BlankSet::kSpaceTabReturn)));
    if (w.size() < 3) {
      threadErrorSet(kIllegalAddFactor);
      return false;
    }
    AddFactor factor;
    const size_t open = w[0].find('(');
    const char letter = open != std::string::npos && open + 1 < w[0].size() ? w[0][open + 1] : 0;
    factor.type = letter == 'V' ? 2 : letter == 'N' ? 0 : 1;
    factor.endogenous = w[1];
    factor.name = w[2];
    if (std::find(endogenous.begin(), endogenous.end(), factor.endogenous) == endogenous.end()) {
      const bool known = std::find(others.begin(), others.end(), factor.endogenous) != others.end();
      threadErrorSetWithTexts(known ? kNotEndogenous : kUnknownObject, vstring(factor.endogenous.c_str()),
                              vstring());
      return false;
    }
    if (std::find(endogenous.begin(), endogenous.end(), factor.name) != endogenous.end() ||
        std::find(others.begin(), others.end(), factor.name) != others.end()) {
      threadErrorSetWithTexts(kBothAddFactorAndVariable, vstring(factor.name.c_str()), vstring());
      return false;
    }
    for (const AddFactor& f : addFactors_) {
      if (f.endogenous == factor.endogenous) {
        threadErrorSetWithTexts(kMultipleAddFactors, vstring(),
                                vstring(("for " + factor.endogenous).c_str()));
        return false;
      }
    }
    addFactors_.push_back(std::move(factor));
  }
  return true;
}

const Model::AddFactor* Model::addFactorOf(const std::string& endogenous) const {
  for (const AddFactor& f : addFactors_) {
    if (f.endogenous == endogenous) return &f;
  }
  return nullptr;
}

bool Model::selectEquations(const vstring& text, std::vector<std::string>& selected, bool needsAddFactor) {
  selected.clear();
  const std::vector<std::string> w = words(asciiUpperCopy(text.view()));
  if (w.empty()) {
    threadErrorSet(kNoEquationsSpecified);
    return false;
  }
  std::vector<std::string> endogenous;
  std::vector<std::string> others;
  collectVariables(endogenous, others);
  const std::string& first = w[0];
  if (first == "@STOCHASTIC" || first == "@S" || first == "@IDENTITY" || first == "@I" || first == "@ALL" ||
      first == "@A") {
    const bool all = first == "@ALL" || first == "@A";
    const bool identities = first == "@IDENTITY" || first == "@I";
    for (int32_t e = 0; e < equations().count(); ++e) {
      // Identities are not told apart from stochastic equations yet.
      const bool identity = false;
      if (!all && identity != identities) continue;
      if (static_cast<size_t>(e) >= endogenous.size()) break;
      if (needsAddFactor && addFactorOf(endogenous[static_cast<size_t>(e)]) == nullptr) continue;
      selected.push_back(endogenous[static_cast<size_t>(e)]);
    }
    return true;
  }
  for (const std::string& name : w) {
    if (std::find(endogenous.begin(), endogenous.end(), name) == endogenous.end()) {
      const bool known = std::find(others.begin(), others.end(), name) != others.end();
      threadErrorSetWithTexts(known ? kNotEndogenous : kNotFound, vstring(name.c_str()), vstring());
      return false;
    }
    if (needsAddFactor && addFactorOf(name) == nullptr) {
      threadErrorSetWithTexts(kNoAddFactor, vstring(name.c_str()), vstring());
      return false;
    }
    selected.push_back(name);
  }
  return true;
}

void Model::assignAddFactors(const std::vector<std::string>& selected, int32_t mode, bool changeTypes,
                             bool createSeries) {
  if (threadErrorPending()) return;
  std::vector<AddFactor> factors = addFactors_;
  for (const std::string& endogenous : selected) {
    auto it = std::find_if(factors.begin(), factors.end(),
                           [&](const AddFactor& f) { return f.endogenous == endogenous; });
    if (mode == 2) {
      if (it != factors.end()) factors.erase(it);
      continue;
    }
    if (it == factors.end()) {
      factors.push_back(AddFactor{endogenous, endogenous + "_A", mode == 1 ? 2 : 1});
      it = factors.end() - 1;
    } else if (changeTypes) {
      it->type = mode == 1 ? 2 : 1;
    }
    if (createSeries) {
      Page* page = currentPage();
      nobject* found = page != nullptr ? page->findObject(vstring(it->name.c_str()), typecode::kSeries, false)
                                       : nullptr;
      threadErrorClear();
      // A new baseline series is NA throughout, which shifts nothing.
      if (found == nullptr && series::constructNamed(vstring(it->name.c_str()), true, true, 0) == nullptr) return;
    }
  }
  // The text is authoritative: the add-factor lines are rewritten after
  // the other lines.
  std::string kept;
  for (const std::string& line : allLines()) {
    if (!isAddFactorLine(line)) kept += line + "\r\n";
  }
  for (const AddFactor& f : factors) kept += addFactorLine(f) + "\r\n";
  clearText();
  appendBuffer(kept);
  resetParsedState();
}

void Model::addAssignProc(std::span<const vstring> options, const vstring& arguments) {
  if (!ensureParsed()) return;
  std::vector<std::string> selected;
  if (!selectEquations(arguments, selected, false)) return;
  bool remove = false;
  bool variable = false;
  bool change = false;
  for (const vstring& option : options) {
    const std::string word = asciiUpperCopy(trimmedText(option.view(), BlankSet::kSpaceTabReturn));
    remove = remove || word == "N";
    variable = variable || word == "V";
    change = change || word == "C";
  }
  assignAddFactors(selected, remove ? 2 : variable ? 1 : 0, change, true);
}

}  // namespace tamrix
