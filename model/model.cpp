#include "model/model.h"

#include <string>

#include "runtime/text/command.h"
#include "runtime/thread_error.h"

namespace tamrix {

Model::Model(const vstring& names) {
  if (!names.isEmpty()) {
    command words(names);
    for (vstring* word = &words.nextToken(); !word->isEmpty(); word = &words.nextToken()) {
      const std::string line = ":" + std::string(word->view());
      appendLine(vstring(line.c_str()), true, false);
    }
  }
  initialiseSolveState();
}

Model::~Model() = default;

void Model::initialiseSolveState() {
  textParsed_ = 0;
  equations().clear();
}

viewObject* Model::runView(int32_t code, int32_t /*flags*/) {
  if (threadErrorPending()) return nullptr;
  if (code < 0) code = lastViewCode();
  return code == kTextView ? this : nullptr;
}

viewObject* Model::runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) {
  if (threadErrorPending()) return nullptr;
  return runDefaultProc(code, options, arguments);
}

TextObject* Model::clone() const {
  // Only the scenarios a user made travel: the built-in ones are the new
  // model's own.
  auto made = std::make_unique<Model>();
  made->appendBuffer(view());
  for (int32_t i = 2; i < scenarios.count(); ++i) {
    const Scenario* source = scenarios.at(i);
    Scenario* target = made->scenarios.at(i);
    if (target != nullptr) {
      (void)source->copyTo(target);
    } else {
      target = made->scenarios.append(std::unique_ptr<Scenario>(source->copyTo(nullptr)));
    }
    if (source == scenarios.active) made->scenarios.active = target;
    if (source == scenarios.alternate) made->scenarios.alternate = target;
  }
  (void)solveSpec.copyTo(&made->solveSpec);
  return made.release();
}

nobject* Model::frozenCopy() {
  if (threadErrorPending()) return nullptr;
  auto* text = new TextObject();
  text->appendBuffer(view());
  return text;
}

nobject* Model::copy(const vstring& /*name*/) const {
  if (threadErrorPending()) return nullptr;
  return clone();
}

bool Model::ensureParsed() {
  if (threadErrorPending()) return false;
  if (textParsed_ == 0) {
    // Keyword lines are settings, not equations.
    applyTextKeywordLines();
    if (threadErrorPending() || !compileSpecification(0)) {
      // The equation's own message goes behind the model's.
      vstring cause;
      takeThreadErrorMessage(cause);
      std::string detail = "- " + std::string(cause.view());
      threadErrorSetWithTexts(kContainsErrors, vstring(), vstring(detail.c_str()));
      equations().clear();
      return false;
    }
    textParsed_ = 1;
  }
  return !threadErrorPending();
}

void Model::resetParsedState() {
  textParsed_ = 0;
  equations().clear();
}

}  // namespace tamrix
