/*
 * Turns the model's text into a list of line nodes, equations and variables, and turns those lists
 * back into text. rebuildLineList makes one node per comment, equation or link, compiling
 * equations as it goes. claimEquations then numbers the equations, sorts variables into endogenous
 * and exogenous, and folds add-factor and innovation lines into the equations they name. A failing
 * line stays in the list as an error node holding its message, so one bad line does not stop the
 * rest. Errors travel through the thread's pending error, which has to be taken or cleared before
 * the next line is tried. The remaining methods describe, sort, colour and mark the results for
 * display.
 */
#include "model/model_lines.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "model/model.h"
#include "model/model_dialogs.h"
#include "model/scenarios.h"
#include "objects/page.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/member_value.h"
#include "runtime/program_state.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/text/wildcard_pattern.h"
#include "runtime/text/word_list.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int32_t kNoEndogenous = 1022;
constexpr int32_t kLaggedEndogenous = 1005;
constexpr int32_t kNotSeriesEndogenous = 1715;
constexpr int32_t kEndogenousTwice = 1018;
// Bounds two recursions: links inside linked text, and models that rebuild the models they link
// to. Without it, objects linking to one another would recurse without end.
constexpr int32_t kLinkDepth = 32;
constexpr int32_t kStandardErrorMember = 4;
constexpr uint32_t kRed = 0x000000FF;
constexpr uint32_t kBlue = 0x00FF0000;
// The list painter's column codes: byte 1, then a count of tab widths.
constexpr char kColumnCodes[] = {'\x01', '\x08', '\0'};

// Fits text and its terminating zero into the caller's buffer, marking a cut with " ..". With
// capacity 20 and 30 characters, 16 are kept and the 3 of the mark added, so 19 plus the zero fill
// the buffer exactly. Below capacity 4 the mark itself is cut, and a null or empty buffer is left
// alone.
void copyCut(const std::string& text, ObjectListLine& line) {
  if (line.buffer == nullptr || line.capacity <= 0) return;
  const auto capacity = static_cast<size_t>(line.capacity);
  std::string shown = text;
  if (shown.size() > capacity - 1) shown = shown.substr(0, capacity >= 4 ? capacity - 4 : 0) + " ..";
  if (shown.size() > capacity - 1) shown.resize(capacity - 1);
  std::memcpy(line.buffer, shown.c_str(), shown.size() + 1);
}

std::string upperName(std::string_view text) { return asciiUpperCopy(trimmedView(text, BlankSet::kSpaceTab)); }

// The name part of a list entry: the entry without its parenthesised group.
std::string namePart(const std::string& entry) { return entry.substr(0, entry.find('(')); }

std::string takeErrorMessage() {
  vstring message;
  takeThreadErrorMessage(message);
  return std::string(message.view());
}

// The first equation line of one line of text (cut before a comment);
// empty when the line holds none.
std::string equationPartOf(const std::string& line) {
  TextObject one;
  one.appendLine(vstring(line.c_str()), true, false);
  const vstring* part = one.firstEquationLine();
  return part != nullptr ? std::string(trimmedView(part->view(), BlankSet::kSpaceTab)) : std::string();
}

// The status line names each equation as the lines are built.
thread_local std::string processingName;
// Restarted by rebuildLineList. Since a linked model's rebuild uses the same two variables,
// copyLinkedModelRecords saves and restores them around it.
thread_local int32_t processingCount = 0;

void showProcessing() {
  ++processingCount;
  const std::string text = "Processing " + processingName + "   Eq: " + std::to_string(processingCount);
  if (displayUpdatesWanted()) ui::setStatusText(text, false);
  // A running program's log takes it as a status line when its log is on.
  if (ProgramRun* run = activeProgramRun()) run->logMessageAtLevel(vstring(text.c_str()), 0);
}

// The name a line "name = ..." starts with; empty for any other line.
std::string leftName(std::string_view text) {
  // Accepts a bare name followed by a single "=". "y = x" gives "y", while "log(y) = x" gives
  // nothing because "(" follows the name, and "y == x" is no assignment.
  size_t e = 0;
  while (e < text.size() && (std::isalnum(static_cast<unsigned char>(text[e])) || text[e] == '_')) ++e;
  if (e == 0) return {};
  const std::string_view rest = trimmedView(text.substr(e), BlankSet::kSpaceTab);
  if (rest.empty() || rest[0] != '=' || (rest.size() > 1 && rest[1] == '=')) return {};
  return std::string(text.substr(0, e));
}

// Whether the page holds an object of the name that is not a series.
bool namesNonSeriesObject(const std::string& name) {
  // A name the page does not hold answers false, as does a missing page, so an unknown name is not
  // reported as being of the wrong type.
  const Page* page = currentPage();
  if (name.empty() || page == nullptr) return false;
  const nobject* found = page->findObject(vstring(asciiUpperCopy(name).c_str()), 0, false);
  return found != nullptr && dynamic_cast<const series*>(found) == nullptr;
}

// Compiles one equation; false with the error pending.
bool compileEquation(std::string text, ModelEquation& out) {
  // Fills out with the equation's text, endogenous variable and uses. On failure out may be half
  // filled, and the callers drop it and turn the node into an error.
  showProcessing();
  // The prefix is ten characters including its blank. It is taken off before compiling, and the
  // identity flag remembers it so that writeText can put it back.
  if (asciiUpperCopy(std::string_view(text).substr(0, 10)) == "@IDENTITY ") {
    out.identity = true;
    text = trimmedText(std::string_view(text).substr(10), BlankSet::kSpaceTab);
  }
  out.text = text;
  // Variables the page holds no series of are listed all the same.
  ModSerList standIns(nullptr);
  // The member list read below belongs to this scratch compile and ends with it, so names and lags
  // are copied into out rather than pointed at.
  RPNEquationList scratch;
  scratch.setCompileContext(&standIns);
  if (!scratch.addEquationText(vstring(text.c_str()), rpncompile::kModelEquation)) {
    // Makes sure that a false result comes with a pending error even when the compiler left none,
    // since callers build the node's message from it.
    if (!threadErrorPending()) threadErrorSet(kNoEndogenous);
    // The compiler refuses a scalar, vector or matrix on the left; the line
    // says so instead of reporting a syntax error.
    bool nonSeries = false;
    {
      const ThreadErrorScope hold;  // lookups answer nothing while an error is pending
      nonSeries = namesNonSeriesObject(leftName(text));
    }
    if (nonSeries) {
      threadErrorClear();
      threadErrorSet(kNotSeriesEndogenous);
    }
    return false;
  }
  const RPNSeriesList& members = scratch.at(0)->seriesList();
  const Page* page = currentPage();
  const nobject* residuals = page != nullptr ? page->residuals() : nullptr;
  // The endogenous variable is the first member, unless the page's residual series stands first
  // with others behind it. For members RESID, Y, X(-1) with RESID the residual series, slot is 1,
  // the endogenous variable is Y and the uses hold X with lag -1.
  int32_t slot = 0;
  if (members.count() > 1 && residuals != nullptr && members.memberAt(0).object == residuals) slot = 1;
  if (slot >= members.count() || members.memberAt(slot).object == nullptr) {
    threadErrorSet(kNoEndogenous);
    return false;
  }
  const RPNSeriesMember& target = members.memberAt(slot);
  // A scalar, vector or matrix on the left is no variable to solve for.
  if (dynamic_cast<const series*>(target.object) == nullptr) {
    threadErrorSet(kNotSeriesEndogenous);
    return false;
  }
  out.endogenous = upperName(target.object->name() != nullptr ? target.object->name() : target.name.view());
  // An equation is solved for the current value of its variable, so a lag or lead on the left is
  // refused.
  if (target.lag != 0) {
    threadErrorSetWithTexts(kLaggedEndogenous, vstring(out.endogenous.c_str()), vstring());
    return false;
  }
  // Collects what the equation reads, leaving out residuals, unnamed members and objects that are
  // not series. The same name can appear with several lags; claimEquations merges these into one
  // range per variable.
  for (int32_t k = slot + 1; k < members.count(); ++k) {
    const RPNSeriesMember& m = members.memberAt(k);
    if (dynamic_cast<const series*>(m.object) == nullptr || m.object->name() == nullptr || m.object == residuals)
      continue;
    out.uses.push_back({upperName(m.object->name()), m.lag});
  }
  return true;
}

}  // namespace

// Asks a linked object for the standard error of its equation, counted here from 0, so equation 0
// of a system is asked for as "1". Gives NA when there is none. A lookup error is cleared, because
// a missing standard error must not fail the link.
double linkedStandardError(nobject& source, int32_t equation) {
  if (threadErrorPending()) return NA;
  // An equation has one standard error; the others are asked by the
  // equation's number from 1.
  const vstring argument(source.typeCode() == typecode::kEquation ? "" : std::to_string(equation + 1).c_str());
  MemberValue value;
  source.evaluateDataMember(value, vstring("@SE"), argument, kStandardErrorMember);
  const double se = value.valid && value.number.has_value() ? *value.number : NA;
  threadErrorClear();
  return se;
}

std::string ModelEquation::innovationLine() const {
  if (sourceType != ModNode::kWrittenOut && identity) return "@INNOV " + endogenous + "  IDENTITY";
  if (isNA(innovationSD) && isNA(estimatedSE)) return std::string();
  if (!isNA(innovationSD) && !isNA(estimatedSE) && innovationSD == estimatedSE) return std::string();
  const std::string value = isNA(innovationSD) ? std::string("NA")
                                               : std::string(formatWithDisplayFormat(innovationSD, "g.15").view());
  return "@INNOV " + endogenous + "  " + value;
}

// Writes type 2 as (V), 0 as (N) and other types without a suffix, the same mapping
// checkAddFactorNode reads back. The two must change together.
std::string ModelEquation::addFactorLine() const {
  if (endogenous.empty() || addFactor.empty()) return std::string();
  const char* type = addFactorType == 2 ? "(V)" : addFactorType == 0 ? "(N)" : "";
  return std::string("@ADD") + type + " " + endogenous + "  " + addFactor;
}

bool isLinkableType(int32_t typeCode) {
  return typeCode == 3 || typeCode == 8 || typeCode == 9 || typeCode == 10 || typeCode == 12;
}

// Text over 40 characters is cut to its first 32 plus "..", so the question stays short; exactly
// 40 is still shown whole.
std::string deleteLineQuestion(std::string_view text) {
  std::string shown(text);
  if (shown.size() > 40) shown = shown.substr(0, 32) + "..";
  return "Delete \"" + shown + "\" from model ?";
}

// Nodes.

const char* ModNode::name() const {
  if (kind == kComment) {
    name_.clear();
  } else if (!linkName.empty()) {
    name_ = linkName;
  } else {
    // An equation shows without its identity prefix, its operators spaced.
    std::string shown = text;
    if (kind != kError && kind != kAddFactorLine && kind != kInnovationLine) {
      if (asciiUpperCopy(std::string_view(shown).substr(0, 10)) == "@IDENTITY ")
        shown = trimmedText(std::string_view(shown).substr(10), BlankSet::kSpaceTab);
      // Text with an apostrophe is left as typed, since what follows the apostrophe may be a
      // comment whose characters are no operators.
      if (shown.find('\'') == std::string::npos) shown = std::string(spaceOperators(vstring(shown.c_str())).view());
    }
    name_ = "\"" + asciiLowerOutsideQuotes(std::string_view(shown).substr(0, 21)) + " \"";
  }
  return name_.c_str();
}

void ModNode::describeForList(ObjectListLine& line) const {
  line.name = name();
  line.typeCode = kind;
  if (kind == kComment) {
    // The first character is the apostrophe that rebuildLineList puts or finds on comment nodes,
    // so it is dropped.
    copyCut(text.empty() ? std::string() : text.substr(1), line);
    return;
  }
  // A node without equations has nothing to number and is listed as an error with its message and
  // source text.
  if (equations.empty()) {
    line.typeCode = kError;
    copyCut(errorText + " in  \"" + text + " \"", line);
    return;
  }
  // Numbers are shown from 1. A node with one equation numbered 2 reads "Eq3:", and one with
  // several reads "Eq3..", naming the first.
  std::string description = "Eq" + std::to_string(equations.front().number + 1);
  description += equations.size() == 1 ? ":" : "..";
  description += kColumnCodes;
  description += displayText;
  copyCut(description, line);
}

uint32_t ModNode::textColour() const { return kind == kError ? kRed : kWindowTextColour; }

// Sums up the node as its endogenous variables against the variables read, sorted, without repeats
// or lags. For Y reading X and Y(-1) this gives "y  =  F( x, y )". It needs finished equations, so
// claimEquations calls it last.
void ModNode::buildDisplayText() {
  std::string left;
  std::vector<std::string> right;
  for (const ModelEquation& e : equations) {
    if (!left.empty()) left += ", ";
    left += e.endogenous;
    for (const ModelEquation::Use& use : e.uses)
      if (std::find(right.begin(), right.end(), use.name) == right.end()) right.push_back(use.name);
  }
  std::sort(right.begin(), right.end());
  displayText = asciiLowerOutsideQuotes(left);
  if (right.empty()) return;
  std::string joined;
  for (const std::string& name : right) joined += (joined.empty() ? "" : ", ") + name;
  displayText += "  =  F( " + asciiLowerOutsideQuotes(joined) + " )";
}

// Appends the lines that state this node: its own text, then the add-factor and innovation lines
// of its equations. With reEdit set only the add-factor lines are given.
void ModNode::writeText(std::vector<std::string>& out, bool reEdit) const {
  if (!reEdit) {
    std::string line = text;
    if (kind == kWrittenOut) {
      // An equation is written with its operators spaced, an identity
      // behind its prefix.
      const bool prefixed = asciiUpperCopy(std::string_view(line).substr(0, 10)) == "@IDENTITY ";
      if (prefixed) line = trimmedText(std::string_view(line).substr(10), BlankSet::kSpaceTab);
      if (line.find('\'') == std::string::npos) line = std::string(spaceOperators(vstring(line.c_str())).view());
      // The flag counts as well as the prefix, so an equation made an identity by an "@INNOV y
      // IDENTITY" line is written with the prefix from then on.
      if (prefixed || (!equations.empty() && equations.front().identity)) line = "@IDENTITY " + line;
    }
    out.push_back(line);
  }
  // A linked model's own add factors come back with its lines.
  for (const ModelEquation& e : equations)
    if (kind != RPNModel::kModelType || !e.addFactorFromLink)
      if (const std::string line = e.addFactorLine(); !line.empty()) out.push_back(line);
  if (reEdit) return;
  for (const ModelEquation& e : equations)
    if (const std::string line = e.innovationLine(); !line.empty()) out.push_back(line);
}

// Copies the source's attributes to a solution series and names it after the source and scenario.
// Kinds 0 to 5 belong to the active scenario, 6 to 11 to the alternate, and higher ones are
// deviations. An output that already has a display name is left untouched.
void labelOutputSeries(series& output, int32_t kind, const series* source, bool endogenous,
                       const ScenarioList& scenarios) {
  if (source == nullptr || source == &output || threadErrorPending()) return;
  if (!output.labelFieldByKeyword(vstring("Display")).view().empty()) return;
  const Scenario* named = kind > 11 ? nullptr : kind >= 6 ? scenarios.alternate : scenarios.active;
  std::string scenario = kind > 11 ? std::string("Deviation") : named != nullptr ? std::string(named->name.view()) : "";
  if (endogenous) {
    static const char* const kStatistics[] = {"", " Mean", " S.D.", " Upper", " Lower", ""};
    // The remainder picks the statistic whichever scenario is meant: kind 8 is the alternate
    // scenario and 8 % 6 = 2, giving " S.D.".
    scenario += kStatistics[kind % 6];
  }
  const std::string display(source->displayNameOrName().view());
  output.copyAttributesFrom(*source, true);
  output.clearHistory();
  output.setDisplayName(vstring((display + " (" + scenario + ")").c_str()));
}

// Variables.

void ModSeries::describeForList(ObjectListLine& line) const {
  line.name = name();
  line.typeCode = kind == kEndogenous  ? typecode::kModelEndogenous
                  : kind == kExogenous ? typecode::kModelExogenous
                  : kind == kAddFactor ? typecode::kModelAdd
                                       : typecode::kNoType;
  // A caller may pass no buffer to get just the name and type; the label work is skipped then.
  if (line.buffer == nullptr) return;
  // The labels follow the page series' changes.
  (void)const_cast<ModSeries*>(this)->syncLabelFromActual();
  std::string description = equation < 0 ? "Exog  " : "Eq" + std::to_string(equation + 1) + "  ";
  description += kColumnCodes;
  description += label;
  copyCut(description, line);
}

// Bit 1 of the marks stands for the active scenario, so a variable overridden in the alternate
// scenario alone keeps the window colour.
uint32_t ModSeries::textColour() const {
  if (kind == kEndogenous && tracked) return kBlue;
  if ((kind == kExogenous || kind == kAddFactor) && (overrideMarks & 1) != 0) return kRed;
  return kWindowTextColour;
}

// sortKeys packs eight keys of four bits, the lowest four being compared first. An unknown key
// ends the comparison by name, and so does a tie on all keys.
int32_t ModSerList::compare(const ModSeries& a, const ModSeries& b) const {
  for (int32_t shift = 0; shift < 32; shift += 4) {
    const int32_t key = (sortKeys >> shift) & 0xF;
    int32_t order = 0;
    switch (key) {
      case sortkey::kType: order = a.kind - b.kind; break;
      case sortkey::kEquation: {
        const int32_t ea = a.equation < 0 ? 99999 : a.equation;
        const int32_t eb = b.equation < 0 ? 99999 : b.equation;
        order = ea - eb;
        break;
      }
      case sortkey::kOverride:
        // The operands are reversed so that overridden variables come first.
        order = (b.isOverriddenExogenous() ? 1 : 0) - (a.isOverriddenExogenous() ? 1 : 0);
        break;
      default: return a.variableName().compare(b.variableName());
    }
    if (order != 0) return order;
  }
  return a.variableName().compare(b.variableName());
}

// Picks the variables to show by dependencyMode: 1 gives what the reference's equation reads, 2
// gives what depends on the reference, and otherwise the name pattern decides. The result holds
// plain pointers into this list and must not outlive its variables.
ModSerList::ViewList ModSerList::buildViewList() {
  ViewList out;
  const ModSeries* reference = find(referenceName);
  // Mode 0 is stored back, so the view stays out of dependency mode even if the reference variable
  // returns. It also keeps reference non-null in the two branches that use it.
  if (dependencyMode != 0 && reference == nullptr) dependencyMode = 0;
  if (dependencyMode == 1) {
    // The variables the reference's equation reads, then its add factor.
    ModSeries* factor = nullptr;
    if (reference->kind == ModSeries::kEndogenous) {
      for (const auto& v : all) {
        // The factor is found by its equation number. Its dependents also name the reference, so
        // the search below leaves add factors out; otherwise it would be listed twice.
        if (v->kind == ModSeries::kAddFactor && v->equation == reference->equation) factor = v.get();
        if (v.get() != reference && v->kind != ModSeries::kAddFactor && v->kind != ModSeries::kUnassigned &&
            std::find(v->dependents.begin(), v->dependents.end(), reference->variableName()) != v->dependents.end())
          out.variables.push_back(v.get());
      }
    }
    if (factor != nullptr) out.variables.push_back(factor);
  } else if (dependencyMode == 2) {
    for (const std::string& name : reference->dependents)
      if (ModSeries* v = find(name)) out.variables.push_back(v);
  } else {
    const std::string pattern = asciiUpperCopy(namePattern);
    for (const auto& v : all)
      if (v->kind != ModSeries::kUnassigned && compareFirstWords(v->variableName(), pattern, true))
        out.variables.push_back(v.get());
  }
  std::stable_sort(out.variables.begin(), out.variables.end(),
                   [this](const ModSeries* a, const ModSeries* b) { return compare(*a, *b) < 0; });
  for (const ModSeries* v : out.variables) {
    if (v->kind == ModSeries::kEndogenous) ++out.endogenous;
    if (v->kind == ModSeries::kExogenous) ++out.exogenous;
    if (v->kind == ModSeries::kAddFactor) ++out.addFactors;
  }
  return out;
}

// The node list.

int32_t ModEqSpec::indexOf(const object* node) const {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].get() == node) return static_cast<int32_t>(i);
  return -1;
}

ModNode* ModEqSpec::at(int32_t index) const {
  return index >= 0 && index < count() ? nodes[static_cast<size_t>(index)].get() : nullptr;
}

// Matches the whole trimmed line text regardless of case. The colon may be given or not: "eq1" and
// ":EQ1" both find a node whose text is ":eq1".
int32_t ModEqSpec::findLink(std::string_view name) const {
  std::string key = upperName(name);
  if (key.empty() || key.front() != ':') key = ":" + key;
  for (size_t i = 0; i < nodes.size(); ++i)
    if (upperName(nodes[i]->text) == key) return static_cast<int32_t>(i);
  return -1;
}

// The pointer leads into a node's equation vector and is good until that vector changes, as when
// fail() clears it.
ModelEquation* ModEqSpec::equationNumbered(int32_t number) const {
  for (const auto& node : nodes)
    for (ModelEquation& e : node->equations)
      if (e.number == number) return &e;
  return nullptr;
}

void ModEqSpec::clear() {
  // shown holds plain pointers to the nodes, so it is emptied before the nodes are destroyed.
  shown.truncate(0);
  nodes.clear();
  equationCount = errorCount = 0;
}

// Building the lists from the text.

namespace {

// Adds the equations of a linked object's text to the node; false with the
// error pending.
bool addLinkedEquations(Model& model, TextObject& text, ModNode& node, const std::string& source, int32_t type,
                        int32_t depth, nobject* object) {
  int32_t index = 0;
  for (vstring* line = text.firstEquationLine(); line != nullptr; line = text.nextEquationLine()) {
    const std::string copy(trimmedView(line->view(), BlankSet::kSpaceTab));
    // The position behind this line is kept and restored before the next read, so the walk goes on
    // from the right place whatever the work in between does to the reader.
    const uint32_t resume = text.readPosition();
    if (copy.empty()) continue;
    const std::string head = asciiUpperCopy(std::string_view(copy).substr(0, 6));
    if (head.substr(0, 4) == "@ADD" || head == "@INNOV") {
      text.setReadPosition(resume);
      continue;
    }
    if (copy.front() == ':') {
      if (depth >= kLinkDepth) {
        threadErrorSetWithTexts(errorcode::kIllegalCommand, vstring(), vstring("- links nested too deeply"));
        return false;
      }
      std::unique_ptr<TextObject> inner = model.linkedSpecification(vstring(copy.substr(1).c_str()));
      // Nested equations go into the same node under the outer link's name and type. The object is
      // passed as null, since index counts the inner text's equations and would ask the outer
      // object for the wrong standard errors.
      if (inner == nullptr || !addLinkedEquations(model, *inner, node, source, type, depth + 1, nullptr)) return false;
      text.setReadPosition(resume);
      continue;
    }
    ModelEquation e;
    e.sourceName = source;
    e.sourceType = type;
    // An estimated object's equation starts from its standard error.
    if (object != nullptr && type != RPNModel::kModelType) e.estimatedSE = e.innovationSD = linkedStandardError(*object, index);
    // Counts compiled equations alone, not add-factor lines or nested links, so that it matches
    // the object's own numbering.
    ++index;
    if (!compileEquation(copy, e)) return false;
    node.equations.push_back(std::move(e));
    text.setReadPosition(resume);
  }
  return true;
}

// A linked model's equations take the deviations and identities of that
// model's own records.
thread_local int32_t linkedModelDepth = 0;

// Rebuilds the linked model, then copies its records to the node's equations with the same
// endogenous variable. Errors met there are cleared and do not fail this link; if that rebuild is
// stopped its list is empty and nothing is copied.
void copyLinkedModelRecords(Model& other, ModNode& node) {
  if (linkedModelDepth >= kLinkDepth || threadErrorPending()) return;
  const std::string name = processingName;
  const int32_t count = processingCount;
  ++linkedModelDepth;
  (void)other.rebuildLineList();
  --linkedModelDepth;
  threadErrorClear();
  processingName = name;
  processingCount = count;
  for (ModelEquation& e : node.equations) {
    for (const auto& source : other.lineList().nodes) {
      for (const ModelEquation& s : source->equations) {
        if (s.endogenous != e.endogenous) continue;
        e.innovationSD = s.innovationSD;
        e.estimatedSE = s.estimatedSE;
        e.identity = s.identity;
        e.addFactor = s.addFactor;
        e.addFactorType = s.addFactorType;
        e.addFactorFromLink = !s.addFactor.empty();
      }
    }
  }
}

// Moves the pending error's message into the node. Dropping the equations keeps a failed node out
// of the numbering and makes describeForList show the message.
void fail(ModNode& node) {
  node.errorText = takeErrorMessage();
  node.kind = ModNode::kError;
  node.equations.clear();
}

}  // namespace

// Parses the text into nodes and returns whether no line is in error. False does not mean empty
// lists: after an ordinary bad line they are still filled, while a break leaves them without
// nodes.
bool Model::rebuildLineList() {
  if (threadErrorPending()) return false;
  // A parsed model reads the text its lists state.
  syncFromWindow();
  // This has to come before the lists are cleared, since changes held in the equations are written
  // to the text from them.
  writeTextFromEquations();
  markUnparsed();
  ++lineListGeneration_;
  lines_.clear();
  // Innovation text is set again by the @INNOV lines. Without clearing it, a line removed from the
  // text would live on in the variable and be written back.
  for (auto& v : variables_.all) v->innovationText.clear();
  const ModelFocusLockScope focusLock;
  processingName = name() != nullptr ? name() : "";
  processingCount = 0;
  applyTextKeywordLines();
  std::string keywordError;
  // The message is taken at once because a pending error would make the steps that follow give up.
  // It is shown later on the keyword line that stayed in the text.
  if (threadErrorPending()) keywordError = takeErrorMessage();
  expandLinkAddFactors();
  // The lines are copied after the two steps above, which may change the text. The nodes'
  // lineIndex values count in this copy.
  const std::vector<std::string> text = allLines();
  std::vector<int32_t> replacedLinks;
  for (size_t i = 0; i < text.size(); ++i) {
    // Esc or F1 stops the parse: the model stays without lists.
    if (pumpMessagesAndCheckBreak() != 0) {
      lines_.clear();
      if (processingCount > 0 && displayUpdatesWanted()) ui::clearStatusText();
      return false;
    }
    std::string line = trimmedText(text[i], BlankSet::kSpaceTabReturn);
    auto node = std::make_unique<ModNode>();
    node->lineIndex = static_cast<int32_t>(i);
    if (line.empty()) {
      // A run of blank lines between two comments is one empty comment.
      const bool afterComment = !lines_.nodes.empty() && lines_.nodes.back()->kind == ModNode::kComment &&
                                lines_.nodes.back()->lineIndex + 1 == static_cast<int32_t>(i) &&
                                !trimmedView(text[i - 1], BlankSet::kSpaceTabReturn).empty();
      size_t next = i + 1;
      while (next < text.size() && trimmedView(text[next], BlankSet::kSpaceTabReturn).empty()) ++next;
      if (!afterComment || next >= text.size()) continue;
      const std::string following(trimmedView(text[next], BlankSet::kSpaceTabReturn));
      if (following.front() != '\'' && !(following.front() == '@' && (following.size() == 1 || following[1] <= ' ')))
        continue;
      node->text = "'";
      node->kind = ModNode::kComment;
      lines_.nodes.push_back(std::move(node));
      continue;
    }
    // An "@" alone or followed by a blank is an old way to open a comment here and becomes an
    // apostrophe, so later code has one form to test.
    if (line.front() == '@' && (line.size() == 1 || static_cast<unsigned char>(line[1]) <= ' ')) line.front() = '\'';
    node->text = line;
    const std::string head = asciiUpperCopy(std::string_view(line).substr(0, 6));
    if (line.front() == '\'') {
      node->kind = ModNode::kComment;
    } else if (isKeywordLine(line) != 0) {
      // Only a keyword line that failed is still in the text.
      node->kind = ModNode::kError;
      node->errorText = keywordError;
    } else if (line.front() == ':') {
      std::string rest(trimmedView(std::string_view(line).substr(1), BlankSet::kSpaceTab));
      // The object's name ends at the first sign or blank: for ":eq1 +2" linkName is "EQ1", while
      // linkedSpecification below gets the whole "eq1 +2".
      const size_t cut = rest.find_first_of("+- \t");
      node->linkName = upperName(rest.substr(0, cut));
      const int32_t earlier = lines_.findLink(node->linkName);
      if (earlier >= 0) {
        // The later link replaces the earlier.
        replacedLinks.push_back(lines_.nodes[static_cast<size_t>(earlier)]->lineIndex);
        lines_.nodes.erase(lines_.nodes.begin() + earlier);
      }
      Page* page = currentPage();
      nobject* target = page != nullptr ? page->findObject(vstring(node->linkName.c_str()), 0, false) : nullptr;
      node->kind = target != nullptr ? target->typeCode() : ModNode::kError;
      std::unique_ptr<TextObject> linked = linkedSpecification(vstring(rest.c_str()));
      if (linked == nullptr || !addLinkedEquations(*this, *linked, *node, node->linkName, node->kind, 0, target))
        fail(*node);
      else if (auto* other = dynamic_cast<Model*>(target); other != nullptr && other != this)
        copyLinkedModelRecords(*other, *node);
    } else if (head.substr(0, 4) == "@ADD") {
      node->kind = ModNode::kAddFactorLine;
    } else if (head == "@INNOV") {
      node->kind = ModNode::kInnovationLine;
    } else {
      const std::string part = equationPartOf(line);
      if (part.empty()) {
        node->kind = ModNode::kComment;
        // A line that holds no equation is kept as a comment. The apostrophe makes it read as one
        // next time and gives describeForList the character it drops.
        node->text = "'" + line;
      } else {
        ModelEquation e;
        if (compileEquation(part, e)) node->equations.push_back(std::move(e));
        else fail(*node);
      }
    }
    lines_.nodes.push_back(std::move(node));
  }
  if (!replacedLinks.empty()) {
    std::vector<std::string> kept;
    for (size_t i = 0; i < text.size(); ++i)
      if (std::find(replacedLinks.begin(), replacedLinks.end(), static_cast<int32_t>(i)) == replacedLinks.end())
        kept.push_back(text[i]);
    // Nodes and line indexes still refer to the old text, so the parse starts afresh on the text
    // without the replaced links instead of mending the lists.
    setTextLines(kept);
    return rebuildLineList();
  }
  claimEquations();
  textParsed_ = 1;
  // Keeps the text that these lists were built from, next to the mark that the model is parsed.
  parsedText_ = std::string(view());
  if (processingCount > 0 && displayUpdatesWanted()) ui::clearStatusText();
  return lines_.errorCount == 0;
}

// Works in passes whose order matters. Endogenous variables are claimed in all nodes before uses
// are read, so a variable defined further down is not taken for exogenous. Add-factor and
// innovation lines come after that, as they look up kinds and equation numbers.
void Model::claimEquations() {
  ModSerList& vars = variables_;
  // Endogenous variables, each claimed by one equation.
  int32_t number = 0;
  int32_t claimed = 0;
  for (auto& node : lines_.nodes) {
    for (ModelEquation& e : node->equations) {
      // The count is not taken back when a node fails, so once the limit is passed, later nodes
      // with equations fail too.
      if (++claimed > Model::kMaxEquations) {
        threadErrorSet(Model::kTooManyEquations);
        break;
      }
      ModSeries* v = vars.findOrAdd(e.endogenous);
      if (v->kind == ModSeries::kEndogenous) {
        threadErrorSetWithTexts(kEndogenousTwice, vstring(e.endogenous.c_str()), vstring());
        break;
      }
      v->kind = ModSeries::kEndogenous;
    }
    if (threadErrorPending()) {
      // Gives up what this node claimed before it failed. Variables with an equation number belong
      // to an earlier node and stay endogenous.
      for (const ModelEquation& e : node->equations) {
        ModSeries* v = vars.find(e.endogenous);
        if (v != nullptr && v->equation < 0) v->kind = ModSeries::kUnassigned;
      }
      fail(*node);
      continue;
    }
    for (ModelEquation& e : node->equations) {
      // Numbers are given after the whole node has been claimed, so failed nodes leave no gaps.
      e.number = number++;
      vars.find(e.endogenous)->equation = e.number;
    }
  }
  for (auto& v : vars.all) {
    v->minLag = v->maxLead = 0;
    v->dependents.clear();
    if (v->kind != ModSeries::kEndogenous) v->equation = -1;
  }
  for (auto& node : lines_.nodes) {
    for (const ModelEquation& e : node->equations) {
      for (const ModelEquation::Use& use : e.uses) {
        ModSeries* v = vars.findOrAdd(use.name);
        // Both ends start at 0, so the range includes the current period: uses with lags -2 and 1
        // give minLag -2 and maxLead 1.
        v->minLag = std::min(v->minLag, use.lag);
        v->maxLead = std::max(v->maxLead, use.lag);
        if (v->kind == ModSeries::kUnassigned) v->kind = ModSeries::kExogenous;
        // For "C = Y(-1)" and "Y = C + G", Y gets the dependent C, while C and G both get Y; G,
        // claimed by no equation, becomes exogenous.
        if (std::find(v->dependents.begin(), v->dependents.end(), e.endogenous) == v->dependents.end())
          v->dependents.push_back(e.endogenous);
      }
    }
  }
  // Add-factor and innovation lines attach to the equations; one that fails
  // stays as a line in error.
  for (size_t i = 0; i < lines_.nodes.size();) {
    ModNode& node = *lines_.nodes[i];
    if (node.kind == ModNode::kAddFactorLine) checkAddFactorNode(node);
    else if (node.kind == ModNode::kInnovationLine) checkInnovationNode(node);
    else {
      ++i;
      continue;
    }
    if (threadErrorPending()) {
      fail(node);
      ++i;
    } else {
      // The line's content now lives in the equation or variable, from which the text is written
      // again. The index stays, since the next node has moved into this place.
      lines_.nodes.erase(lines_.nodes.begin() + static_cast<ptrdiff_t>(i));
    }
  }
  // Unassigned variables stay (compiled equations may read them) but are
  // neither counted nor listed.
  vars.recount();
  // Scenario marks, tracking and labels.
  applyScenarioMarks();
  for (auto& v : vars.all) {
    (void)v->syncLabelFromActual();
  }
  lines_.equationCount = number;
  // shown is filled after the erasing above, so that it gets no pointers to nodes that are gone.
  for (auto& node : lines_.nodes) {
    if (node->kind == ModNode::kError) ++lines_.errorCount;
    node->buildDisplayText();
    (void)lines_.shown.append(node.get());
  }
}

// Finds the variables named by a list of names and "*" or "?" patterns, without repeats and in the
// order met. A group in parentheses is cut off, and names the model does not have are passed over.
std::vector<ModSeries*> Model::variablesFromText(const vstring& text) const {
  std::vector<ModSeries*> found;
  for (const std::string& word : whitespaceWords(asciiUpperCopy(text.view()))) {
    if (threadErrorPending()) break;
    const std::string name = namePart(word);
    if (name.find_first_of("*?") == std::string::npos) {
      ModSeries* v = variables_.find(name);
      if (v != nullptr && std::find(found.begin(), found.end(), v) == found.end()) found.push_back(v);
      continue;
    }
    for (const auto& v : variables_.all)
      if (wildcardMatch(v->variableName(), name, true) && std::find(found.begin(), found.end(), v.get()) == found.end())
        found.push_back(v.get());
  }
  return found;
}

// Tests a name against the words themselves, without looking up variables, so it also answers for
// names the model does not hold.
bool Model::overrideWordsHold(const std::vector<std::string>& words, std::string_view name) {
  const std::string upper = asciiUpperCopy(name);
  for (const std::string& word : words) {
    const std::string entry = asciiUpperCopy(namePart(word));
    if (entry == upper || (entry.find_first_of("*?") != std::string::npos && wildcardMatch(upper, entry, true)))
      return true;
  }
  return false;
}

bool Model::scenarioOverrides(const Scenario* scenario, std::string_view name) {
  return scenario != nullptr && overrideWordsHold(whitespaceWords(scenario->overrideList.view()), name);
}

void Model::applyScenarioMarks() {
  if (threadErrorPending()) return;
  // The override lists of both scenarios, names or patterns; when either
  // cannot be read the marks stay as they are.
  const std::vector<ModSeries*> active =
      scenarios.active != nullptr ? variablesFromText(scenarios.active->overrideList) : std::vector<ModSeries*>{};
  const std::vector<ModSeries*> alternate =
      scenarios.alternate != nullptr ? variablesFromText(scenarios.alternate->overrideList) : std::vector<ModSeries*>{};
  if (threadErrorPending()) return;
  const std::vector<std::string> tracked = whitespaceWords(asciiUpperCopy(solveSpec.trackedList.view()));
  for (auto& v : variables_.all) {
    // Bit 1 marks an override in the active scenario and bit 2 one in the alternate, so 3 means
    // both. Endogenous variables get no override marks, just the tracked flag, and their names
    // must stand in the tracked list in full because patterns are not expanded there.
    v->overrideMarks = 0;
    v->tracked = false;
    if (v->kind == ModSeries::kEndogenous) {
      v->tracked = solveSpec.trackAll != 0 || std::find(tracked.begin(), tracked.end(), v->variableName()) != tracked.end();
    } else {
      if (std::find(active.begin(), active.end(), v.get()) != active.end()) v->overrideMarks |= 1;
      if (std::find(alternate.begin(), alternate.end(), v.get()) != alternate.end()) v->overrideMarks |= 2;
    }
  }
}

std::vector<std::string> Model::regeneratedLines(std::vector<int32_t>* starts) const {
  std::vector<std::string> out;
  const ModNode* previous = nullptr;
  for (const auto& node : lines_.nodes) {
    if (previous != nullptr && !(previous->kind == ModNode::kComment && node->kind == ModNode::kComment))
      out.emplace_back();
    if (starts != nullptr) starts->push_back(static_cast<int32_t>(out.size()));
    node->writeText(out, false);
    previous = node.get();
  }
  // Innovations of exogenous variables belong to no node, so they are written at the end and get
  // no entry in starts.
  for (const auto& v : variables_.all) {
    if (v->kind != ModSeries::kExogenous || v->innovationText.empty()) continue;
    out.emplace_back();
    out.push_back("@INNOV " + v->variableName() + " " + v->innovationText);
  }
  return out;
}

// Attaches an "@ADD endogenous factor" line to its equation, or leaves an error pending and
// changes nothing. It relies on equation numbers and variable kinds being set already.
void Model::checkAddFactorNode(ModNode& node) {
  const std::vector<std::string> w = whitespaceWords(asciiUpperCopy(node.text));
  if (w.size() < 3) {
    threadErrorSet(errorcode::kIllegalAddFactor);
    return;
  }
  ModSeries* endogenous = variables_.find(w[1]);
  if (endogenous == nullptr || endogenous->kind != ModSeries::kEndogenous) {
    threadErrorSetWithTexts(endogenous == nullptr ? errorcode::kNotDefined : errorcode::kNotEndogenous,
                            vstring(w[1].c_str()), vstring());
    return;
  }
  ModSeries* factor = variables_.find(w[2]);
  // The factor's name must be free: a variable an equation reads or defines has a kind by now. One
  // left unassigned may be taken over.
  if (factor != nullptr && factor->kind != ModSeries::kUnassigned) {
    threadErrorSetWithTexts(errorcode::kBothAddFactorAndVariable, vstring(w[2].c_str()), vstring());
    return;
  }
  for (const auto& v : variables_.all) {
    if (v->kind == ModSeries::kAddFactor && v->equation == endogenous->equation) {
      threadErrorSetWithTexts(errorcode::kMultipleAddFactors, vstring(), vstring(("for " + w[1]).c_str()));
      return;
    }
  }
  factor = variables_.findOrAdd(w[2]);
  factor->kind = ModSeries::kAddFactor;
  factor->equation = endogenous->equation;
  factor->dependents.push_back(endogenous->variableName());
  if (ModelEquation* e = lines_.equationNumbered(endogenous->equation)) {
    // The type is the letter after the parenthesis: "@ADD(V)" leaves "(V)", whose second character
    // gives type 2. N gives 0, and no letter or another one gives 1.
    const std::string argument = w[0].size() > 4 ? w[0].substr(4) : std::string();
    const char letter = argument.size() > 1 ? argument[1] : ' ';
    e->addFactor = w[2];
    e->addFactorType = letter == 'V' ? 2 : letter == 'N' ? 0 : 1;
    e->addFactorFromLink = false;
  }
}

// Sets the deviation or identity named by an @INNOV line. An exogenous variable keeps the value as
// text, having no equation to hold it; add factors and unassigned names are refused.
void Model::checkInnovationNode(ModNode& node) {
  const std::vector<std::string> w = whitespaceWords(asciiUpperCopy(node.text));
  if (w.size() < 3) {
    threadErrorSet(errorcode::kIllegalInnovation);
    return;
  }
  ModSeries* v = variables_.find(w[1]);
  if (v == nullptr || v->kind == ModSeries::kUnassigned) {
    threadErrorSetWithTexts(errorcode::kNotDefined, vstring(w[1].c_str()), vstring());
    return;
  }
  if (v->kind != ModSeries::kEndogenous && v->kind != ModSeries::kExogenous) {
    threadErrorSetWithTexts(errorcode::kNotEndogenous, vstring(w[1].c_str()), vstring());
    return;
  }
  const std::string& value = w[2];
  if (v->kind == ModSeries::kExogenous) {
    v->innovationText = value == "IDENTITY" ? std::string() : value;
    return;
  }
  ModelEquation* e = lines_.equationNumbered(v->equation);
  if (e == nullptr) return;
  if (value == "IDENTITY") {
    e->identity = true;
    return;
  }
  // A negative deviation is ignored.
  const double sd = innovationNumber(value);
  // NA is let through on purpose, since it clears the deviation; the comparison alone would not
  // say so. A value such as -1 leaves the earlier deviation in place.
  if (isNA(sd) || sd >= 0.0) e->innovationSD = sd;
}

void Model::setTextLines(const std::vector<std::string>& lines) {
  // The parsed state goes first, because a model still counted as parsed has its text written from
  // its lists, which would replace the new lines.
  discardParsedState();
  clearText();
  for (const std::string& line : lines) appendLine(vstring(line.c_str()), true, false);
  touch();
}

}  // namespace tamrix
