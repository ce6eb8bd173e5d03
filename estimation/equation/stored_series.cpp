/*
 * Writes computed values into a series of the given name, notes the source equation in its history
 * and marks it touched.
 */
#include "estimation/equation/stored_series.h"

#include "data/series/series.h"
#include "estimation/equation/equation.h"
#include "objects/page.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

bool storeEquationSeries(const std::string& name, const std::vector<double>& values, int32_t clashError,
                         const Equation* equation, const std::string& history) {
  series* target = series::forNumericOutput(vstring(name.c_str()), clashError);
  if (target == nullptr) return false;
  // The series length rules: 3 values on 5 observations leave the last two NA, and surplus values
  // are ignored.
  for (int32_t t = 0; t < target->obsCount(); ++t)
    target->elements()[t] = static_cast<size_t>(t) < values.size() ? values[static_cast<size_t>(t)] : NA;
  // The history text is used only when an equation is given.
  if (equation != nullptr) {
    std::string text = history;
    if (equation->hasName()) text += " from equation " + std::string(equation->nameTempString().view());
    const vstring sampleText(equation->sampleText().c_str());
    target->recordHistory(vstring(text.c_str()), sampleText.isEmpty() ? nullptr : &sampleText);
  }
  target->touch();
  return true;
}

}  // namespace tamrix
