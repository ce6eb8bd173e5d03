/*
 * Turns the lines of a specification text into compiled equations and hands these on to the
 * solvers, to a group of dependent variables and to a proxy text. compileSpecification empties the
 * list and parseLines walks the text; a link line makes it recurse into a clone of the other
 * object's text, so linked equations join the same list at the place of the link. The solve source
 * is built over that list and is dropped whenever the list is compiled again. Failures travel as
 * the thread's pending error beside a false or null result.
 */
#include "lang/solve/rpn_model.h"

#include <cctype>
#include <memory>
#include <string>
#include <string_view>

#include "lang/rpn/rpn_equation.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/text/command.h"
#include "runtime/text/spec_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

constexpr int32_t kNoEquationsFound = 844;
constexpr int32_t kEquationType = 3;
constexpr int16_t kModelRecord = 43;
constexpr int32_t kProxyType = 2048;

// The first word of the line, upper-cased.
std::string firstWord(std::string_view line) {
  // Trimmed first, so that an indented "  param c(1) .5" gives "PARAM" and not an empty word.
  line = trimmedView(line, BlankSet::kSpaceTab);
  size_t end = 0;
  while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
  return asciiUpperCopy(line.substr(0, end));
}

}  // namespace

RPNModel::RPNModel(int32_t typeWord) : typeWord_(typeWord) {}

RPNModel::~RPNModel() {
  // The solve source was built on equations_, so it goes while the list still exists.
  solveSource_.reset();
  proxy_.reset();
  equations_.clear();
}

object* RPNModel::constructFromRecord(diskBuffer& buffer, int32_t /*variant*/) {
  // Held by the smart pointer until the read succeeds, so a damaged record frees the half-read
  // model; after release the caller owns it.
  auto model = std::make_unique<RPNModel>();
  if (!model->readRecord(buffer)) return nullptr;
  return model.release();
}

void RPNModel::write(workIOFile& file, ObjRef& ref) { writeRecord(file, ref, kModelRecord); }

// The reference lasts until the next compileSpecification, which destroys the object behind it.
EquationListModel& RPNModel::solveSource() {
  if (solveSource_ == nullptr) solveSource_ = std::make_unique<EquationListModel>(equations_);
  return *solveSource_;
}

bool RPNModel::compileSpecification(int32_t flags) {
  if (threadErrorPending()) return false;
  // The block analysis belongs to the equations about to go.
  solveSource_.reset();
  equations_.clear();
  if (!parseSpecification(equations_, flags)) return false;
  // Parsing can succeed and add nothing: a text of "@ADD" lines alone counts as having lines, and
  // is refused only here.
  if (equations_.count() == 0) {
    threadErrorSet(errorcode::kNoEquations);
    return false;
  }
  return true;
}

bool RPNModel::parseSpecification(RPNEquationList& list, int32_t flags) {
  return parseLines(*this, list, flags, 0);
}

bool RPNModel::parseLines(TextObject& text, RPNEquationList& list, int32_t flags, int32_t depth) {
  if (threadErrorPending()) return false;
  // The lines come from a shared ring of temporaries: each is copied first.
  bool any = false;
  for (vstring* line = text.firstEquationLine(); line != nullptr; line = text.nextEquationLine()) {
    const std::string copy(line->view());
    if (copy.empty()) continue;
    any = true;
    // Reading resumes from this position after each handled line, whatever the handling did to the
    // text's position.
    const uint32_t resume = text.readPosition();
    if (copy.front() == ':') {
      // The type tested is that of the object being compiled, not of the linked text, so links
      // inside a linked text are followed too.
      if (typeCode() != kModelType) {
        threadErrorSet(errorcode::kSyntax);
        return false;
      }
      // A chain of links that comes back on itself would never end.
      if (depth >= kMaxLinkDepth) {
        threadErrorSetWithTexts(errorcode::kSyntax, vstring(), vstring("- links nested too deeply"));
        return false;
      }
      // The clone lives for this pass only; its equations stay, since they are compiled into the
      // caller's list.
      std::unique_ptr<TextObject> linked = linkedSpecification(vstring(copy.substr(1).c_str()));
      if (linked == nullptr) return false;
      if (!parseLines(*linked, list, flags, depth + 1)) return false;
      text.setReadPosition(resume);
      continue;
    }
    vstring upper;
    upper.assignUpperOutsideQuotes(copy.c_str());
    // A model's add-factor and innovation lines attach to equations; they
    // are not ones.
    const std::string_view head = upper.view();
    if (typeCode() == kModelType && (head.substr(0, 4) == "@ADD" || head.substr(0, 6) == "@INNOV")) {
      text.setReadPosition(resume);
      continue;
    }
    // "@IDENTITY " marks an equation that holds exactly.
    const bool identity = typeCode() == kModelType && head.substr(0, 10) == "@IDENTITY ";
    if (identity) {
      // Copied before upper is assigned, because head is a view into upper's characters.
      const std::string rest(trimmedView(head.substr(10), BlankSet::kSpaceTab));
      upper = vstring(rest.c_str());
    }
    if (!list.addEquationText(upper, flags) && threadErrorPending()) return false;
    if (identity && list.count() > 0) list.at(list.count() - 1)->setIdentity(true);
    text.setReadPosition(resume);
  }
  if (!any && !threadErrorPending()) {
    threadErrorSet(errorcode::kNoEquations);
    return false;
  }
  return !threadErrorPending();
}

std::unique_ptr<TextObject> RPNModel::linkedSpecification(const vstring& link) {
  if (threadErrorPending()) return nullptr;
  const std::string_view all = trimmedView(link.view(), BlankSet::kSpaceTab);
  std::string_view name = all;
  std::string option;
  const size_t blank = all.find_first_of(" \t");
  size_t split = blank;
  std::string prefix;
  // A blank ends the name and leaves the option as written. Without one the earlier sign decides:
  // "EQ1+X" gives the name "EQ1" and "VARIABLE=X", "EQ1-X" gives "VARMINUS=X", and "EQ1-A+B" gives
  // "VARMINUS=A+B".
  if (blank == std::string_view::npos) {
    const size_t plus = all.find('+');
    const size_t minus = all.find('-');
    if (plus != std::string_view::npos && (minus == std::string_view::npos || plus < minus)) {
      split = plus;
      prefix = "VARIABLE=";
    } else if (minus != std::string_view::npos) {
      split = minus;
      prefix = "VARMINUS=";
    }
  }
  if (split != std::string_view::npos) {
    name = trimmedView(all.substr(0, split), BlankSet::kSpaceTab);
    option = prefix + std::string(trimmedView(all.substr(split + 1), BlankSet::kSpaceTab));
  }
  Page* page = currentPage();
  vstring key(std::string(name).c_str());
  key.upperCaseAll();
  nobject* target = page != nullptr ? page->findObject(key, 0, true) : nullptr;
  if (target == nullptr) {
    if (!threadErrorPending()) threadErrorSetWithTexts(errorcode::kNotDefined, vstring(std::string(name).c_str()), vstring());
    return nullptr;
  }
  // A text object (a model, a System) answers with itself; any other object
  // makes the text for the call, and the clone below is what is kept.
  nobject* text = target->specificationTextObject();
  // Owned only when it is not the target itself; the target belongs to the page and must not be
  // deleted here.
  const std::unique_ptr<nobject> owned(text != target ? text : nullptr);
  // The cast of a null pointer gives null, so an object without a text and one with a blank text
  // end in the same error.
  auto* spec = dynamic_cast<TextObject*>(text);
  if (spec == nullptr || trimmedView(spec->view(), BlankSet::kSpaceTab).empty()) {
    threadErrorSetWithTexts(kNoEquationsFound, vstring(), vstring(std::string(name).c_str()));
    return nullptr;
  }
  auto out = std::unique_ptr<TextObject>(spec->clone());
  // Only an equation takes the option. With "VARIABLE=gdp" the text "y c x" becomes "y @
  // VARIABLE=GDP": the first word stays and the rest is replaced, in the clone alone.
  if (target->typeCode() == kEquationType && !option.empty()) {
    std::string text(trimmedView(out->view(), BlankSet::kSpaceTab));
    text = text.substr(0, text.find_first_of(" \t"));
    text += " @ " + asciiUpperCopy(option);
    out->clearText();
    out->appendLine(vstring(text.c_str()), true, false);
  }
  return out;
}

int32_t RPNModel::hasParamStatements() {
  int32_t found = 0;
  for (const std::string& line : allLines()) {
    const std::string word = firstWord(line);
    if (word != "PARAM" && word != "@PARAM") continue;
    // Set before the statement is applied, so the result is 1 even when applying fails; the
    // pending error tells the two apart.
    found = 1;
    command statement(vstring(std::string(trimmedView(line, BlankSet::kSpaceTab)).c_str()));
    (void)statement.nextToken();
    applyParamStatement(statement);
    if (threadErrorPending()) break;
  }
  return found;
}

std::unique_ptr<nobject> RPNModel::endogenousList() {
  if (proxy_ != nullptr) return proxy_->endogenousList();
  // This recompiles equations_ with other flags: equation pointers and the solve source obtained
  // before are gone afterwards. With a proxy, this object's own list is left alone.
  if (!compileSpecification(kEndogenousFlags)) return nullptr;
  std::vector<ModelVariable> deps;
  equations_.dependentVariables(deps);
  if (deps.empty()) {
    threadErrorSet(errorcode::kNoDependent);
    return nullptr;
  }
  auto group = std::make_unique<series_list>(30);
  for (const ModelVariable& v : deps) (void)group->addMember(v.object, v.lag, false, -1, true, nullptr);
  return group;
}

// Works from the equations as compiled now, so compile first; an empty list gives an empty proxy.
// From then on endogenousList answers through the proxy.
void RPNModel::buildProxy() {
  auto proxy = std::make_unique<RPNModel>(kProxyType);
  for (int32_t i = 0; i < equations_.count(); ++i) {
    RPNequation& e = *equations_.at(i);
    std::string line(e.text().view());
    if (!e.auxText().isEmpty()) line += " @ " + std::string(e.auxText().view());
    proxy->appendLine(vstring(line.c_str()), true, false);
  }
  proxy_ = std::move(proxy);
}

void registerModelRecordReader() {
  (void)recordtype::registerRecordReader(kModelRecord, RPNModel::constructFromRecord);
}

}  // namespace tamrix
