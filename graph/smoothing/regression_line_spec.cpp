/*
 * Converts the settings of a regression line between three forms: option strings, a specification
 * that holds numbers as typed text, and compact fields that hold them evaluated and go to a disk
 * record. readOptions fills the specification without judging the numbers, validate checks them,
 * and toFields evaluates them into the fields; fromFields goes the other way. The y and x
 * transforms share one type, in which kind selects the transform and which parameter counts. Most
 * steps do nothing while a thread error is pending.
 */
#include "graph/smoothing/regression_line_spec.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "runtime/missing_value.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/text/command_options.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Kinds 3, 4 and 5 carry a power, a Box-Cox parameter and a polynomial degree; for the others the
// parameter is NA or ignored.
bool hasParameter(uint8_t kind) { return kind == 3 || kind == 4 || kind == 5; }

}  // namespace

// Evaluates the one text that belongs to the kind. A text that cannot be evaluated does not leave
// an error pending, so validate the specification first.
void FitTransform::setFromSpec(const FitTransformSpec& spec) {
  if (threadErrorPending()) return;
  kind = static_cast<uint8_t>(spec.kind);
  if (kind == 3)
    parameter = spec.power();
  else if (kind == 4)
    parameter = spec.boxCox();
  else if (kind == 5)
    parameter = spec.degree();
  else
    parameter = NA;
}

// Only the text of the current kind is rewritten; the texts of the other kinds keep what the
// specification held.
void FitTransform::toSpec(FitTransformSpec& spec) const {
  if (threadErrorPending()) return;
  spec.kind = kind;
  if (kind == 3)
    spec.powerText = g12Text(parameter);
  else if (kind == 4)
    spec.boxCoxText = g12Text(parameter);
  else if (kind == 5)
    spec.degreeText = spectext::decimal(polynomialDegree());
}

// The degree is stored as a double and rounded down, so 2.7 gives 2. Any other kind, or an NA
// parameter, counts as degree 1, a straight line.
int32_t FitTransform::polynomialDegree() const {
  if (kind != 5 || isNA(parameter)) return 1;
  // Held to the integers' range, where a degree beyond any allowed one is
  // still refused as such.
  return static_cast<int32_t>(std::clamp(std::floor(parameter), -2147483648.0, 2147483647.0));
}

// A parameter left over under a kind that does not use it makes no difference, and two NA
// parameters count as equal.
bool FitTransform::equals(const FitTransform& o) const {
  return kind == o.kind && (!hasParameter(kind) || bothNAOrEqual(parameter, o.parameter));
}

// With prefix x the options are xp=, xb= and xd= with a value, and the bare words xl and xi. Slots
// are read in order and the last match decides the kind: xp=2 followed by xl ends as kind 1, with
// the power text still stored.
void FitTransformSpec::readOptions(const char* prefix, OptionList list, bool allowPolynomial) {
  if (threadErrorPending() || list == nullptr) return;
  std::string p(prefix);
  p = asciiLowerCopy(p);
  for (int32_t i = 0; i < kCommandOptionSlots; ++i) {
    const std::string_view option = spectext::at(list, i);
    // The split is at the first equals sign, so a value may itself contain one.
    const size_t eq = option.find('=');
    if (eq != std::string_view::npos) {
      const std::string_view name = option.substr(0, eq);
      const std::string value = trimmedText(option.substr(eq + 1), BlankSet::kSpaceTab);
      if (asciiEqualsNoCase(trimmedView(name, BlankSet::kSpaceTab), p + "p")) {
        powerText = spectext::fieldText(value, kSpecTextChars);
        kind = 3;
        // The slots are matched here without spectext::value, so each one used has to be reported
        // to the open tally.
        spectext::taken(option);
      } else if (asciiEqualsNoCase(trimmedView(name, BlankSet::kSpaceTab), p + "b")) {
        boxCoxText = spectext::fieldText(value, kSpecTextChars);
        kind = 4;
        spectext::taken(option);
      } else if (allowPolynomial && asciiEqualsNoCase(trimmedView(name, BlankSet::kSpaceTab), p + "d")) {
        degreeText = spectext::fieldText(value, kSpecTextChars);
        kind = 5;
        spectext::taken(option);
      }
    } else if (asciiEqualsNoCase(trimmedView(option, BlankSet::kSpaceTab), p + "l")) {
      // The bare words need no text; setting the kind is enough.
      kind = 1;
      spectext::taken(option);
    } else if (asciiEqualsNoCase(trimmedView(option, BlankSet::kSpaceTab), p + "i")) {
      kind = 2;
      spectext::taken(option);
    }
  }
}

// The text is evaluated anew on every call, and the texts of other kinds are never evaluated.
double FitTransformSpec::power() const { return kind == 3 ? spectext::number(powerText) : NA; }

double FitTransformSpec::boxCox() const { return kind == 4 ? spectext::number(boxCoxText) : NA; }

int32_t FitTransformSpec::degree() const { return kind == 5 ? spectext::integer(degreeText) : 1; }

int32_t FitTransformSpec::validate(int32_t commandMode) const {
  if (threadErrorPending()) return 0;
  if (kind == 3 && isNA(power()))
    return spectext::reportInvalid(commandMode, kValidValuePrefix, "for the power parameter.");
  if (kind == 4 && isNA(boxCox()))
    return spectext::reportInvalid(commandMode, kValidValuePrefix, "for the Box-Cox parameter.");
  if (kind == 5) {
    const int32_t d = degree();
    // Degree 0, a constant, is allowed; the upper limit is 25.
    if (d < 0 || d > kMaxPolynomialDegree) {
      return spectext::reportInvalid(commandMode, kValidValuePrefix,
                                     "for the degree of polynomial (must be between 0 and " +
                                         spectext::decimal(kMaxPolynomialDegree) + ").");
    }
  }
  return 1;
}

// Builds the label of a transformed variable, leaving out steps that change nothing: a power of 1
// gives the plain name.
std::string FitTransformSpec::describeVariable(const std::string& name) const {
  if (threadErrorPending()) return {};
  switch (kind) {
    case 1: return "Log(" + name + ")";
    case 2: return "1/(" + name + ")";
    case 3: {
      const double p = power();
      if (p == 1) return name;
      return "(" + name + ")^" + spectext::formatted(p, "g.3");
    }
    case 4: {
      const double l = boxCox();
      // A Box-Cox parameter of 0 is the logarithm, the limit of the general form. For name x, 1
      // gives ((x)-1) and 2 gives ((x)^2-1)/2.
      if (l == 0) return "Log(" + name + ")";
      std::string text = "((" + name + ")";
      if (l != 1) text += "^" + spectext::formatted(l, "g.3");
      text += "-1)";
      if (l != 1) text += "/" + spectext::formatted(l, "g.3");
      return text;
    }
    case 5: return "Poly(deg=" + spectext::decimal(degree()) + ") of " + name;
    default: return name;
  }
}

// The legend setting is not compared, so fields that differ only there count as equal.
bool GlobalRegFields::equals(const GlobalRegFields& o) const {
  return yTransform.equals(o.yTransform) && xTransform.equals(o.xTransform) &&
         robustIterations == o.robustIterations;
}

// The order and widths here are the record's layout: one 32-bit integer, two doubles, then three
// bytes. readFields must take them in the same order, so change both together.
void GlobalRegFields::writeFields(diskBuffer& record) const {
  record.writeInt32(robustIterations);
  record.writeDouble(yTransform.parameter);
  record.writeDouble(xTransform.parameter);
  record.writeByte(yTransform.kind);
  record.writeByte(xTransform.kind);
  record.writeByte(legend);
}

void GlobalRegFields::readFields(diskBuffer& record) {
  robustIterations = record.readInt32();
  yTransform.parameter = record.readDouble();
  xTransform.parameter = record.readDouble();
  yTransform.kind = record.readByte();
  xTransform.kind = record.readByte();
  legend = record.readByte();
}

void RegressionLineSpec::readOptions(OptionList list) {
  if (threadErrorPending() || list == nullptr) return;
  // Polynomials are for x only; a yd= option is not taken and stays unmarked in the tally.
  y.readOptions("y", list, false);
  x.readOptions("x", list, true);
  if (threadErrorPending()) return;
  const std::string m = spectext::value("m", list);
  // Giving m is what turns the robust fit on: m=8 stores the text 8 and sets robust. Without a
  // value, both keep their earlier state.
  if (!m.empty()) {
    iterationsText = spectext::fieldText(m, kSpecTextChars);
    robust = 1;
  }
  const std::string s = spectext::value("s", list);
  if (!s.empty()) resultName = spectext::fieldText(s, kSpecNameChars);
  legend.readOptions(list);
}

int32_t RegressionLineSpec::robustIterations() const {
  return robust != 0 ? spectext::integer(iterationsText) : 0;
}

int32_t RegressionLineSpec::validate(int32_t commandMode) const {
  // y is checked before x and the first failure ends the check, so only one message is reported. A
  // pending error also gives 0 here.
  if (y.validate(commandMode) == 0 || x.validate(commandMode) == 0) return 0;
  if (robust != 0) {
    const int32_t m = robustIterations();
    // A text that fails to evaluate reads as 0 and is therefore refused by the lower bound.
    if (m < 1 || m > kMaxRobustIterations) {
      return spectext::reportInvalid(commandMode, kValidValuePrefix,
                                     "for the number of robust iterations (must be between 1 and " +
                                         spectext::decimal(kMaxRobustIterations) + ").");
    }
  }
  return 1;
}

std::string RegressionLineSpec::describe() const {
  if (threadErrorPending()) return {};
  const auto name = [](int32_t kind) {
    return kind >= 0 && kind < 6 ? FitTransformSpec::kKindNames[kind] : "";
  };
  std::string text = name(y.kind);
  // Two untransformed variables, or Box-Cox on both sides, are described by one name. Otherwise
  // both names appear, y first, joined by a slash if either side is Box-Cox and by a hyphen if
  // not.
  if ((y.kind == 0 && x.kind == 0) || (y.kind == 4 && x.kind == 4)) return text;
  text += (y.kind == 4 || x.kind == 4) ? "/" : "-";
  text += name(x.kind);
  return text;
}

void RegressionLineSpec::fromFields(const GlobalRegFields& f) {
  if (threadErrorPending()) return;
  f.yTransform.toSpec(y);
  f.xTransform.toSpec(x);
  // In the fields, 0 iterations stands for no robust fit. The text is then set to 4, which has no
  // effect until robust is turned on, because robustIterations returns 0 without it.
  if (f.robustIterations != 0) {
    robust = 1;
    iterationsText = spectext::decimal(f.robustIterations);
  } else {
    robust = 0;
    iterationsText = "4";
  }
  legend.choice = f.legend;
}

// Each text is evaluated here, so the fields hold plain numbers; resultName is not carried over.
void RegressionLineSpec::toFields(GlobalRegFields& f) const {
  if (threadErrorPending()) return;
  f.yTransform.setFromSpec(y);
  f.xTransform.setFromSpec(x);
  f.robustIterations = robustIterations();
  f.legend = static_cast<uint8_t>(legend.choice);
}

}  // namespace tamrix
