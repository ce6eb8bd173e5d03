/*
 * Edits a model through its text: link lines are split or replaced by their equations, objects and
 * files are merged in as appended lines, and innovation settings become @INNOV lines. In the other
 * direction, parseInnovationLines reads the text into the innovation maps, after
 * seedLinkedDeviations has put in what the linked objects supply. Names are upper-cased before
 * they are compared. Failures travel as the pending thread error: the methods that change the text
 * return at once when one is pending, and where a failed lookup is acceptable it is cleared again.
 */
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "lang/rpn/rpn_equation.h"
#include "model/model.h"
#include "model/model_dialogs.h"
#include "objects/page.h"
#include "output/text/text_object.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_names.h"
#include "runtime/missing_value.h"
#include "runtime/number_scan.h"
#include "runtime/program_state.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/word_list.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

constexpr int32_t kNoUnlinkEquations = 1039;
constexpr int32_t kUnsupportedMerge = 1037;

// Blanks may stand before the colon, and a colon with no name after it counts as well.
bool isLinkLine(std::string_view line) {
  const std::string_view text = trimmedView(line, BlankSet::kSpaceTab);
  return !text.empty() && text.front() == ':';
}

bool isIdentifierChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

// Finds the first name left of '=' that is not a function: "LOG(GDP/P) = C(1)" gives GDP. Words
// after '@' and digits are passed over. Without '=' the whole line is searched, and an empty
// string means that no variable was found.
std::string Model::determinedVariable(std::string_view line) {
  // An identity's prefix is not part of the equation.
  if (asciiUpperCopy(line.substr(0, 10)) == "@IDENTITY ") line = line.substr(10);
  const size_t equals = line.find('=');
  const std::string_view left = line.substr(0, equals);
  size_t i = 0;
  while (i < left.size()) {
    if (left[i] == '@') {
      ++i;
      while (i < left.size() && isIdentifierChar(left[i])) ++i;
      continue;
    }
    if (!isIdentifierChar(left[i]) || (left[i] >= '0' && left[i] <= '9')) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < left.size() && isIdentifierChar(left[i])) ++i;
    size_t next = i;
    while (next < left.size() && left[next] == ' ') ++next;
    // The scan resumes at the parenthesis, so a function's arguments are still searched: in "D(X)
    // = ..." D is passed over and X is found.
    if (next < left.size() && left[next] == '(') continue;
    return asciiUpperCopy(left.substr(start, i - start));
  }
  return std::string();
}

// Splits a link that names an add factor: ":EQ1 + AF1" becomes ":EQ1" and "@ADD Y AF1", where Y is
// the variable the equation determines. A line stays as it stands when the object is missing or no
// equation, when the factor is empty or several words, or when no variable is found.
void Model::expandLinkAddFactors() {
  Page* page = currentPage();
  if (page == nullptr || threadErrorPending()) return;
  std::vector<std::string> out;
  bool changed = false;
  for (const std::string& line : allLines()) {
    const std::string text(trimmedView(line, BlankSet::kSpaceTabReturn));
    const size_t plus = text.find('+');
    if (!isLinkLine(text) || plus == std::string::npos) {
      out.push_back(line);
      continue;
    }
    const std::string object = asciiUpperCopy(trimmedView(std::string_view(text).substr(1, plus - 1), BlankSet::kSpaceTab));
    const std::string factor = asciiUpperCopy(trimmedView(std::string_view(text).substr(plus + 1), BlankSet::kSpaceTab));
    nobject* target = page->findObject(vstring(object.c_str()), 0, false);
    // A missing object is no error here; left pending, it would stop the later calls that test for
    // one.
    threadErrorClear();
    std::string endogenous;
    std::string type;
    if (target != nullptr && target->typeCode() == typecode::kEquation && !factor.empty() &&
        factor.find_first_of(" \t") == std::string::npos) {
      std::unique_ptr<TextObject> linked = linkedSpecification(vstring(object.c_str()));
      const vstring* first = linked != nullptr ? linked->firstEquationLine() : nullptr;
      if (first != nullptr) {
        const std::string equation(trimmedView(first->view(), BlankSet::kSpaceTab));
        endogenous = determinedVariable(equation);
        // A dependent side that is an expression of the variable shifts the
        // variable itself.
        const std::string left(trimmedView(std::string_view(equation).substr(0, equation.find('=')), BlankSet::kSpaceTab));
        // For "LOG(Y) = ..." the side is LOG(Y) but the variable is Y, so the result is "@ADD(V) Y
        // AF1"; for "Y = ..." both are equal and the plain "@ADD" is written.
        if (asciiUpperCopy(left) != endogenous) type = "(V)";
      }
      threadErrorClear();
    }
    if (endogenous.empty()) {
      out.push_back(line);
      continue;
    }
    out.push_back(":" + object);
    out.push_back("@ADD" + type + " " + endogenous + " " + factor);
    changed = true;
  }
  if (changed) setTextLines(out);
}

// An empty list breaks every link. A link goes as a whole: one listed variable among its equations
// is enough for the others to be written out too.
void Model::breakLinks(const std::vector<std::string>& variables) {
  if (threadErrorPending()) return;
  if (!rebuildLineList() && threadErrorPending()) return;
  // From the last line up, so that the lines before keep their places.
  for (int32_t i = lines_.count() - 1; i >= 0 && !threadErrorPending(); --i) {
    const ModNode* node = lines_.at(i);
    if (node == nullptr || node->linkName.empty()) continue;
    const bool wanted = variables.empty() || std::any_of(node->equations.begin(), node->equations.end(),
                                                         [&](const ModelEquation& e) {
                                                           return std::find(variables.begin(), variables.end(),
                                                                            e.endogenous) != variables.end();
                                                         });
    if (wanted) breakLink(*node);
  }
}

// Every name is checked before a link is broken, so one bad name leaves the text untouched. With
// "@ALL" or "@A" as the first word, the words after it are not looked at.
void Model::unlinkProc(const vstring& arguments) {
  if (threadErrorPending()) return;
  const std::vector<std::string> words = whitespaceWords(asciiUpperCopy(arguments.view()));
  if (words.empty()) {
    threadErrorSet(kNoUnlinkEquations);
    return;
  }
  if (!ensureParsed()) return;
  if (words.front() == "@ALL" || words.front() == "@A") {
    breakLinks({});
    return;
  }
  std::vector<std::string> endogenous;
  std::vector<std::string> others;
  collectVariables(endogenous, others);
  std::vector<std::string> chosen;
  for (const std::string& name : words) {
    if (std::find(endogenous.begin(), endogenous.end(), name) != endogenous.end()) {
      chosen.push_back(name);
      continue;
    }
    // Two errors are told apart: a variable the model uses but does not determine, and a name it
    // does not have.
    const bool known = std::find(others.begin(), others.end(), name) != others.end();
    threadErrorSetWithTexts(known ? errorcode::kNotEndogenous : errorcode::kNotFound, vstring(name.c_str()),
                            vstring());
    return;
  }
  breakLinks(chosen);
}

// Stops at the first line that raises an error; the lines appended before it are not taken back
// here.
void Model::mergeTextFile(const std::string& path) {
  if (threadErrorPending()) return;
  const vstring full(makeFilePath(vstring(path.c_str()), vstring(".txt"), vstring()));
  if (threadErrorPending()) return;
  TextObject text;
  if (text.loadFromFile(full, true, false, true) == 0) return;
  // Each line as if typed with APPEND: keyword lines apply, equations add.
  for (const std::string& line : text.allLines()) {
    if (trimmedView(line, BlankSet::kSpaceTabReturn).empty()) continue;
    appendSpecificationLine(vstring(trimmedText(line, BlankSet::kSpaceTabReturn).c_str()));
    if (threadErrorPending()) return;
  }
}

// Adds a link to the object, not a copy of its equations. The lookup comes first, so that a name
// without an object does not become a link line.
void Model::mergeObject(const std::string& name) {
  if (threadErrorPending()) return;
  Page* page = currentPage();
  if (page == nullptr) return;
  const std::string upper = asciiUpperCopy(name);
  if (page->findObject(vstring(upper.c_str()), 0, true) == nullptr) {
    // An error raised by the lookup itself is kept.
    if (!threadErrorPending()) threadErrorSetWithTexts(errorcode::kNotFound, vstring(upper.c_str()), vstring());
    return;
  }
  appendSpecificationLine(vstring((":" + upper).c_str()));
}

// A name in the arguments is merged directly, as a text file with the option T and otherwise as an
// object; the dialog is for a call without a name.
void Model::merge(std::span<const vstring> options, const vstring& arguments) {
  if (threadErrorPending()) return;
  std::string name = trimmedText(arguments.view(), BlankSet::kSpaceTab);
  // The length test matters for a lone quote, which is both front and back: size() - 2 would wrap
  // round.
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  bool textFile = false;
  for (const vstring& option : options) textFile = textFile || asciiEqualsNoCase(trimmedView(option.view(), BlankSet::kSpaceTab), "T");
  if (!name.empty()) {
    if (textFile) {
      mergeTextFile(name);
    } else {
      mergeObject(name);
    }
    return;
  }
  // With no name and no user to ask, the call ends without a change and without an error.
  if (commandProcessorState().noPrompt || !ui::canAskUser()) return;
  MergeRecord record;
  if (!askMerge(record) || trimmedText(record.name, BlankSet::kSpaceTab).empty()) return;
  switch (record.source) {
    case MergeRecord::kObject: mergeObject(trimmedText(record.name, BlankSet::kSpaceTab)); return;
    case MergeRecord::kTextFile: mergeTextFile(trimmedText(record.name, BlankSet::kSpaceTab)); return;
    default: {
      // Equation, model, System and VAR database files are not read here.
      static const char* const kKinds[] = {"", "equation database (DBE) files", "model database (DBL) files",
                                           "System database (DBS) files", "VAR database (DBV) files"};
      // The source number is the index: the empty first entry takes the place of kObject, so that
      // kEquationFile, 1, meets the DBE text.
      threadErrorSetWithTexts(kUnsupportedMerge, vstring(), vstring(kKinds[record.source]));
      return;
    }
  }
}

namespace {

bool isInnovationLine(std::string_view line) {
  return asciiUpperCopy(trimmedView(line, BlankSet::kSpaceTabReturn).substr(0, 6)) == "@INNOV";
}

}  // namespace

// Reads a deviation as typed: "$1,250.5" loses its sign and comma and gives 1250.5. Text without a
// digit, such as "NA", or with something left after the number, such as "12X", gives NA, which the
// callers take as a deviation not stated.
double innovationNumber(std::string text) {
  if (!text.empty() && text.front() == '$') text.erase(0, 1);
  text.erase(std::remove(text.begin(), text.end(), ','), text.end());
  if (text.find_first_of("0123456789") == std::string::npos) return NA;
  const char* end = nullptr;
  const double v = scanCNumber(text.c_str(), &end);
  return end != nullptr && *end == 0 ? v : NA;
}

namespace {
// Counts the nested runs of seedLinkedDeviations on this thread. Parsing a linked model may lead
// back there, and for models that link each other the limit ends the descent.
thread_local int32_t linkedDeviationDepth = 0;
constexpr int32_t kMaxLinkedDepth = 32;
}  // namespace

// Fills innovationSD_ from the linked objects; for a variable that two links supply, the later one
// stands. The early return comes before the counter is raised, so a return added further down
// would have to lower it.
void Model::seedLinkedDeviations() {
  Page* page = currentPage();
  if (page == nullptr || threadErrorPending() || linkedDeviationDepth >= kMaxLinkedDepth) return;
  ++linkedDeviationDepth;
  for (const std::string& line : allLines()) {
    if (!isLinkLine(line)) continue;
    const std::string rest(trimmedView(trimmedView(line, BlankSet::kSpaceTabReturn).substr(1), BlankSet::kSpaceTab));
    const std::string name = asciiUpperCopy(rest.substr(0, rest.find_first_of("+- \t")));
    nobject* target = page->findObject(vstring(name.c_str()), 0, false);
    threadErrorClear();
    if (target == nullptr || target == this) continue;
    if (auto* other = dynamic_cast<Model*>(target)) {
      // A linked model's equations keep the deviations that model gives them.
      const bool wasParsed = other->textParsed();
      if (other->ensureParsed())
        for (const auto& [endogenous, sd] : other->innovationSDs()) innovationSD_[endogenous] = sd;
      threadErrorClear();
      // A model that was not parsed before goes back to that state, but not until its deviations
      // have been copied.
      if (!wasParsed) other->resetParsedState();
      continue;
    }
    std::unique_ptr<TextObject> linked = linkedSpecification(vstring(rest.c_str()));
    threadErrorClear();
    if (linked == nullptr) continue;
    int32_t index = 0;
    for (vstring* part = linked->firstEquationLine(); part != nullptr; part = linked->nextEquationLine()) {
      const std::string text(trimmedView(part->view(), BlankSet::kSpaceTab));
      // These lines are skipped before the index advances, which keeps it in step with the
      // object's equations.
      if (text.empty() || text.front() == ':' || isInnovationLine(text) || isAddFactorLine(text)) continue;
      const std::string endogenous = determinedVariable(text);
      // The reading position is saved and put back, so that the walk goes on from this equation
      // whatever the call reads.
      const uint32_t resume = linked->readPosition();
      const double se = linkedStandardError(*target, index++);
      linked->setReadPosition(resume);
      if (!endogenous.empty()) innovationSD_[endogenous] = se;
    }
  }
  --linkedDeviationDepth;
}

// The order matters: clear, seed from the links, then apply the @INNOV lines, so that a stated
// value replaces a linked estimate. False comes with a thread error set.
bool Model::parseInnovationLines() {
  innovationSD_.clear();
  innovationTexts_.clear();
  // A linked equation's innovation starts from its estimated standard
  // error; the @INNOV lines change it.
  seedLinkedDeviations();
  std::vector<std::string> endogenous;
  std::vector<std::string> others;
  collectVariables(endogenous, others);
  std::vector<ModelVariable> deps;
  equations().dependentVariables(deps);
  for (const std::string& line : allLines()) {
    if (!isInnovationLine(line)) continue;
    const std::vector<std::string> w = whitespaceWords(asciiUpperCopy(line));
    if (w.size() < 3) {
      threadErrorSet(errorcode::kIllegalInnovation);
      return false;
    }
    const std::string& name = w[1];
    const std::string& value = w[2];
    const auto at = std::find(endogenous.begin(), endogenous.end(), name);
    if (at != endogenous.end()) {
      // The place in the endogenous list serves as the equation's index, so both must keep the
      // same order.
      const auto e = static_cast<int32_t>(at - endogenous.begin());
      if (value == "IDENTITY") {
        if (e < equations().count()) equations().at(e)->setIdentity(true);
        continue;
      }
      const double sd = innovationNumber(value);
      // NA is stored too, for an equation with no stated deviation. A negative number is ignored,
      // and the value from a link or an earlier line stays.
      if (isNA(sd) || sd >= 0.0) innovationSD_[name] = sd;
      continue;
    }
    // Tested before the other variables, so an add factor is refused even when it is listed among
    // them.
    if (addFactorNamed(name)) {
      threadErrorSetWithTexts(errorcode::kNotEndogenous, vstring(name.c_str()), vstring());
      return false;
    }
    if (std::find(others.begin(), others.end(), name) != others.end()) {
      if (value == "IDENTITY") {
        innovationTexts_.erase(name);
      } else {
        innovationTexts_[name] = value;
      }
      continue;
    }
    threadErrorSetWithTexts(errorcode::kNotDefined, vstring(name.c_str()), vstring());
    return false;
  }
  return true;
}

bool Model::addFactorNamed(const std::string& name) const {
  return std::any_of(addFactors_.begin(), addFactors_.end(), [&](const AddFactor& f) { return f.name == name; });
}

// Takes pairs of name and value, as in "Y 0.5 X S". A last word without a partner, an unknown name
// and a negative deviation are passed over without an error.
void Model::innovProc(const vstring& arguments) {
  if (threadErrorPending()) return;
  if (!ensureParsed()) return;
  std::vector<std::string> endogenous;
  std::vector<std::string> others;
  collectVariables(endogenous, others);
  const std::vector<std::string> w = whitespaceWords(asciiUpperCopy(arguments.view()));
  // What each named variable becomes: an identity, a stochastic equation
  // (with a standard deviation or not), or an exogenous standard deviation.
  struct Change {
    std::string name;
    bool endogenous = false;
    bool identity = false;
    std::string value;  // the @INNOV value; empty for none
  };
  // An entry with an empty value, from S or STOCHASTIC, still counts as a change: the old @INNOV
  // line goes and no new one is written.
  std::vector<Change> changes;
  for (size_t i = 0; i + 1 < w.size(); i += 2) {
    const std::string& name = w[i];
    const std::string& value = w[i + 1];
    Change c;
    c.name = name;
    if (std::find(endogenous.begin(), endogenous.end(), name) != endogenous.end()) {
      c.endogenous = true;
      if (value == "I" || value == "IDENTITY") {
        c.identity = true;
        c.value = "IDENTITY";
      } else if (value != "S" && value != "STOCHASTIC") {
        const double sd = innovationNumber(value);
        if (!isNA(sd) && sd < 0.0) continue;
        // A number stays as given, "$1,200" included, because innovationNumber reads it again when
        // the text is parsed.
        c.value = isNA(sd) ? std::string("NA") : value;
      }
    } else if (std::find(others.begin(), others.end(), name) != others.end() && !addFactorNamed(name)) {
      const double sd = innovationNumber(value);
      if (!isNA(sd) && sd < 0.0) continue;
      c.value = isNA(sd) ? std::string("NA") : value;
    } else {
      continue;
    }
    changes.push_back(std::move(c));
  }
  if (changes.empty()) return;
  // The text is authoritative: each changed variable's @INNOV line is
  // replaced, and an equation made stochastic loses its identity prefix.
  std::string kept;
  for (const std::string& line : allLines()) {
    const std::vector<std::string> words = whitespaceWords(asciiUpperCopy(line));
    if (isInnovationLine(line) && words.size() >= 2 &&
        std::any_of(changes.begin(), changes.end(), [&](const Change& c) { return c.name == words[1]; }))
      continue;
    std::string text = line;
    const std::string trimmed = trimmedText(line, BlankSet::kSpaceTab);
    if (asciiUpperCopy(trimmed.substr(0, 10)) == "@IDENTITY ") {
      const std::string determined = determinedVariable(trimmed);
      // With "Y S" or "Y 0.5" the line "@IDENTITY Y = C + I" becomes "Y = C + I". A change to an
      // identity leaves the prefix.
      for (const Change& c : changes)
        if (c.endogenous && !c.identity && c.name == determined) text = trimmedText(trimmed.substr(10), BlankSet::kSpaceTab);
    }
    kept += text + "\r\n";
  }
  // The new lines go to the end. A name given twice with numbers gets two lines, and the parser
  // keeps the last.
  for (const Change& c : changes)
    if (!c.value.empty()) kept += "@INNOV " + c.name + " " + c.value + "\r\n";
  replaceText(kept);
  touch();
}

}  // namespace tamrix
