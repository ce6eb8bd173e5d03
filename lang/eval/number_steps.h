#pragma once
// The evaluator's fast path for numbers: an expression of numbers, control
// variables, scalars and elements of the page's objects and the numeric
// @-functions compiled from its tree into steps that run on doubles, and the
// statements and tests built on it. Each gives the results, NA rules,
// errors and messages of the tree's evaluate() (evaluator.h).
//
// The path can be switched off, for a run to take the tree's way at every
// statement: TAMRIX_FAST_PATH=off (or 0) in the environment when the
// program starts (runtime/fast_paths.h). Nothing then compiles, and the tree's own shortcut for a
// tree of numbers alone is not taken either.

#include <cstdint>
#include <vector>

#include "lang/parser/parse_node.h"
#include "lang/parser/program_symbols.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class BaseMatrix;
class nobject;
class Scalar;

// Whether the fast path is on: read from the environment when first asked.
bool numberFastPathOn();
// Turns the path on or off for the rest of the process, whatever the
// environment says; for the tests that run statements both ways.
void setNumberFastPathForTesting(bool on);
// Each place that takes something from the tree's way once the path is on
// (compiles a statement or a test, steps a loop, finds a name in a memo,
// leaves a call's names unlisted) says so by noteFastPathTaken().

// The object parameters of a call that are not yet in the page's lists: a
// LOCAL subroutine's, while its call has run only statements of this path.
// The path asks here before it asks the page. argumentNamed gives the
// object the parameter of that name stands for, as the page would find it
// through the parameter's alias; for any other name it first puts the
// call's names into the page's lists (and uninstalls itself), so that the
// page then finds the name as it would have from the call's start, and
// gives null.
class CallFrameNames {
 public:
  virtual nobject* argumentNamed(const char* name) = 0;

 protected:
  ~CallFrameNames() = default;
};
// Installs the names the path asks first, on this thread; null for none.
void setCallFrameNames(CallFrameNames* names);

// An expression of numbers and control variables joined by + - * / ^ and
// the scalar @-functions, with scalars of the page and elements of the
// series, vectors and matrices a plain name gives, compiled from its tree
// into steps that run on doubles without temporaries, with the results, NA
// rules and errors of the tree's evaluate(). The steps point into the tree:
// they serve while it stands. The objects it reads are found by
// resolveElements before each value.
class NumberSteps {
 public:
  // Compiles the expression; false, with nothing compiled, for another.
  bool compile(const ParseNode& tree);
  void clear() {
    steps_.clear();
    targets_.clear();
    readsScalars_ = false;
    irregular_ = false;
    draws_ = false;
  }
  // Its value; false once an error is set. kQuiet: without errors or NA,
  // false having set nothing when an operand is not yet defined or is NA, a
  // result is NA or a function meets an error, and for an expression that
  // draws random numbers (a draw cannot be taken back).
  template <bool kQuiet>
  bool value(double& x) const;
  bool draws() const { return draws_; }
  // Finds the objects the expression reads, as the tree's evaluation finds
  // them: true when each name read whole gives a scalar and each read by
  // indices a series, vector or matrix (and when it reads none); false, the
  // tree then to evaluate it, for any other object or a name that finds
  // none.
  bool resolveElements() const;

 private:
  struct Step {
    // kNumberNode a number, kNameNode a control variable, kPageScalarStep
    // a scalar of the page, else the operator or the function
    int32_t op = 0;
    // A variable's name node that marks the variable defined when read.
    bool marksDefined = false;
    // Of a function's or an element's step: the arguments written.
    int8_t arguments = 0;
    // The number of values a function is called with; an element's target
    // in targets_.
    int8_t called = 0;
    double number = 0.0;
    // Of a control variable's step; the name of an element's or a scalar's.
    ProgramSymbol* variable = nullptr;
    // A scalar's step: the scalar found by resolveElements.
    mutable const Scalar* scalar = nullptr;
  };
  // An operand's number; false, with error 6, for a variable that holds none.
  static bool operandValue(const Step& step, double& out);
  // An operand's number without errors: false, having set nothing, for a
  // variable not yet defined and for an NA.
  static bool quietOperand(const Step& step, double& out);
  template <bool kQuiet>
  static bool stepOperand(const Step& step, double& out);
  // value() of steps other than two operands and their operator. Apart from
  // value, whose commonest expressions need none of its stack.
  template <bool kQuiet>
  [[gnu::noinline]] bool valueOfSteps(double& x) const;

  std::vector<Step> steps_;
  mutable std::vector<BaseMatrix*> targets_;
  bool readsScalars_ = false;
  // Steps other than operands and the operators between them: functions
  // or elements.
  bool irregular_ = false;
  bool draws_ = false;
};

// A statement "!x = expression" whose expression is one of NumberSteps,
// compiled from its tree, with the results, NA rules, errors and messages
// of the tree's evaluate(). It serves while the tree stands.
class NumberAssignment {
 public:
  // Compiles the tree; false, with nothing compiled, for another statement.
  bool compile(ParseNode& tree);
  void clear();
  // Whether the steps were compiled from that tree.
  bool compiledFrom(const ParseNode* tree) const { return tree_ != nullptr && tree_ == tree; }
  // Runs the statement as the tree's evaluate() does; true when it showed
  // its result in the status line.
  bool run() const;

  // The statement run many times over with nothing else run between but the
  // other statements of a loop's body like it and the loop's step.
  // canRunQuietly: whether runQuietly may stand for run but for its report,
  // its target taking numbers. It stands while nothing else runs.
  bool canRunQuietly() const;
  // Whether its value draws random numbers: it never runs quietly.
  bool draws() const { return value_.draws(); }
  // NumberSteps::resolveElements of its value.
  bool resolveElements() const { return value_.resolveElements(); }
  // run() but for its report, when the value is a number reached without an
  // NA or an error; false, having done nothing, otherwise.
  bool runQuietly() const;
  // The report of a run: whether one is wanted, its text (empty until the
  // statement has reported once), and whether it would repeat the program
  // log's last line (the statement's own last report, nothing logged since).
  bool reportWanted() const;
  const vstring& reportText() const { return report_; }
  bool reportRepeatsLastLine() const;
  // The reports of `runs` runs of runQuietly, each a repeat of the last
  // line, for a statement whose report is wanted and repeats that line.
  void reportQuietRuns(int64_t runs) const;
  // The program log's write that the last of the runs' reports took.
  void noteReportWrite(uint64_t write) const { reported_ = write; }

 private:
  // The report of the stored result, its text made once: a loop runs the
  // statement on every pass. True when it was shown.
  bool report() const;

  NumberSteps value_;
  ParseNode* tree_ = nullptr;
  // The tree's target and value nodes.
  const ParseNode* targetNode_ = nullptr;
  const ParseNode* valueNode_ = nullptr;
  mutable vstring report_;
  // The program log's write of the last report (showStatusMessage).
  mutable uint64_t reported_ = 0;
};

// A statement "name(i) = expression" or "name(i, j) = expression" of a
// plain name, its expression and indices NumberSteps, compiled from its tree,
// with the results, errors and notices of the tree's evaluate() where the
// name gives a series, vector or matrix, and "name = expression" where it
// gives a scalar that may change, with the report too; any other object,
// and a value that is a name alone, is left to the tree. It serves while
// the tree stands.
class ElementAssignment {
 public:
  // Compiles the tree; false, with nothing compiled, for another statement.
  bool compile(ParseNode& tree);
  void clear();
  bool compiledFrom(const ParseNode* tree) const { return tree_ != nullptr && tree_ == tree; }
  // Finds the target and the objects the expression and indices read, as
  // the tree's evaluation finds them; false for the tree to run the
  // statement. Each run needs it first.
  bool resolve() const;
  // Runs the statement as the tree's evaluate() does.
  void run() const;
  // Whether writeQuietly may stand for run: nothing drawn, a target whose
  // change tells no other object (a series with dependants tells them),
  // and for a scalar a report wanted only once its text is made (the
  // caller then writes the reports). It stands while nothing else runs.
  bool canRunQuietly() const;
  // Writes the element or the scalar as run() does when the value and
  // indices are numbers reached without an NA or an error and name an
  // element there is, but gives none of the write's notices or reports;
  // false, having done nothing, otherwise. While nothing else runs, writes
  // may wait for one noticeWrites.
  bool writeQuietly() const;
  // The notices of a write, as assignElement and assignWhole give them: a
  // series tells its dependants, then the target is marked changed.
  void noticeWrites() const;
  // A scalar's report, as NumberAssignment's: whether one is wanted, its
  // text (empty until the statement has reported once), and the program
  // log's write that the last of the quiet runs' reports took.
  bool reportWanted() const;
  const vstring& reportText() const { return report_; }
  void noteReportWrite(uint64_t write) const { reported_ = write; }

 private:
  // A scalar's report of the stored result, its text made once for the
  // scalar's name; whether the text is made for the name the scalar has.
  void report() const;
  bool reportMadeForName() const;
  // The element the indices name: false, with the tree's error unless
  // kQuiet, for none.
  template <bool kQuiet>
  bool element(double*& cell) const;

  NumberSteps value_;
  NumberSteps row_;
  NumberSteps column_;
  bool twoIndices_ = false;
  // "name = expression": the target is a scalar, scalar_.
  bool whole_ = false;
  const ParseNode* tree_ = nullptr;
  const ProgramSymbol* name_ = nullptr;
  mutable BaseMatrix* target_ = nullptr;
  mutable Scalar* scalar_ = nullptr;
  mutable nobject* named_ = nullptr;  // the same object
  mutable int32_t kind_ = 0;
  // The scalar's report, the name it was made for, and the program log's
  // write of the last report (showStatusMessage).
  mutable vstring report_;
  mutable std::string reportName_;
  mutable uint64_t reported_ = 0;
};

// A test of expressions of NumberSteps: "a op b" by = <> < <= > >=, AND,
// OR and NOT of such tests, or one expression (true when not 0), compiled
// from its tree (as evaluated once: an equality's tree is settled by its
// first evaluation), none drawing random numbers. It serves while the tree
// stands.
class NumberCondition {
 public:
  // Compiles the test; false, with nothing compiled, for another.
  bool compile(const ParseNode& test);
  void clear() {
    test_ = nullptr;
    terms_.clear();
    sides_.clear();
  }
  bool compiledFrom(const ParseNode* test) const { return test_ != nullptr && test_ == test; }
  // Whether the test holds, when every expression in it is a number reached
  // without an error or NA; false, having done nothing, otherwise (the
  // tree's evaluate() then decides).
  bool holdsQuietly(bool& holds) const;
  // NumberSteps::resolveElements of every expression.
  bool resolveElements() const;

 private:
  // In the order the evaluation visits them: a comparison of sides_[side]
  // and sides_[side + 1], one expression sides_[side], or AND, OR or NOT of
  // the terms before.
  struct Term {
    int32_t code = 0;
    int32_t side = -1;
  };
  bool compileTerm(const ParseNode& node, int32_t depth);

  std::vector<Term> terms_;
  std::vector<NumberSteps> sides_;
  const ParseNode* test_ = nullptr;
};

}  // namespace tamrix
