// @EXPAND in pool lists: one dummy item per distinct combination of the key
// series, the combinations collected across the members (in an estimation
// only where the equation's variables have values).

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "estimation/pool/pool.h"
#include "estimation/pool/pool_handler.h"
#include "estimation/pool/pool_list.h"
#include "objects/page.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_scan.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/expand_dummies.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

using expandkeys::IndexSeries;

constexpr int32_t kMaxDropValues = 20;

bool isDropOption(const std::string& arg) { return asciiUpperCopy(arg.substr(0, 5)) == "@DROP"; }

bool isExpandItem(const std::string& token) { return asciiUpperCopy(token).rfind("@EXPAND(", 0) == 0; }

// The text inside the outer parentheses of an @EXPAND item; error 1063
// when they are missing.
bool innerArguments(const std::string& item, std::string& out) {
  const size_t open = item.find('(');
  const size_t close = item.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) {
    threadErrorSet(kIllegalExpandArguments);
    return false;
  }
  out = item.substr(open + 1, close - open - 1);
  return true;
}

// A number as a drop value may carry "$", a sign and thousands commas.
bool dropNumber(const std::string& text, double& out) {
  std::string digits;
  for (const char ch : text)
    if (ch != '$' && ch != ',') digits += ch;
  if (asciiUpperCopy(digits) == "NA") {
    out = NA;
    return true;
  }
  const char* end = nullptr;
  out = scanCNumber(digits.c_str(), &end);
  return end != digits.c_str() && *end == 0;
}

// One known combination: where it was found.
struct Combination {
  int32_t member = 0;
  int32_t observation = 0;
  bool dropped = false;
};

bool sameKeys(const std::vector<IndexSeries>& a, int32_t ta, const std::vector<IndexSeries>& b, int32_t tb) {
  for (size_t k = 0; k < a.size() && k < b.size(); ++k) {
    if (a[k].texts != nullptr) {
      if (expandkeys::textAt(a[k], ta) != expandkeys::textAt(b[k], tb)) return false;
      continue;
    }
    const double x = a[k].values[static_cast<size_t>(ta)];
    const double y = b[k].values[static_cast<size_t>(tb)];
    if (isNA(x) != isNA(y) || (!isNA(x) && x != y)) return false;
  }
  return true;
}

bool matchesDropValues(const std::vector<IndexSeries>& keys, const std::vector<std::string>& values, int32_t t) {
  for (size_t k = 0; k < keys.size(); ++k) {
    const std::string& v = values[k];
    if (v == "*") continue;
    if (keys[k].texts != nullptr) {
      if (expandkeys::unquoted(v) != expandkeys::textAt(keys[k], t)) return false;
      continue;
    }
    double wanted = NA;
    if (!dropNumber(v, wanted)) return false;
    const double x = keys[k].values[static_cast<size_t>(t)];
    if (isNA(x) != isNA(wanted) || (!isNA(x) && x != wanted)) return false;
  }
  return true;
}

std::string withoutExpandItems(const std::string& text) {
  std::string out;
  for (const std::string& token : poolTokens(text))
    if (!isExpandItem(token)) out += token + " ";
  return out;
}

}  // namespace

bool PoolList::addExpandDummies(const std::string& item, const std::string& sampleText, const PoolList* variables,
                                const PoolList* instruments) {
  if (threadErrorPending()) return false;
  std::string inner;
  if (!innerArguments(item, inner)) return false;
  std::vector<std::string> args = expandkeys::splitArguments(inner);
  if (args.size() > static_cast<size_t>(kMaxExpandArguments)) args.resize(kMaxExpandArguments);
  size_t firstDrop = args.size();
  for (size_t i = 0; i < args.size(); ++i)
    if (isDropOption(args[i])) {
      firstDrop = i;
      break;
    }
  if (firstDrop == 0) {
    threadErrorSet(kIllegalExpandArguments);
    return false;
  }
  std::string sampleTextUsed = sampleText;
  for (size_t i = firstDrop; i < args.size(); ++i)
    if (!args[i].empty() && args[i][0] == '"') {
      sampleTextUsed = expandkeys::unquoted(args[i]);
      args[i].clear();
      break;
    }
  std::string keyText;
  for (size_t i = 0; i < firstDrop; ++i) keyText += args[i] + " ";
  PoolList keys(pool_);
  if (!keys.fill(keyText, false, true)) return false;

  Page* page = currentPage();
  if (page == nullptr) return false;
  sample base(page, -1, nullptr);
  if (!sampleTextUsed.empty()) base.setFromText(vstring(sampleTextUsed.c_str()), 0, false);
  if (threadErrorPending()) return false;
  int32_t lagWindow = 0;
  if (variables != nullptr && !variables->arOrders().empty())
    lagWindow = *std::max_element(variables->arOrders().begin(), variables->arOrders().end());

  // An item without "?" reads the same series for every member.
  const std::vector<std::string> ids = pool_.identifiers();
  std::string first = item;
  if (!ids.empty() && !pool_.substituteId(first, ids.front(), true, true)) return false;
  const int32_t scanned = first == item ? 1 : keys.memberCount();

  std::vector<std::vector<IndexSeries>> memberKeys(static_cast<size_t>(scanned));
  std::vector<Combination> known;
  known.reserve(100);
  for (int32_t m = 0; m < scanned; ++m) {
    if (pumpMessagesAndCheckBreak() != 0) {
      threadErrorClear();
      break;
    }
    std::vector<IndexSeries>& index = memberKeys[static_cast<size_t>(m)];
    index = expandkeys::readIndexSeries(keys.memberGroup(m));
    if (m > 0)
      for (size_t k = 0; k < index.size(); ++k)
        if ((index[k].texts != nullptr) != (memberKeys[0][k].texts != nullptr)) {
          threadErrorSet(errorcode::kInternal);
          return false;
        }
    sample own(base);
    if (variables != nullptr && m < variables->memberCount()) own.adjustForListNAs(variables->memberGroup(m), lagWindow);
    if (instruments != nullptr && m < instruments->memberCount())
      own.adjustForListNAs(instruments->memberGroup(m), 0);
    if (threadErrorPending()) return false;
    if (own.includedCount() <= 0) continue;
    for (const int32_t t : expandkeys::distinctCombinations(own, index)) {
      bool isNew = true;
      for (const Combination& c : known)
        if (sameKeys(memberKeys[static_cast<size_t>(c.member)], c.observation, index, t)) {
          isNew = false;
          break;
        }
      if (isNew) known.push_back({m, t, false});
    }
    if (threadErrorPending()) return false;
  }

  for (size_t i = firstDrop; i < args.size() && !args[i].empty(); ++i) {
    const std::string u = asciiUpperCopy(args[i]);
    if (u == "@DROPFIRST" || u == "@DROPLAST") {
      if (!known.empty()) (u == "@DROPFIRST" ? known.front() : known.back()).dropped = true;
      continue;
    }
    const size_t open = args[i].find('(');
    const size_t close = args[i].rfind(')');
    std::vector<std::string> values;
    if (open != std::string::npos && close != std::string::npos && close > open)
      values = expandkeys::splitArguments(std::string_view(args[i]).substr(open + 1, close - open - 1));
    if (values.size() > static_cast<size_t>(kMaxDropValues)) values.resize(kMaxDropValues);
    const size_t keyCount = memberKeys.empty() ? 0 : memberKeys[0].size();
    bool complete = values.size() >= keyCount;
    for (size_t k = 0; complete && k < keyCount; ++k) complete = !values[k].empty();
    if (!complete) {
      threadErrorSet(kTooFewDropArguments);
      return false;
    }
    for (Combination& c : known)
      if (!c.dropped && matchesDropValues(memberKeys[static_cast<size_t>(c.member)], values, c.observation))
        c.dropped = true;
  }

  for (const Combination& c : known) {
    if (c.dropped) continue;
    const std::vector<IndexSeries>& index = memberKeys[static_cast<size_t>(c.member)];
    std::string expression;
    std::string label;
    for (size_t k = 0; k < index.size() && k < firstDrop; ++k) {
      std::string value;
      if (!expandkeys::valueText(index[k], c.observation, value)) return false;
      if (k > 0) {
        expression += " AND ";
        label += ",";
      }
      expression += args[k] + "=" + value;
      label += args[k] + "=" + expandkeys::shownText(index[k], c.observation);
    }
    if (!addItem(expression, label, false)) return false;
  }
  return !threadErrorPending();
}

bool PoolList::expandItems(const std::string& items) {
  if (threadErrorPending()) return false;
  if (handler_ == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  const std::vector<std::string> expandItemsList = poolTokens(items);
  std::string variablesText = withoutExpandItems(handler_->commonText + " " + handler_->crossText + " " +
                                                 handler_->periodText);
  std::string instrumentsText = withoutExpandItems(handler_->commonInstText + " " + handler_->crossInstText + " " +
                                                   handler_->periodInstText);
  if (trimmedText(instrumentsText, BlankSet::kSpaceTab).size() <= 2) instrumentsText.clear();
  for (const std::string& item : expandItemsList) {
    std::string inner;
    if (!innerArguments(item, inner)) return false;
    for (const std::string& arg : expandkeys::splitArguments(inner)) {
      if (isDropOption(arg)) break;
      variablesText += " " + arg;
    }
  }
  PoolList variables(pool_);
  // AR terms stay orders: the largest is the lag allowance of the scan.
  if (!variables.fill(variablesText, false, false)) return false;
  std::unique_ptr<PoolList> instruments;
  if (!instrumentsText.empty()) {
    instruments = std::make_unique<PoolList>(pool_);
    if (!instruments->fill(instrumentsText, false, true)) return false;
  }
  for (const std::string& item : expandItemsList)
    if (!addExpandDummies(item, pool_.sampleText(), &variables, instruments.get())) return false;
  return true;
}

}  // namespace tamrix
