/*
 * Turns object type codes into names and decides which actual types satisfy a wanted one.
 * typeNameOf reads codes 0 to 51 from a table and hands the rest to a switch over the model
 * variable classes; objectTypeName puts its result into a temporary of the calling thread.
 * typeCodeMatches and listTypeCodeMatches are separate rules, and in both the order of the
 * arguments matters.
 */
#include "runtime/type_codes.h"

#include <array>

#include "runtime/text/vstring.h"
#include "runtime/thread_state.h"

namespace tamrix::typecode {
namespace {

// Both views point at string literals, so the names typeNameOf returns never expire.
struct TypeNames {
  std::string_view longName;
  std::string_view shortName;
};

// Indexed by the codes 0 to 51; codes without a class have empty names.
constexpr std::array<TypeNames, 52> kNames = {{
    {"ALL", "ALL"},
    {"SAMPLE", "SMPL"},
    {"SVECTOR", "SVEC"},
    {"EQUATION", "EQN"},
    {"GRAPH", "GRAPH"},
    {"TABLE", "TABLE"},
    {"TEXT", "TEXT"},
    {"PROGRAM", "PROG"},
    {"MODEL", "MODEL"},
    {"SYSTEM", "SYS"},
    {"VAR", "VAR"},
    {"STRING", "STRING"},
    {"POOL", "POOL"},
    {"SSPACE", "SS"},
    {"LOGL", "LOGL"},
    {"ALPHA", "ALPHA"},
    {"VALMAP", "VALMAP"},
    {"FACTOR", "FACTOR"},
    {"SPOOL", "SPOOL"},
    {"GRAPH", "GRAPH"},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {"GROUP+DATA", "GROUP+DATA"},
    {},
    {},
    {},
    {"GROUP", "GROUP"},
    {"SCALAR", "SCLR"},
    {"MAT/VEC/SYM", "MAT"},
    {"COEFLIST", "COEFLIST"},
    {"GROUP", "GROUP"},
    {"MATVECLIST", "MATVECLIST"},
    {"SYM", "SYM"},
    {"MATRIX", "MATRIX"},
    {"VECTOR", "VEC"},
    {"COEF", "COEF"},
    {"SERIES", "SERIES"},
    {"LINK", "LINK"},
    {},
    {},
    {"STRING", "STRING"},
    {"FORMULA", "FRML"},
    {"DATABASE", "DATABASE"},
    {"WORKFILE", "WORKFILE"},
}};

// The variable classes of models share one name in both forms.
std::string_view modelVariableName(int32_t code) {
  switch (code) {
    case kModelEndogenous: return "ENDOG";
    case kModelExogenous: return "EXOG";
    case kModelAdd: return "ADD";
    case kModelInnovation: return "INNOV";
    case kModelError: return "ERROR";
    case kModelLink:
    case kModelLinkAlternate: return "LINK";
    case kModelFormula:
    case kModelFormulaAlternate: return "FRML";
    case kModelSeries: return "SERIES";
    case kModelAlpha: return "ALPHA";
    default: return {};
  }
}

}  // namespace

std::string_view typeNameOf(int32_t code, bool shortForm) {
  // The sign test must precede the cast to size_t, which would turn -1 into a huge index; negative
  // codes end with an empty name instead.
  if (code >= 0 && code < static_cast<int32_t>(kNames.size())) {
    const TypeNames& names = kNames[static_cast<size_t>(code)];
    return shortForm ? names.shortName : names.longName;
  }
  return modelVariableName(code);
}

// The related pairs work one way: a wanted series (44) accepts a link (45), but a wanted link
// refuses a series.
bool typeCodeMatches(int32_t wanted, int32_t actual) {
  if (wanted == kAny || wanted == actual) return true;
  switch (wanted) {
    case kSeries: return actual == kLink;
    case kGraph: return actual == kGraphVariant;
    // The word GROUP names the first of the two classes listed as GROUP.
    case kGroupVariant: return actual == kGroup;
    // The range is 40 to 43, so a matrix (41) fits while a scalar (35) or a series (44) does not.
    case kMatrixFamily: return actual >= kSymmetricMatrix && actual <= kCoefficientVector;
    default: return false;
  }
}

// Gives kAny no special meaning: a wanted 0 matches only an actual 0 here.
bool listTypeCodeMatches(int32_t wanted, int32_t actual) {
  if (wanted == actual) return true;
  switch (wanted) {
    case kMatrixFamily: return actual >= kCoefficientList && actual <= kLink;
    case kPool: return actual == kSeries || actual == kGroup;
    default: return false;
  }
}

}  // namespace tamrix::typecode

namespace tamrix {

// The result is a ring slot, so its text lasts only until nextTempString comes round to that slot
// again.
vstring& objectTypeName(int32_t code, bool shortForm) {
  return nextTempString().assignView(typecode::typeNameOf(code, shortForm));
}

}  // namespace tamrix
