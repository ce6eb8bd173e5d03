#include "model/linked_coefficients.h"

#include <memory>
#include <string>
#include <vector>

#include "estimation/equation/equation.h"
#include "estimation/equation/equation_texts.h"
#include "estimation/equation/simulation_coef.h"
#include "estimation/system/system.h"
#include "model/model.h"
#include "objects/page.h"
#include "output/text/text_object.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/word_list.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {

LinkedCoefficientDraw::LinkedCoefficientDraw() = default;
LinkedCoefficientDraw::LinkedCoefficientDraw(LinkedCoefficientDraw&&) noexcept = default;
LinkedCoefficientDraw& LinkedCoefficientDraw::operator=(LinkedCoefficientDraw&&) noexcept = default;
LinkedCoefficientDraw::~LinkedCoefficientDraw() = default;

namespace {

// The equation's model line with its coefficients as @COEF(n); empty for an
// identity or an equation that makes no model.
std::string equationLine(Equation& equation) {
  const std::unique_ptr<TextObject> referenced(equation.modelText(true));
  if (referenced == nullptr) {
    // Its link reports that when the model is parsed.
    threadErrorClear();
    return {};
  }
  for (const std::string& l : referenced->allLines()) {
    const std::string line = trimmedText(l, BlankSet::kSpaceTabReturn);
    if (line.empty()) continue;
    // Identities hold exactly and have nothing to draw.
    return asciiUpperCopy(line).rfind("@IDENTITY", 0) == 0 ? std::string() : line;
  }
  return {};
}

// The System's equation lines, as the model links them, with each name of
// its coefficient list in place as @COEF(n).
std::vector<std::string> systemLines(System& system) {
  std::vector<CoefficientReference> references;
  for (const std::string& name : whitespaceWords(system.coefNames)) references.push_back({asciiUpperCopy(name), 0.0});
  std::vector<std::string> out;
  for (vstring* line = system.firstEquationLine(); line != nullptr; line = system.nextEquationLine()) {
    vstring upper;
    upper.assignUpperOutsideQuotes(std::string(line->view()).c_str());
    out.push_back(buildSubstitutedSpecText(upper.view(), references, true));
  }
  return out;
}

}  // namespace

std::vector<LinkedCoefficientDraw> linkedCoefficientDraws(Model& model, std::vector<std::string>& notes) {
  std::vector<LinkedCoefficientDraw> out;
  Page* page = currentPage();
  if (page == nullptr || threadErrorPending()) return out;
  for (const std::string& line : model.allLines()) {
    const std::string_view text = trimmedView(line, BlankSet::kSpaceTabReturn);
    if (text.empty() || text.front() != ':') continue;
    // Only a plain link names the object as estimated; the VARIABLE= forms
    // solve for another variable.
    const std::string name = asciiUpperCopy(trimmedText(text.substr(1), BlankSet::kSpaceTab));
    if (name.empty() || name.find_first_of(" \t+-") != std::string::npos) continue;
    nobject* object = page->findObject(vstring(name.c_str()), 0, false);
    threadErrorClear();
    LinkedCoefficientDraw draw;
    std::vector<std::string> lines;
    bool polynomialLags = false;
    if (auto* equation = dynamic_cast<Equation*>(object); equation != nullptr && equation->estimated()) {
      const std::string referenced = equationLine(*equation);
      if (referenced.empty()) continue;
      lines.push_back(referenced);
      draw.coefficients = equation->simulationCoefficients();
      polynomialLags = equation->specification().find(" PDL(") != std::string::npos;
    } else if (auto* system = dynamic_cast<System*>(object); system != nullptr && system->estimated != 0) {
      lines = systemLines(*system);
      draw.coefficients = system->simulationCoefs();
    } else {
      continue;
    }
    if (draw.coefficients == nullptr) {
      threadErrorClear();
      continue;
    }
    if (threadErrorPending()) return out;
    if (draw.coefficients->covarianceFactor() == nullptr) {
      // Polynomial distributed lags carry no covariance to draw from.
      if (!polynomialLags)
        notes.push_back("\tCoefficient covariance of " + name + " is not positive definite - coefficients not drawn");
      continue;
    }
    draw.objectName = name;
    for (const std::string& l : lines)
      draw.lines.emplace_back(asciiUpperCopy(Model::determinedVariable(l)), l);
    out.push_back(std::move(draw));
  }
  return out;
}

}  // namespace tamrix
