#pragma once
// The simulation model object: a text of equations, identities and links
// (":" and the name of an estimated object) parsed into compiled equations,
// with its scenarios, solve options and message log. The text is
// authoritative until it is parsed.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lang/solve/rpn_model.h"
#include "model/scenarios.h"
#include "model/solve_spec.h"
#include "output/text/message_log.h"

namespace tamrix {

class diskBuffer;
struct MemberValue;
class sample;

class Model : public RPNModel {
 public:
  static constexpr int16_t kRecordType = 35;
  // The record's fixed part: 226 bytes and 77 for each scenario.
  static constexpr int32_t kRecordBaseBytes = 226;
  static constexpr int32_t kRecordScenarioBytes = 77;
  // Files up to this version hold the text only.
  static constexpr int32_t kTextOnlyVersion = 800433;
  // Files up to this version store the confidence level, not its tail.
  static constexpr int32_t kConfidenceLevelVersion = 800435;
  static constexpr int32_t kLogFlagsVersion = 800436;
  static constexpr int32_t kJacobianFlagsVersion = 800511;
  static constexpr int32_t kContainsErrors = 1017;
  static constexpr int32_t kNoObservationsToSolve = 1024;
  static constexpr int32_t kTextView = 2;
  static constexpr int32_t kSolveProc = 201;
  static constexpr int32_t kSolveOptionsProc = 202;
  static constexpr int32_t kAppendProc = 203;

  // An empty model; each word of names becomes a link line to that object.
  explicit Model(const vstring& names = vstring());
  ~Model() override;

  int32_t typeCode() const override { return kModelType; }

  // Reads a record of type 35; null with the error pending for a damaged
  // one (the record's counts are checked before anything is taken).
  static object* constructFromRecord(diskBuffer& buffer, int32_t variant);
  void write(workIOFile& file, ObjRef& ref) override;
  // The size of the record's fixed part for n scenarios.
  static int32_t recordBytes(int32_t scenarioCount) {
    return kRecordBaseBytes + kRecordScenarioBytes * scenarioCount;
  }

  // The model's own words: the text view shows the model text; the views
  // and procedures still to come are refused, never taken for the text
  // object's words that share their codes.
  viewObject* runView(int32_t code, int32_t flags) override;
  viewObject* runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) override;

  // @VARLIST, @ENDOGLIST, @EXOGLIST, @ADDFACTORS and @OVERRIDELIST of a
  // scenario (the argument: @ACTIVE, @ALTERNATIVE, a name, none for the
  // first).
  void evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments,
                          int32_t code) override;

  TextObject* clone() const override;
  // A frozen text view is a plain text of the model's lines.
  nobject* frozenCopy() override;
  nobject* copy(const vstring& name) const override;

  // Parses the text when it is unparsed; error 1017 when an equation is
  // in error. True when the model is parsed and no error is pending.
  bool ensureParsed();
  // Back to unparsed: the text is authoritative again.
  void resetParsedState();
  // APPEND: one line of the specification (enclosing quotes removed); a
  // keyword line sets its options instead.
  void appendSpecificationLine(const vstring& line);
  bool textParsed() const { return textParsed_ != 0; }

  // Keyword lines of the text (@EXCLUDE, @TRACE, @ASSIGN, ASSIGN, @PREFIX,
  // @POSTFIX) set scenario and solve options and never become equations.
  static int32_t isKeywordLine(std::string_view line);
  // Does nothing while an error is pending or when the active scenario is
  // write-protected.
  void applyKeywordLine(std::string_view line);
  // Moves the keyword lines out of the text and applies them; the text is
  // kept whole when one fails.
  void applyTextKeywordLines();
  // Adds an entry to a blank-separated name list (replacing, and moving to
  // the end, any entry of the same name) or removes every entry of its
  // name; error 23 for unbalanced parentheses, the list unchanged.
  static void toggleListEntry(const vstring& entry, vstring& list, bool remove);
  void setOverride(const vstring& name, bool on);
  // The sample ("@ALL" or none: the bare name) goes with the name.
  void setExclude(const vstring& name, const vstring& sampleText, bool on);
  int32_t setTraced(const vstring& name, bool on);
  // Adds the name to, or removes it from, the tracked list; turning one
  // variable off while every variable is tracked first asks whether to
  // stop tracking all (0 and nothing changed unless the answer is Yes).
  int32_t setTracked(const vstring& name, bool on);

  // Parses the text when needed, then sets up the solve sample from the
  // text (else the options' sample, else the page's) narrowed so that every
  // lag and lead of the equations stays on the page; the sample as asked is
  // kept when that removed observations. Error 1024 when none is left.
  bool prepareSample(const vstring& sampleText);
  void releaseSolveSamples();
  sample* solveSample() const { return solveSample_.get(); }
  sample* requestedSample() const { return requestedSample_.get(); }
  // The most negative lag (0 or below) and the largest lead (0 or above)
  // of the equations.
  void lagRange(int32_t& minLag, int32_t& maxLead);

  // Solves the model over the sample (empty: the options' or the page's)
  // into the result series of the active scenario.
  void solve(const vstring& sampleText);
  // Reads the SOLVE and SOLVEOPT options into the solve options; a bad
  // value is error 854 (294, 295 for the convergence and iteration limits)
  // and reading goes on.
  void readSolveOptions(std::span<const vstring> options);
  // SCENARIO, OVERRIDE, EXCLUDE, TRACK and SETTRACE.
  void scenarioProc(std::span<const vstring> options, const vstring& arguments);
  void overrideProc(std::span<const vstring> options, const vstring& arguments);
  void excludeProc(std::span<const vstring> options, const vstring& arguments);
  void trackProc(const vstring& arguments);
  void setTraceProc(const vstring& arguments);
  void writeSolveHeading(const char* solverName, int32_t maxLead);
  // Logs "Solve terminated - " and the pending error; true when one is
  // pending.
  bool reportBreak();

  // An equation's add factor as its "@ADD" line states it: type 0 assigned
  // but unused, 1 intercept shift, 2 endogenous variable shift.
  struct AddFactor {
    std::string endogenous;
    std::string name;
    int32_t type = 1;
  };
  static bool isAddFactorLine(std::string_view line);
  static std::string addFactorLine(const AddFactor& factor);
  const std::vector<AddFactor>& addFactors() const { return addFactors_; }
  const AddFactor* addFactorOf(const std::string& endogenous) const;
  // The endogenous variables a selection names (@STOCHASTIC, @IDENTITY,
  // @ALL or a list of names); false with the error pending.
  bool selectEquations(const vstring& text, std::vector<std::string>& selected, bool needsAddFactor);
  // Mode 0 intercept shift, 1 variable shift, 2 remove.
  void assignAddFactors(const std::vector<std::string>& selected, int32_t mode, bool changeTypes,
                        bool createSeries);
  void addAssignProc(std::span<const vstring> options, const vstring& arguments);

  void logLine(const vstring& line) { logText(std::string(line.view()).c_str()); }
  void logText(const char* line) {
    // An empty log begins with its first line, inside a solve or not.
    if (!messageLog.isActive() && messageLog.length() == 0) messageLog.beginLogging();
    (void)messageLog.addLine(loglevel::kProgram, line);
  }

  ScenarioList scenarios{true};
  SolveSpec solveSpec;
  MessageLog messageLog;

 private:
  bool readModelRecord(diskBuffer& buffer);
  void initialiseSolveState();
  bool parseAddFactorLines();
  // Upper-cased names: the endogenous variables, then the other series the
  // equations read.
  void collectVariables(std::vector<std::string>& endogenous, std::vector<std::string>& others);

  std::vector<AddFactor> addFactors_;

  int32_t textParsed_ = 0;
  std::unique_ptr<sample> solveSample_;
  std::unique_ptr<sample> requestedSample_;
};

// Registers the record reader of models, the MODEL declaration and the
// model that other objects make of themselves.
void registerModelObject();

}  // namespace tamrix
