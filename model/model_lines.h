#pragma once
// The lines of a model as its equation and variables views list them: one
// node per line of the text (an equation or identity, a link with the
// equations of the linked object, a comment, a line in error), each with the
// compiled equations it stands for, and the model variables those equations
// make: endogenous, exogenous and add factors with their equation numbers,
// lags, dependents and override marks. The lists are built from the text;
// while the model is parsed they stand for it and its text is written from
// them. The editing operations change the text's lines.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lang/rpn/rpn_compiler.h"
#include "model/series_proxy.h"
#include "objects/object_list.h"
#include "runtime/missing_value.h"
#include "runtime/object.h"

namespace tamrix {

class Model;
class nobject;
class series;
class ScenarioList;

// One compiled equation of a line, with the standard deviation of its
// innovation in stochastic solves: a linked equation starts from its
// source's estimated standard error, an @INNOV line sets it.
struct ModelEquation {
  std::string endogenous;  // upper-cased
  // The other series the equation reads, with the lag of each use.
  struct Use {
    std::string name;
    int32_t lag = 0;
  };
  std::vector<Use> uses;
  std::string text;
  bool identity = false;
  std::string sourceName;  // the linked object's name; empty when written out
  int32_t sourceType = 6;
  int32_t number = -1;  // 0-based position among the model's equations
  // The add factor its "@ADD" line names: type 0 assigned but unused, 1
  // intercept shift, 2 endogenous variable shift.
  std::string addFactor;
  int32_t addFactorType = 1;
  // The add factor is the linked model's own, stated in that model's text.
  bool addFactorFromLink = false;
  double innovationSD = NA;
  // The standard error of the source's estimate; NA when written out.
  double estimatedSE = NA;

  // "@INNOV" with the name and the standard deviation ("g.15", NA as
  // "NA") when it differs from the estimated standard error (two NA agree),
  // or "IDENTITY" for a linked identity; empty otherwise.
  std::string innovationLine() const;
  // "@ADD", "(V)" or "(N)" by type, the endogenous variable, two blanks and
  // the add factor; empty without one.
  std::string addFactorLine() const;
};

// The standard error of the estimate of a linked object's equation (from
// 0); NA when the object has none.
double linkedStandardError(nobject& source, int32_t equation);
// A standard deviation as INNOV and @INNOV lines write it: a leading "$"
// and thousands commas are accepted; no digits give NA.
double innovationNumber(std::string text);

class ModNode final : public object {
 public:
  static constexpr int32_t kWrittenOut = 6;
  static constexpr int32_t kAddFactorLine = 202;
  static constexpr int32_t kInnovationLine = 204;
  static constexpr int32_t kComment = 205;
  static constexpr int32_t kError = 206;

  std::string text;
  std::string errorText;
  std::string displayText;
  std::string linkName;  // upper-cased; empty unless a link
  int32_t kind = kWrittenOut;
  // The line of the model text the node stands for.
  int32_t lineIndex = -1;
  std::vector<ModelEquation> equations;

  const char* name() const override;
  // The row: the link's name or the quoted start of the line, "Eq" and the
  // number (".." for several), the column codes and the summary; a comment
  // shows its text, a line in error its message and the line.
  void describeForList(ObjectListLine& line) const override;
  // Red for a line in error.
  uint32_t textColour() const override;
  // The endogenous variables, then "  =  F( " and the other series.
  void buildDisplayText();
  // The node's lines of the model text: its line ("@IDENTITY " before a
  // written-out identity), the add-factor lines of its equations (for a
  // linked model only those that model does not state itself) and their
  // @INNOV lines.
  // With reEdit only the add-factor lines.
  void writeText(std::vector<std::string>& out, bool reEdit) const;

 private:
  mutable std::string name_;
};

class QuantileFilter;
class RPNequation;
class sample;

// A model variable: the series the model's equations mention. It owns no
// data; it holds up to twenty workfile series by output kind (the actual
// series, the scenario solutions, the stochastic statistics, working
// copies) and shows one of them at a time.
class ModSeries final : public seriesProxy {
 public:
  static constexpr int32_t kEndogenous = 0;
  static constexpr int32_t kExogenous = 1;
  static constexpr int32_t kAddFactor = 2;
  static constexpr int32_t kUnassigned = 100;
  // The held series by output kind: 0 active level (the working series of
  // a solve), 1-4 active mean, standard deviation, upper and lower bound
  // (1 the base values and 2 the innovation deviation of a shocked
  // exogenous input), 6-10 the same for the alternate, 12-16 for the
  // deviations, 19 the actual series.
  static constexpr int32_t kHeldSlots = 20;
  static constexpr int32_t kActualSlot = 19;
  // A scenario series name longer than this is error 1623.
  static constexpr int32_t kAliasTooLong = 1623;

  ModSeries(Model* owner, std::string variableName);
  ~ModSeries() override;
  const char* name() const override { return variableName_.c_str(); }
  const std::string& variableName() const { return variableName_; }

  Model* model = nullptr;
  int32_t kind = kUnassigned;
  // The number of the equation that determines it (endogenous variables and
  // add factors); -1 without one.
  int32_t equation = -1;
  int32_t minLag = 0;
  int32_t maxLead = 0;
  // The endogenous variables whose equations use it.
  std::vector<std::string> dependents;
  // Bit 0 overridden in the active scenario, bit 1 in the alternate.
  int32_t overrideMarks = 0;
  bool tracked = false;
  // The bounds estimators of the active, alternate and deviation rows of a
  // stochastic solve.
  std::unique_ptr<QuantileFilter> boundFilters[3];
  // An exogenous variable's innovation: a number or a series name, from
  // its @INNOV line.
  std::string innovationText;
  // The page series' description (or display name) label.
  std::string label;

  // Back to a new variable: unassigned, no equation, lags, marks,
  // dependents, filters or held series, detached.
  void reset();
  // The series held in the slot; null when none, or when a page series it
  // held has left the page since.
  series* held(int32_t slot);
  // Shows the held series of the slot (detached when there is none).
  void selectHeld(int32_t slot);
  // The slot holds the series (a page series, which the page keeps); the
  // old one is released.
  void setHeld(int32_t slot, series* held);
  void releaseHeld(int32_t slot);
  void releaseAll();
  // After a solve: the working series go and the variable is detached; the
  // page series stay held.
  void endSolve();
  // The name of the variable's series of the kind under the model's
  // scenarios: an exogenous variable or add factor keeps its own name for
  // kind 0 (6) unless overridden in the active (alternate) scenario, any
  // other is the name with the scenario suffix of the kind. Empty with
  // error 1623 past 24 characters.
  std::string scenarioSeriesName(int32_t slot) const;
  // The same name; with mustExist, empty unless the page holds a numeric
  // series of that name.
  std::string existingSeriesName(int32_t slot, bool mustExist) const;
  // Finds the series of the kind in the page; when missing, makes it with
  // pageCreate or create (NA; nothing when the name is refused), else the
  // slot stays empty. The source's values are copied in over the page's
  // current sample, and (but for the actual series) the series is labelled
  // after the source or the actual series.
  series* bindSeries(int32_t slot, bool pageCreate, bool create, const series* source);
  // An unnamed page-sized series of NA, the source's values when given,
  // held in the slot.
  series* newWorkingSeries(int32_t slot, const series* source);
  // bindSeries without creating; a working series when nothing is found.
  series* bindOrWorkingCopy(int32_t slot, const series* source);
  // Labels the series after the source (the actual series by default) and
  // the scenario of the kind.
  void labelOutputSeries(int32_t slot, series& output, const series* source);
  // 1 (the mean) or 7 for an endogenous variable of a stochastic solve,
  // else 0 or 6.
  int32_t levelKindFor(bool alternate) const;
  bool isTrackedEndogenous() const;
  int32_t equationNumber() const { return equation; }
  bool isOverriddenExogenous() const { return kind != kEndogenous && (overrideMarks & 1) != 0; }
  void addDependent(const std::string& variable);
  // Copies the labels of the series given, or of the page's numeric series
  // of the variable's name when that changed after the variable did; 1 when
  // labels were copied.
  int32_t syncLabelFromActual(const series* actual = nullptr);
  // An exogenous input of a solve: the actual series and the level of the
  // row (kind 0 or 6), neither created; null with error 6 naming the series
  // when the level is missing, so a misspelt name never leaves an empty
  // series behind. In a stochastic solve an exogenous variable with an
  // innovation text is shocked: its level moves to the row's base slot (1
  // or 7), a working copy of it becomes the level, and the deviation series
  // the text names (error 6 when missing) goes to slot 2 or 8.
  series* prepareExogenousInputs(int32_t row);
  // The same as the scenario being bound sees it: overridden in the row or
  // not.
  series* prepareExogenousInputs(int32_t row, bool overridden);
  // An endogenous variable's inputs: the actual series (created when the
  // variable has a lag or a lead) and a working series in slot 0 with the
  // actual values, only where the mask does not exclude unless excluded
  // observations start from the actuals.
  series* prepareEndogenousInputs(const sample* excluded);
  // Releases the outputs of the rows the solve will not write.
  void dropUnneededOutputs();
  // The level series of the row (kind 0 or 6): in a stochastic solve a
  // working copy of the scenario series (kept through the run's bindings);
  // in a deterministic one, for a tracked variable the scenario series
  // (made when missing), else the scenario series when there is one or a
  // working copy. It starts from the actual values (where the mask does not
  // exclude, unless excluded observations start from the actuals). Null on
  // error.
  series* prepareEndogenousOutputs(int32_t row, const sample* excluded);

  // The name, the picture of its kind, "Exog  " or "Eq" n, the column codes
  // and the label.
  void describeForList(ObjectListLine& line) const override;
  // Blue for a tracked endogenous variable, red for an exogenous variable
  // or add factor overridden in the active scenario.
  uint32_t textColour() const override;
  // Stamps the variable alone: the page does not change with it.
  void touch() override;

 private:
  struct Slot {
    series* held = nullptr;
    // A working series, which no page holds.
    std::unique_ptr<series> owned;
    // The page series' name, by which it is found again.
    std::string name;
  };
  void copyFromActual(series& level, const sample* excluded);
  std::string variableName_;
  Slot slots_[kHeldSlots];
  // Whether the active (alternate) level is a stochastic run's working copy.
  bool runLevel_[2] = {false, false};
};

// Labels a result series of a model variable of output kind `kind` (0-5
// active, 6-11 alternate, 12-17 deviations) from its source, the actual
// series when none is given: the source's labels and display settings, an
// empty history and the display name "<source's display name> (<scenario>)",
// the scenario being the active's or alternate's name or "Deviation",
// followed for an endogenous variable's statistics by " Mean", " S.D.",
// " Upper" or " Lower". Nothing changes when the series has a display name
// already or is the source itself.
void labelOutputSeries(series& output, int32_t kind, const series* source, bool endogenous,
                       const ScenarioList& scenarios);

// The sort keys of the variables view, four bits each, first key lowest.
namespace sortkey {
inline constexpr int32_t kName = 0;
inline constexpr int32_t kType = 1;
inline constexpr int32_t kEquation = 2;
inline constexpr int32_t kOverride = 3;
inline constexpr const char* kTexts[4] = {"Series name", "Type (endog,exog,add)", "Equation number",
                                          "Override status"};
}  // namespace sortkey

// The model's variables and the settings of its variables view, which last
// as long as the model. A variable once made stays while the model lives
// (the compiled equations may read it); the lists hold unassigned ones too.
class ModSerList final : public SeriesProxyList, public RPNNameResolver {
 public:
  explicit ModSerList(Model* owner) : model(owner) {}

  Model* model = nullptr;
  std::vector<std::unique_ptr<ModSeries>> all;
  int32_t endogenousCount = 0;
  int32_t exogenousCount = 0;
  int32_t addFactorCount = 0;
  int32_t sortKeys = 16;
  std::string namePattern = "*";
  // 0 every variable matching the pattern, 1 the variables of the reference
  // variable's equation, 2 the endogenous variables that depend on it.
  int32_t dependencyMode = 0;
  std::string referenceName;

  // A variable of the model (unassigned ones are not found).
  ModSeries* find(std::string_view name) const;
  // Any variable of the name, assigned or not.
  ModSeries* findAny(std::string_view name) const;
  // The variable of the name, made (unchecked) when missing.
  ModSeries* findOrAdd(const std::string& name);
  // A new variable of the name: the name check's error for an illegal name,
  // error 8 for one the list holds; it takes the labels of the page's
  // numeric series of that name. Null on error.
  ModSeries* makeVariable(const std::string& name);
  std::unique_ptr<seriesProxy> makeElement(const std::string& name) override;
  void recount();
  // Counters zeroed and every variable reset.
  void resetAll();
  // The compiler's resolver for a name of a model equation the page holds
  // no object of: the name (its "::" prefix cut, upper-cased, an argument
  // in brackets read as the lag) becomes the model's variable, made when
  // missing, which shows a page-sized working series of NA until a solve
  // binds it; -1 for a name the page holds as an alpha series.
  int32_t addReference(RPNequation& expression, const vstring& text, int32_t lag);
  int32_t resolve(RPNequation& expression, const vstring& name, int32_t lag) override {
    return addReference(expression, name, lag);
  }
  // Whether the object is one of the variables.
  bool holds(const nobject* object) const;
  // Sort-key comparison: negative when a comes first.
  int32_t compare(const ModSeries& a, const ModSeries& b) const;

  // What the view lists, sorted, and its counts.
  struct ViewList {
    std::vector<ModSeries*> variables;
    int32_t endogenous = 0;
    int32_t exogenous = 0;
    int32_t addFactors = 0;
  };
  // A mode whose reference names no variable falls back to 0.
  ViewList buildViewList();

 private:
  ModSeries* insertVariable(const std::string& upperName);
};

// The nodes of the model text in order, with the counts the header shows.
class ModEqSpec {
 public:
  std::vector<std::unique_ptr<ModNode>> nodes;
  int32_t equationCount = 0;
  int32_t errorCount = 0;
  // The nodes as a list the list panes show (not owning).
  objectList shown{20};

  int32_t indexOf(const object* node) const;
  ModNode* at(int32_t index) const;
  int32_t count() const { return static_cast<int32_t>(nodes.size()); }
  // The first link node to the name (":" prefixed when missing), without
  // regard to case; -1 when none.
  int32_t findLink(std::string_view name) const;
  ModelEquation* equationNumbered(int32_t number) const;
  void clear();
};

// Whether an object of the type can be linked into a model: an equation,
// a model, a System, a VAR or a pool.
bool isLinkableType(int32_t typeCode);

// "Delete " and the line quoted (the first 32 characters and ".." when
// longer than 40) " from model ?".
std::string deleteLineQuestion(std::string_view text);

}  // namespace tamrix
