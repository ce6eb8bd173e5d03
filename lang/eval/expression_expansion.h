#pragma once
// Expression texts in a self-contained form: scalars and matrix, vector and
// coefficient elements replaced by their values, series that have a defining
// formula replaced by the formula (recursively), and every series reference
// and the date and trend functions shifted by a lag. The text is rewritten
// token by token; whatever is not understood is kept as it is.

#include <cstdint>
#include <string>
#include <string_view>

namespace tamrix {

class nobject;

// Rewrites `text` into `out`; true when a definition, group member or matrix,
// vector or coefficient element was replaced (a scalar alone does not
// count), and true after an error, which ends the work with the text built so
// far in `out`. A formula that reaches its own series again is error 1055
// ("for " and the series' name).
bool expandExpression(std::string_view text, std::string& out, int32_t lag, bool expandDefinitions,
                      bool expandCoefficients, bool expandNonSeries, bool unknownAsSeries);

// Appends x: "NA" for NA; a negative number folds into a sign just written
// ("+" becomes "-", "-" becomes "+", and a "-" after "(", "*", "/" or "^"
// is dropped) or is written with its own sign.
void appendSignedNumber(std::string& buffer, double x);

// Appends an expansion for a name; `rest` is the source text after the name
// and its arguments. Parentheses are added unless the expansion is a single
// token or nothing around it binds tighter.
void appendWithParentheses(std::string_view rest, std::string& buffer, const std::string& expansion);

// The defining formula of a series, when it has one. Formula series register
// their text here when they are defined (and clear it when they stop being
// formulas); the expansion reads it.
void setDefiningFormula(const nobject* series, std::string_view formula);
void clearDefiningFormula(const nobject* series);
bool definingFormula(const nobject* series, std::string& formula);

}  // namespace tamrix
