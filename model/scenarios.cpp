#include "model/scenarios.h"

#include <cctype>
#include <string>

#include "objects/object_names.h"
#include "runtime/thread_state.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool sameName(const vstring& a, const vstring& b) { return upper(a.view()) == upper(b.view()); }

}  // namespace

Scenario::Scenario(const vstring& name_, const vstring& suffix_) : name(name_), suffix(suffix_) {}
Scenario::~Scenario() = default;

vstring& Scenario::nameTempString() const {
  vstring& out = nextTempString();
  out.assign(vstring(upper(name.view()).c_str()));
  return out;
}

Scenario* Scenario::copyTo(Scenario* target) const {
  if (target == nullptr) target = new Scenario(name, suffix);
  target->name = name;
  target->suffix = suffix;
  target->overrideList = overrideList;
  target->excludeList = excludeList;
  target->writeProtected = writeProtected;
  target->builtIn = builtIn;
  target->excludeWhereActuals = excludeWhereActuals;
  return target;
}

ScenarioList::ScenarioList(bool withDefaults) {
  if (!withDefaults) return;
  (void)findOrAdd(vstring("Actuals"), vstring(), true);
  Scenario* baseline = findOrAdd(vstring("Baseline"), vstring("_0"), true);
  (void)addNew();
  active = baseline;
  alternate = baseline;
}

ScenarioList::~ScenarioList() = default;

Scenario* ScenarioList::at(int32_t i) const {
  return i >= 0 && i < count() ? items_[static_cast<size_t>(i)].get() : nullptr;
}

int32_t ScenarioList::indexOf(const Scenario* s) const {
  for (int32_t i = 0; i < count(); ++i) {
    if (items_[static_cast<size_t>(i)].get() == s) return i;
  }
  return -1;
}

Scenario* ScenarioList::find(const vstring& name) const {
  for (const auto& s : items_) {
    if (sameName(s->name, name)) return s.get();
  }
  return nullptr;
}

Scenario* ScenarioList::findOrAdd(const vstring& name, const vstring& suffix, bool builtIn) {
  if (Scenario* found = find(name)) return found;
  auto made = std::make_unique<Scenario>(name, suffix);
  made->builtIn = builtIn ? 1 : 0;
  return append(std::move(made));
}

Scenario* ScenarioList::append(std::unique_ptr<Scenario> scenario) {
  items_.push_back(std::move(scenario));
  return items_.back().get();
}

void ScenarioList::remove(Scenario* scenario) {
  if (scenario == nullptr) return;
  Scenario* victim = find(scenario->name);
  const int32_t i = indexOf(victim);
  if (i < 0) return;
  // A role must never point at a destroyed scenario.
  Scenario* fallback = nullptr;
  for (const auto& s : items_) {
    if (s.get() != victim && (fallback == nullptr || sameName(s->name, vstring("Baseline")))) fallback = s.get();
  }
  if (active == victim) active = fallback;
  if (alternate == victim) alternate = fallback;
  items_.erase(items_.begin() + i);
}

void ScenarioList::clear() {
  items_.clear();
  active = nullptr;
  alternate = nullptr;
}

vstring ScenarioList::nextFreeNumber(bool underscore) const {
  for (int32_t n = 1; n <= 999; ++n) {
    const std::string digits = std::to_string(n);
    const std::string named = "SCENARIO " + digits;
    bool used = false;
    for (const auto& s : items_) {
      if (s->suffix.view() == digits || upper(s->name.view()) == named) {
        used = true;
        break;
      }
    }
    if (!used) return vstring(((underscore ? "_" : "") + digits).c_str());
  }
  return vstring(underscore ? "_X" : "X");
}

Scenario* ScenarioList::addNew() {
  const vstring n = nextFreeNumber(false);
  const std::string digits(n.view());
  return findOrAdd(vstring(("Scenario " + digits).c_str()), vstring(("_" + digits).c_str()), false);
}

void ScenarioList::copyTo(ScenarioList& target) const {
  if (&target == this) return;
  target.clear();
  for (const auto& s : items_) (void)target.append(std::unique_ptr<Scenario>(s->copyTo(nullptr)));
  target.active = active != nullptr ? target.find(active->name) : target.at(0);
  target.alternate = alternate != nullptr ? target.find(alternate->name) : target.at(0);
}

bool ScenarioList::isValidSuffix(vstring& suffix, bool addUnderscore) {
  std::string s = upper(suffix.view());
  if (s.empty() || s.front() != '_') {
    if (!addUnderscore) {
      suffix.assign(vstring(s.c_str()));
      return false;
    }
    s.insert(s.begin(), '_');
  }
  suffix.assign(vstring(s.c_str()));
  if (s.size() < 2 || s.size() > 4 || s == "_A") return false;
  const bool hadError = threadErrorPending();
  const bool legal = isValidObjectName(vstring(("A" + s).c_str()), false) == 0;
  if (!hadError) threadErrorClear();
  return legal;
}

vstring scenarioOutputSuffix(int32_t kind, const vstring& activeSuffix, const vstring& alternateSuffix) {
  std::string base;
  if (kind >= 0 && kind <= 5) {
    base = std::string(activeSuffix.view());
  } else if (kind >= 6 && kind <= 11) {
    base = std::string(alternateSuffix.view());
    kind -= 6;
  } else if (kind >= 12 && kind <= 17) {
    if (activeSuffix.isEmpty()) {
      base = "_AC" + std::string(alternateSuffix.view());
    } else if (alternateSuffix.isEmpty()) {
      base = std::string(activeSuffix.view()) + "AC";
    } else {
      base = std::string(activeSuffix.view()) + std::string(alternateSuffix.view());
    }
    kind -= 12;
  } else {
    return vstring();
  }
  if (base.empty()) return vstring();
  static const char* const kAppended[] = {"", "M", "S", "H", "L", ""};
  return vstring((base + kAppended[kind]).c_str());
}

}  // namespace tamrix
