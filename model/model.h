#pragma once
// The simulation model object: a text of equations, identities and links
// (":" and the name of an estimated object) parsed into compiled equations,
// with its scenarios, solve options and message log. Unparsed, the text is
// authoritative; parsed, the lists of lines and variables are, and the text
// is written afresh from them whenever it is shown, copied or saved.

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lang/solve/rpn_model.h"
#include "model/model_lines.h"
#include "model/model_output.h"
#include "model/scenarios.h"
#include "model/solve_spec.h"
#include "objects/keywords/model_codes.h"
#include "output/text/message_log.h"

namespace tamrix {

class diskBuffer;
struct MemberValue;
class sample;
class series_list;
class DenseTable;
class viewObject;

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
  // A model holds at most this many equations (error 809 past it).
  static constexpr int32_t kMaxEquations = 300000;
  // "Too many equations in Model", past kMaxEquations.
  static constexpr int32_t kTooManyEquations = 809;
  static constexpr int32_t kNoObservationsToSolve = 1024;
  // Its view, procedure and member numbers are modelcommand's and
  // modelmember's (objects/keywords/model_codes.h).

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
  // Unsaved edits in the model's text window, when it is open: asked about
  // (Yes takes and compiles them, No drops them) while the model is parsed
  // and no quiet program runs, else taken. False when the user cancels or
  // an error is pending.
  bool compileCheck();
  // A new text holding the model's text, after the compile check; null when
  // that fails.
  nobject* specificationTextObject() const override;

  // Parses the text when it is unparsed, then compiles the equations;
  // error 1017 when a line is in error. True when the model is parsed and no
  // error is pending.
  bool ensureParsed();
  // Back to unparsed: a parsed model's text is written from its lists first,
  // then the compiled equations go, every variable is unassigned and the
  // trace of the last solve is forgotten.
  void resetParsedState();
  // A parsed model's text written from its lists into the target (the
  // model's own text when none); nothing when unparsed.
  void writeTextFromEquations(TextObject* target = nullptr);
  // Edits the text pane holds make the model unparsed before it takes them.
  void syncFromWindow() override;
  // The text prints as the lists state it.
  bool writeOutput(OutputFilter& filter, Spool& spool, const OutputRange& range) override;
  // Whether the object is one of the model's variables, which the compiled
  // equations read for names the page holds no series of.
  bool isModelVariable(const nobject* object) const { return variables_.holds(object); }
  // APPEND: one line of the specification (enclosing quotes removed); a
  // keyword line sets its options instead.
  void appendSpecificationLine(const vstring& line);
  // Whether the lists of lines and variables stand for the model (its text
  // is written from them).
  bool textParsed() const { return listsStandForText(); }

  // Keyword lines of the text (@EXCLUDE, @TRACE, @ASSIGN, ASSIGN, @PREFIX,
  // @POSTFIX) set scenario and solve options and never become equations.
  static int32_t isKeywordLine(std::string_view line);
  // Does nothing while an error is pending or when the active scenario is
  // write-protected.
  void applyKeywordLine(std::string_view line);
  // Moves the keyword lines out of the text and applies them; the text is
  // kept whole when one fails.
  void applyTextKeywordLines();
  // The same for the text of a file older than the text-only records: a
  // suffix is taken under the older rule (1 to 5 characters that make
  // series names), and a line that still fails is left out of the text and
  // named in the message log, so that the text parses afterwards.
  void convertOlderTextKeywordLines();
  // Adds an entry to a blank-separated name list (replacing, and moving to
  // the end, any entry of the same name) or removes every entry of its
  // name; error 23 for unbalanced parentheses, the list unchanged.
  static void toggleListEntry(const vstring& entry, vstring& list, bool remove);
  // The entries of such a list: quoted text and parenthesised groups stay
  // whole.
  static std::vector<std::string> listEntries(std::string_view list);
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
  // The stochastic loop of a solve: repetitions with drawn innovations
  // (normal through the residual covariance, or bootstrapped residuals),
  // the tracked variables' means, standard deviations and bounds posted
  // into the active scenario's series.
  void solveStochastic(const vstring& sampleText);
  // The sample the innovations are estimated over: the option's, or the
  // periods before the solution starts ("@ALL" when fewer than ten).
  std::string innovationSampleText();
  // Reads the SOLVE and SOLVEOPT options into the solve options; a bad
  // value is error 854 (294, 295 for the convergence and iteration limits)
  // and reading goes on.
  void readSolveOptions(std::span<const vstring> options);
  // STOCHASTIC: B=, C=, D=, F=, I=, M=, P=, R=, S=, V= (854 for a bad value).
  void readStochasticOptions(std::span<const vstring> options);
  // SCENARIO, OVERRIDE, EXCLUDE, TRACK and SETTRACE.
  void scenarioProc(std::span<const vstring> options, const vstring& arguments);
  void overrideProc(std::span<const vstring> options, const vstring& arguments);
  void excludeProc(std::span<const vstring> options, const vstring& arguments);
  void trackProc(const vstring& arguments);
  void setTraceProc(const vstring& arguments);
  // CONTROL: finds, observation by observation, the values of the
  // exogenous control for which the solution of the endogenous target
  // follows the trajectory series, writing them into the control's series
  // under the active scenario. An empty sample text is the default sample.
  void controlSearch(const std::string& control, const std::string& target, const std::string& trajectory,
                     const std::string& sampleText);
  // The control dialog (view 35): the record starts from the variable
  // selected in the variables window (empty: none), the solve options'
  // sample or the page's; OK runs the search.
  void controlDialog(const std::string& selectedVariable);

  // MERGE name: a link to the page's object, or with T the lines of a text
  // file as if typed with APPEND; without a name the merge dialog asks.
  void merge(std::span<const vstring> options, const vstring& arguments);
  // UNLINK @ALL | endogenous names: the links holding those variables'
  // equations give way to the equations written out (error 1039 for none).
  void unlinkProc(const vstring& arguments);
  // INNOV name value ...: an endogenous variable's equation becomes an
  // identity (I), stochastic (S) or stochastic with a standard deviation;
  // an exogenous variable gets its standard deviation. Written as @INNOV
  // lines of the text.
  void innovProc(const vstring& arguments);
  // The variable an equation line determines: the first name on its left
  // side that is not a function (LOG(Y) = ... determines Y).
  static std::string determinedVariable(std::string_view line);
  // The innovation standard deviations of endogenous variables and the
  // innovation texts of exogenous ones, from the @INNOV lines.
  const std::map<std::string, double>& innovationSDs() const { return innovationSD_; }
  const std::map<std::string, std::string>& innovationTexts() const { return innovationTexts_; }

  // MAKEGROUP name [@ALL|@ENDOG|@EXOG|@ADDFACTOR|names] with the options
  // A, C, D, R, N, G=, S= and T=: a group of the chosen result series
  // placed under the name.
  void makeGroupProc(std::span<const vstring> options, const vstring& arguments);
  // MAKEGRAPH with the same words: line graphs of the chosen results, one
  // per variable, per series type or per both, joined in a multiple graph.
  void makeGraphProc(std::span<const vstring> options, const vstring& arguments);
  // The command form of both: the settings from the words and options,
  // resolved; false when there is nothing to build (or on error).
  bool readOutputCommand(ModelOutputSpec& spec, std::span<const vstring> options, const vstring& arguments,
                         int32_t mode);
  // The resolve rules of the output settings: what the scenarios and the
  // solution kind allow, the layout, the dated display, the scenarios.
  void resolveOutputSpec(ModelOutputSpec& spec);
  // The chosen variables in order; false (error 6) for a listed name the
  // model does not have.
  bool collectOutputVariables(ModelOutputSpec& spec, std::vector<OutputVariable>& out);
  // MAKERESIDS: each equation's residual at the active scenario's series
  // over the solve sample, in a series named after its endogenous variable
  // with "_R", the series shown together in an untitled group.
  void makeResiduals();
  // The BLOCK view: the counts of blocks and each block's equations in
  // solution order.
  TextObject* blockReport();
  // A copy of the message log of the model's solves, as a text of its own.
  TextObject* messageLogView() const;
  // TRACE: the iteration trace of the latest solve of traced variables;
  // with arguments error 1798 (they belong to SETTRACE).
  viewObject* traceView(const vstring& arguments);
  // The graph of the settings, through the installed builder; null with
  // nothing to show or on error (400 without a builder).
  viewObject* makeOutputGraph(ModelOutputSpec& spec);
  // The Make Group/Table and Make Graph dialogs: the settings the model
  // keeps for each, asked, resolved and built; the result comes back as
  // the view, or in a window of its own.
  viewObject* outputDialog(bool graph, bool ownWindow);
  // The Select Series dialog of views 28, 27 and 29: the chosen series are
  // fetched, stored or deleted through the command processor.
  void selectSeriesDialog(int32_t view);
  // The Open Series dialog of the variables window, seeded with the
  // variables selected there (none: nothing to open). Several series open
  // as a group in a window of its own, one series in its own window.
  void openSeriesDialog(const std::vector<std::string>& selected);
  // The names of the series a resolved selection chooses, blank-separated:
  // actuals, overrides of exogenous variables and add factors, the
  // endogenous variables' solutions and stochastic statistics.
  std::string selectedSeriesNames(ModelOutputSpec& spec);
  // The group the Make Group/Table dialog built for the model window.
  const series_list* lastOutputGroup() const { return lastOutputGroup_.get(); }
  // The group of the settings; null with nothing to show or on error.
  std::unique_ptr<series_list> makeOutputGroup(ModelOutputSpec& spec);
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
                        bool createSeries, bool identitiesLose = false);
  bool isIdentityOf(const std::string& endogenous);
  // The add-factor dialogs of the Proc menu (views 36, 37 and 38):
  // equation assignment, setting values and scenario overrides.
  void addAssignDialog();
  void setAddFactorsDialog();
  void overrideAddFactorsDialog();
  void addAssignProc(std::span<const vstring> options, const vstring& arguments);
  // The series an add factor reads under the active scenario: its
  // override series when the scenario overrides it, else the baseline.
  std::string activeAddFactorSeries(const AddFactor& factor) const;
  // Compiles the add factors into the parsed equations for a solve: each
  // intercept or variable shift whose series is in the page; false on error.
  bool applyAddFactorsForSolve();
  // Sets the listed equations' add factors over the sample: method 0 zero,
  // 1 so that the equation holds at the actuals, 2 equal to the baseline,
  // 3 so that it holds at the active scenario's series. Writes the baseline
  // series or the active one; error 851 names missing baselines.
  void setAddFactors(const std::vector<std::string>& selected, const std::string& sampleText, int32_t method,
                     bool writeBaseline, bool overriddenOnly);
  // ADDINIT(V=N|A|B|Z, S=O|B) equations.
  void addInitProc(std::span<const vstring> options, const vstring& arguments);

  // The parse: the lines and variables of the text (written from the lists
  // first when parsed), built afresh after the text's keyword lines are
  // applied; a line that fails keeps its message in its node. The model is
  // parsed afterwards unless the parse was stopped. True when no line is in
  // error.
  bool rebuildLineList();
  ModEqSpec& lineList() { return lines_; }
  // Counts the builds of the lists: a view holding nodes or variables of an
  // older build takes them afresh.
  int32_t lineListGeneration() const { return lineListGeneration_; }
  ModSerList& variableList() { return variables_; }
  // The variables the words of the text name, each a name or a pattern
  // with "*" and "?" (a parenthesised part cut off): each variable once, in
  // the order found; words that match nothing are skipped. Stops at a
  // pending error.
  std::vector<ModSeries*> variablesFromText(const vstring& text) const;
  // Whether a word of an override list names the variable, as it stands or
  // by a pattern.
  static bool overrideWordsHold(const std::vector<std::string>& words, std::string_view name);
  // Whether the scenario (none: no) overrides the variable: a word of its
  // override list names it, as it stands or by a pattern.
  static bool scenarioOverrides(const Scenario* scenario, std::string_view name);
  // The variables' override marks (bit 0 the active scenario's, bit 1 the
  // alternate's) and the tracking of the endogenous ones, from the
  // scenarios and the solve options.
  void applyScenarioMarks();
  // The text as the lists state it: each node's lines, an empty line between
  // nodes but not between two comments, then the exogenous variables'
  // @INNOV lines. Reading it back gives the same nodes. With starts, the
  // index of each node's first line.
  std::vector<std::string> regeneratedLines(std::vector<int32_t>* starts = nullptr) const;
  // The text's lines replaced; the model is unparsed afterwards.
  void setTextLines(const std::vector<std::string>& lines);

  // Editing the lines the equation view lists. Inserting at an index at or
  // past the end appends; a line of the editor that is empty becomes an
  // empty comment. Editing replaces the node's line by the first line and
  // inserts the others after it (the initial text, when given, in place of
  // the node's line). With the dialog the line editor asks first
  // ("Mod_SpecInsert"); anything but OK changes nothing.
  void editLines(int32_t index, bool insert, const std::string& initialText, bool showDialog);
  void editNodeLines(const ModNode& node) { editLines(lines_.indexOf(&node), false, std::string(), true); }
  // Removes the lines of the nodes, with the add-factor and innovation
  // lines of their equations.
  void deleteNodes(const std::vector<const ModNode*>& nodes);
  // Reads a link's object again; 0 for a written-out equation.
  int32_t refreshLinkNode(const ModNode& node, bool rebuild);
  // Lines ":" + name for each linkable object of the page among the names
  // (this model and other types skipped), each asked first unless "all" was
  // answered; with no names the clipboard's text goes to the line editor.
  void insertObjectLinks(int32_t index, const std::vector<std::string>& names);
  // The link gives way to its equations written out with their
  // coefficients; nothing for a written-out equation.
  void breakLink(const ModNode& node);
  void breakAllLinks();
  // The Dependency Tree dialog over the variables view's settings
  // (reference: the variable, else the kept reference, else the first).
  void showDependencies(const std::string& variable);
  // The Display Control dialog of the variables view: the sort keys and the
  // name pattern; true on OK.
  bool sortDialog();
  void logLine(const vstring& line) { logText(std::string(line.view()).c_str()); }
  void logText(const char* line) {
    // An empty log begins with its first line, inside a solve or not; one
    // that holds a stored text, or that an error stopped, takes the line
    // after what it holds.
    if (!messageLog.isActive()) {
      if (messageLog.length() == 0)
        messageLog.beginLogging();
      else
        messageLog.resumeLogging();
    }
    (void)messageLog.addLine(loglevel::kProgram, line);
  }

  ScenarioList scenarios{true};
  SolveSpec solveSpec;
  MessageLog messageLog{this};

 private:
  // The steps of a stochastic solve over the state they hand on: the
  // exogenous shocks and linked coefficient draws, the equations rewritten
  // to read their innovations, the innovations' covariance or bootstrap
  // pool, the solvers and the tracked variables, the repetitions page, the
  // repetitions themselves and the statistics they leave; the end removes
  // what the solve made.
  struct StochasticRun;
  bool prepareStochasticShocks(StochasticRun& run);
  bool rewriteStochasticEquations(StochasticRun& run);
  bool estimateInnovations(StochasticRun& run);
  bool prepareStochasticSolvers(StochasticRun& run);
  // Whether the bounds take the exact quantiles of all repetitions: always
  // when asked for (Q=E, "Calc from entire sample"), otherwise when the
  // tails they keep fit in kExactBoundsBudget bytes; past it the
  // reduced-memory approximation.
  bool exactBoundsFit(const StochasticRun& run, const std::vector<std::string>& trackedNames,
                      const bool* rowBounds) const;
  static constexpr double kExactBoundsBudget = 512.0 * 1024 * 1024;
  bool bindStochasticScenario(StochasticRun& run, const Scenario& scenario);
  bool prepareRepetitionPage(StochasticRun& run);
  void runStochasticRepetitions(StochasticRun& run);
  void accumulateRepetition(StochasticRun& run);
  void postStochasticStatistics(StochasticRun& run);
  void endStochasticRun(StochasticRun& run);

  bool readModelRecord(diskBuffer& buffer);
  void initialiseSolveState();
  // Unparsed without writing the text: the compiled equations go and every
  // variable is unassigned. The parse itself starts so.
  void markUnparsed();
  // The text is replaced or edited: unparsed, and the last solve's trace
  // no longer stands.
  void discardParsedState();
  void replaceText(std::string_view text);
  // The text a copy takes: written from the lists when parsed.
  std::string currentText() const;
  // Compiles the parsed lines' text into the solvers' equations; error 1017
  // with the cause.
  bool compileParsedText();
  // The add factor's values at which the equation holds exactly at each
  // observation of the sample, from the last to the first.
  bool addOutputSeries(const ModelOutputSpec& spec, const OutputVariable& v, int32_t type, series_list& group);
  // A dialog's copy of the settings the model keeps for it (made when
  // missing), with the current scenarios and sample.
  ModelOutputSpec seededDialogSpec(std::unique_ptr<ModelOutputSpec>& kept);
  std::vector<std::string> scenarioNames() const;
  void mergeTextFile(const std::string& path);
  void mergeObject(const std::string& name);
  // Every link (none given) or those holding the variables' equations.
  void breakLinks(const std::vector<std::string>& variables);
  void initNoResidual(const std::string& endogenous, const AddFactor& factor, const sample& smpl, bool atActuals,
                      const std::string& target);
  bool parseAddFactorLines();
  bool parseInnovationLines();
  void seedLinkedDeviations();
  // A link to an equation with "+" and a name: the link alone, followed by
  // the "@ADD" line of that add factor for the equation's variable ("(V)"
  // when the equation's dependent side is an expression of it).
  void expandLinkAddFactors();
  bool addFactorNamed(const std::string& name) const;
  // Upper-cased names: the endogenous variables, then the other series the
  // equations read.
  void collectVariables(std::vector<std::string>& endogenous, std::vector<std::string>& others);

  std::vector<AddFactor> addFactors_;
  std::map<std::string, double> innovationSD_;
  std::map<std::string, std::string> innovationTexts_;

  int32_t textParsed_ = 0;
  // The compiled equations stand for the parsed lists.
  int32_t equationsCompiled_ = 0;
  // The text as the lists were built from it (or last written from them):
  // a text changed behind the lists' back stands for the model instead.
  std::string parsedText_;
  bool listsStandForText() const { return textParsed_ != 0 && view() == parsedText_; }
  std::unique_ptr<sample> solveSample_;
  std::unique_ptr<sample> requestedSample_;
  std::unique_ptr<DenseTable> lastTrace_;
  // The settings of the Make Group/Table and Make Graph dialogs.
  std::unique_ptr<ModelOutputSpec> groupDialogSpec_;
  std::unique_ptr<ModelOutputSpec> graphDialogSpec_;
  std::unique_ptr<ModelOutputSpec> openDialogSpec_;
  std::unique_ptr<ModelOutputSpec> selectDialogSpec_;
  std::unique_ptr<series_list> lastOutputGroup_;
  ModEqSpec lines_;
  ModSerList variables_{this};
  int32_t lineListGeneration_ = 0;

  void claimEquations();
  void checkAddFactorNode(ModNode& node);
  void checkInnovationNode(ModNode& node);
};

// Registers the record reader of models, the MODEL declaration and the
// model that other objects make of themselves.
void registerModelObject();

}  // namespace tamrix
