#pragma once
// The scenarios a model solves under. A scenario names the exogenous
// variables and add factors that read override series, the endogenous
// variables excluded from solving, and the suffix that the series it reads
// and writes carry. The list keeps an active scenario (the one solved) and
// an alternate (solved beside it for comparisons); they may be the same.

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/object.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class Model;
class ScenarioList;

// The copy dialog's record: the source and destination positions in the
// list (the destination's position equal to the count means a new one).
// With createSeries the destination's override series are made from the
// source's; the model says which names are its variables.
struct ScenarioCopyTransfer {
  int32_t replace = 1;
  int32_t createSeries = 1;
  int32_t sourceIndex = 1;
  int32_t destinationIndex = 2;
  const ScenarioList* list = nullptr;
  Model* model = nullptr;
};

class Scenario : public object {
 public:
  Scenario(const vstring& name, const vstring& suffix);
  ~Scenario() override;

  // The name upper-cased, so lists find scenarios without regard to case.
  vstring& nameTempString() const override;

  // Copies into target, or into a new scenario when there is none; the
  // caller owns a new one.
  Scenario* copyTo(Scenario* target) const;
  // Takes the source's overrides and excludes into this scenario, replacing
  // or merging (excludes compared by name, their samples travelling with
  // them). Error 1030 for a write-protected destination, 1029 when source
  // and destination are the same; nothing changes then.
  // With createSeries (and a destination that is not built in) each
  // override's series of the destination (created NA when missing) takes
  // the source's values, or the actual series' when the source has none
  // and the name is a model variable, over the page's current sample.
  void mergeFrom(const ScenarioCopyTransfer& transfer);
  // "Apply Selected to Baseline": after the user agrees, each override
  // series of this scenario is copied into the actual series of its name
  // (created NA when missing) over the page's current sample.
  void applyOverridesToActuals();

  vstring name;
  vstring suffix;
  // Blank-separated names, stored upper-cased.
  vstring overrideList;
  // Blank-separated entries: a name, or a name with a parenthesised sample
  // ("..." or @NONE).
  vstring excludeList;
  int32_t writeProtected = 0;
  int32_t builtIn = 0;
  int32_t excludeWhereActuals = 0;
};

class ScenarioList {
 public:
  // With defaults: "Actuals", "Baseline" (_0) and Scenario 1 (_1), active
  // and alternate both "Baseline".
  explicit ScenarioList(bool withDefaults);
  ~ScenarioList();
  ScenarioList(const ScenarioList&) = delete;
  ScenarioList& operator=(const ScenarioList&) = delete;

  int32_t count() const { return static_cast<int32_t>(items_.size()); }
  Scenario* at(int32_t i) const;
  int32_t indexOf(const Scenario* s) const;
  // Case is ignored.
  Scenario* find(const vstring& name) const;
  // The scenario of that name (its suffix unchanged), else a new one at the end.
  Scenario* findOrAdd(const vstring& name, const vstring& suffix, bool builtIn);
  // Takes over a scenario at the end.
  Scenario* append(std::unique_ptr<Scenario> scenario);
  // Deletes the scenario of that name; a role it held passes to the
  // baseline (the first scenario when there is none).
  void remove(Scenario* scenario);
  void clear();
  // The first n from 1 to 999 that no suffix equals and no "Scenario n"
  // uses, as digits ("_" in front when asked); "X" when none is free.
  vstring nextFreeNumber(bool underscore) const;
  // "Scenario n" with the suffix "_n", not built in.
  Scenario* addNew();
  // The new name of a renamed scenario: the text, else the text with 1 to
  // 9, whichever no scenario bears first; empty when all are taken.
  vstring freeNameFor(const vstring& text) const;
  // Replaces target's scenarios with copies of these, roles by name.
  void copyTo(ScenarioList& target) const;

  // A suffix as series names carry it: upper-cased in place, "_" put in
  // front when allowed, 2 to 4 characters, not "_A", and "A" with it a
  // legal object name.
  static bool isValidSuffix(vstring& suffix, bool addUnderscore);

  Scenario* active = nullptr;
  Scenario* alternate = nullptr;

 private:
  std::vector<std::unique_ptr<Scenario>> items_;
};

// The suffix of a variable's series of output kind `kind` (0-5 active, 6-11
// alternate, 12-17 deviations, 19 actuals; +1 mean "M", +2 standard
// deviation "S", +3 upper bound "H", +4 lower bound "L"). Empty for any
// other kind and an empty base.
vstring scenarioOutputSuffix(int32_t kind, const vstring& activeSuffix, const vstring& alternateSuffix);

// The name of a model variable's series of output kind `kind` under the
// list's active and alternate scenarios. An exogenous variable or add
// factor (variableKind 1 or 2) keeps its own name for kind 0 unless the
// active scenario overrides it (marks bit 0) and for kind 6 unless the
// alternate does (bit 1). Error 1623 past 24 characters (empty result).
vstring scenarioSeriesName(const vstring& variable, int32_t kind, int32_t variableKind, int32_t marks,
                           const ScenarioList& list);

}  // namespace tamrix
