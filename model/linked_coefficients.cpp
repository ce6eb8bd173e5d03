#include "model/linked_coefficients.h"

#include <memory>
#include <string>
#include <vector>

#include "estimation/equation/equation.h"
#include "estimation/equation/simulation_coef.h"
#include "model/model.h"
#include "objects/page.h"
#include "output/text/text_object.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"

namespace tamrix {

LinkedCoefficientDraw::LinkedCoefficientDraw() = default;
LinkedCoefficientDraw::LinkedCoefficientDraw(LinkedCoefficientDraw&&) noexcept = default;
LinkedCoefficientDraw& LinkedCoefficientDraw::operator=(LinkedCoefficientDraw&&) noexcept = default;
LinkedCoefficientDraw::~LinkedCoefficientDraw() = default;

std::vector<LinkedCoefficientDraw> linkedCoefficientDraws(Model& model, std::vector<std::string>& notes) {
  std::vector<LinkedCoefficientDraw> out;
  Page* page = currentPage();
  if (page == nullptr || threadErrorPending()) return out;
  for (const std::string& line : model.allLines()) {
    const std::string_view text = trimmedView(line, BlankSet::kSpaceTabReturn);
    if (text.empty() || text.front() != ':') continue;
    // Only a plain link names the equation as estimated; the VARIABLE= forms
    // solve for another variable.
    const std::string name = asciiUpperCopy(trimmedText(text.substr(1), BlankSet::kSpaceTab));
    if (name.empty() || name.find_first_of(" \t+-") != std::string::npos) continue;
    auto* equation = dynamic_cast<Equation*>(page->findObject(vstring(name.c_str()), 0, false));
    threadErrorClear();
    if (equation == nullptr || !equation->estimated()) continue;
    const std::unique_ptr<TextObject> referenced(equation->modelText(true));
    if (referenced == nullptr) {
      // An equation that makes no model is not drawn; its link reports that
      // when the model is parsed.
      threadErrorClear();
      continue;
    }
    std::string first;
    for (const std::string& l : referenced->allLines()) {
      if (!trimmedView(l, BlankSet::kSpaceTabReturn).empty()) {
        first = trimmedText(l, BlankSet::kSpaceTabReturn);
        break;
      }
    }
    // Identities hold exactly and have nothing to draw.
    if (first.empty() || asciiUpperCopy(first).rfind("@IDENTITY", 0) == 0) continue;
    LinkedCoefficientDraw draw;
    draw.coefficients = equation->simulationCoefficients();
    if (draw.coefficients == nullptr) {
      threadErrorClear();
      continue;
    }
    if (threadErrorPending()) return out;
    if (draw.coefficients->covarianceFactor() == nullptr) {
      // Polynomial distributed lags carry no covariance to draw from.
      if (equation->specification().find(" PDL(") == std::string::npos)
        notes.push_back("\tCoefficient covariance of " + name +
                        " is not positive definite - coefficients not drawn");
      continue;
    }
    draw.equationName = name;
    draw.text = first;
    draw.endogenous = asciiUpperCopy(Model::determinedVariable(first));
    out.push_back(std::move(draw));
  }
  return out;
}

}  // namespace tamrix
