#include "model/variable_stand_ins.h"

#include <string_view>

#include "data/series/series.h"
#include "lang/rpn/rpn_equation.h"
#include "objects/page.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {

VariableStandIns::VariableStandIns() = default;
VariableStandIns::~VariableStandIns() = default;

int32_t VariableStandIns::resolve(RPNequation& expression, const vstring& name, int32_t lag) {
  if (threadErrorPending()) return -1;
  std::string_view text = name.view();
  const size_t scope = text.rfind("::");
  if (scope != std::string_view::npos && scope + 2 < text.size()) text = text.substr(scope + 2);
  const std::string key = asciiUpperCopy(text);
  if (key.empty()) return -1;
  const vstring upper(key.c_str());
  if (Page* page = currentPage(); page != nullptr) {
    nobject* held = page->findObject(upper, 0, false);
    threadErrorClear();
    if (held != nullptr && held->typeCode() == typecode::kAlpha) return -1;
  }
  std::unique_ptr<series>& standIn = byName_[key];
  if (standIn == nullptr) {
    standIn = series::constructEmpty();
    vstring own(key.c_str());
    (void)standIn->setName(own, false);
  }
  return expression.seriesList().add(standIn.get(), upper, lag, false);
}

bool VariableStandIns::holds(const nobject* object) const {
  if (object == nullptr) return false;
  for (const auto& [name, standIn] : byName_)
    if (standIn.get() == object) return true;
  return false;
}

void VariableStandIns::clear() { byName_.clear(); }

}  // namespace tamrix
