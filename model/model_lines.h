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

class ModSeries final : public object {
 public:
  static constexpr int32_t kEndogenous = 0;
  static constexpr int32_t kExogenous = 1;
  static constexpr int32_t kAddFactor = 2;
  static constexpr int32_t kUnassigned = 100;

  explicit ModSeries(std::string variableName) : variableName_(std::move(variableName)) {}
  const char* name() const override { return variableName_.c_str(); }
  const std::string& variableName() const { return variableName_; }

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
  // An exogenous variable's innovation: a number or a series name, from
  // its @INNOV line.
  std::string innovationText;
  // The page series' description (or display name) label.
  std::string label;

  // The name, the picture of its kind, "Exog  " or "Eq" n, the column codes
  // and the label.
  void describeForList(ObjectListLine& line) const override;
  // Blue for a tracked endogenous variable, red for an exogenous variable
  // or add factor overridden in the active scenario.
  uint32_t textColour() const override;
  bool isOverriddenExogenous() const { return kind != kEndogenous && (overrideMarks & 1) != 0; }

 private:
  std::string variableName_;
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
// as long as the model.
class ModSerList {
 public:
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

  ModSeries* find(std::string_view name) const;
  ModSeries* findOrAdd(const std::string& name);
  void recount();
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
