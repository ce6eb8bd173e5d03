// The VAR's texts: the restriction texts (APPEND, CLEARTEXT), the
// cointegration restriction guide, the representations and the System
// specification of MAKESYSTEM.

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "estimation/var/var_object.h"
#include "objects/keywords/option_words.h"
#include "objects/page.h"
#include "objects/text_object_makers.h"
#include "output/text/text_object.h"
#include "runtime/error_codes.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// Only the first option names the text type. No options give an empty string, which the callers
// turn into their error.
std::string firstOption(std::span<const vstring> options) {
  return options.empty() ? std::string() : std::string(options[0].view());
}

}  // namespace

// Puts brackets round a name that has a sum, comparison or logical operator outside its own
// brackets, so that a coefficient multiplies all of it: X-Y(-1) becomes (X-Y(-1)), while GDP(-1)
// stays bare. Products and quotients need none behind "C(1)*".
std::string parenthesizeIfCompound(const std::string& name) {
  int32_t depth = 0;
  // The upper-case copy serves only to find AND and OR in any case; the name itself is returned as
  // it was written.
  const std::string u = asciiUpperCopy(name);
  for (size_t i = 0; i < u.size(); ++i) {
    const char ch = u[i];
    if (ch == '(') ++depth;
    if (ch == ')') --depth;
    // Anything inside brackets is passed over, and so is the first character, where a sign belongs
    // to the name and joins nothing.
    if (depth != 0 || i == 0) continue;
    if (ch == '+' || ch == '-' || ch == '<' || ch == '=' || ch == '>' || u.compare(i, 5, " AND ") == 0 ||
        u.compare(i, 4, " OR ") == 0)
      return "(" + name + ")";
  }
  return name;
}

// The result is null on success as well as on failure, so a caller learns the outcome from the
// thread error. The type is compared exactly and must arrive in upper case.
viewObject* VAR::appendText(const std::string& text, std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  const std::string type = firstOption(options);
  std::unique_ptr<TextObject>* target = type == "SVAR" ? &svarText : type == "COINT" ? &cointText : nullptr;
  if (target == nullptr) {
    threadErrorSetWithTexts(
        errorcode::kMessageText,
        vstring("Text type to append (SVAR or COINT) not specified correctly in required option argument."),
        vstring());
    return nullptr;
  }
  // The text object is made at the first append; later appends add lines to the same one.
  if (*target == nullptr) *target = std::make_unique<TextObject>();
  (*target)->appendLine(text);
  touch();
  return nullptr;
}

viewObject* VAR::clearText(std::span<const vstring> options) {
  if (threadErrorPending()) return nullptr;
  const std::string type = firstOption(options);
  if (type == "SVAR") {
    if (svarText != nullptr) svarText->clearText();
  } else if (type == "COINT") {
    // Clearing a text that was never made is no error. The restrictions are switched off with it,
    // since nothing is left to impose.
    if (cointText != nullptr) cointText->clearText();
    restrictCoint = false;
  } else {
    threadErrorSetWithTexts(
        errorcode::kMessageText,
        vstring("Text type to clear (SVAR or COINT) not specified correctly in required option argument."),
        vstring());
    return nullptr;
  }
  touch();
  return nullptr;
}

std::string cointRestrictionGuide(bool restrictionsOn, const std::vector<std::string>& names) {
  std::string out;
  if (!restrictionsOn)
    out += "Cointegration restrictions are not applied, and cannot be edited,\nuntil \"Impose Restrictions\" is checked below.\n";
  out += "Restrictions may be placed on the coefficients B(r,k) of the r-th\ncointegrating relation:\n\n";
  std::string line = "   ";
  for (size_t k = 0; k < names.size(); ++k) {
    line += "B(r," + std::to_string(k + 1) + ")*" + names[k];
    // The plus sign is added before the line is broken, so a continued line ends with it and the
    // next one starts with a term.
    if (k + 1 < names.size()) line += " + ";
    // Tested after a whole term is added, so a line may run past 40 characters but a term is never
    // split.
    if (line.size() > 40) {
      out += line + "\n";
      line = "   ";
    }
  }
  // Three characters are just the indent. A longer line still holds unwritten terms, while one
  // flushed by the last term adds no blank line here.
  if (line.size() > 3) out += line + "\n";
  out += "\nRestrictions may also be put on the adjustment coefficients, where\n";
  out += "A(k,r) is the coefficient of the r-th cointegrating relation in the k-th\n";
  out += "VEC equation, and where:\n\n";
  for (size_t k = 0; k < names.size(); ++k)
    out += "   k = " + std::to_string(k + 1) + "     D(" + names[k] + ")  equation\n";
  return out;
}

std::vector<std::string> VAR::regNamesByLag() const {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < regNames.size() && regNames[i].rfind("CointEq", 0) == 0) out.push_back(regNames[i++]);
  // Names starting with CointEq stay in front; the lag block begins after them.
  const size_t first = i;
  const auto L = static_cast<size_t>(lagCount);
  const size_t n = static_cast<size_t>(eqCount);
  // The names are stored variable by variable and come out lag by lag. With two variables and two
  // lags, Y(-1), Y(-2), X(-1), X(-2) become Y(-1), X(-1), Y(-2), X(-2). When there are too few
  // names for a full block, nothing is reordered and the loop at the end copies them as they
  // stand.
  if (first + n * L <= regNames.size()) {
    for (size_t q = 0; q < L; ++q)
      for (size_t v = 0; v < n; ++v) out.push_back(regNames[first + v * L + q]);
    i = first + n * L;
  }
  for (; i < regNames.size(); ++i) out.push_back(regNames[i]);
  return out;
}

std::string VAR::representationsText() const {
  if (!isEstimated) return "VAR does not have estimates\n";
  std::string out = "Estimation Proc:\n===============================\n" + commandLine() + "\n\n";
  out += "VAR Model:\n===============================\n";
  for (int32_t e = 0; e < eqCount; ++e) {
    std::string line = depNames[static_cast<size_t>(e)] + " = ";
    for (int32_t c = 0; c < coefsPerEq; ++c) {
      const std::string& name = regNames[static_cast<size_t>(c)];
      if (c > 0) line += " + ";
      // Two indices, equation and coefficient, both from 1. systemText numbers its coefficients
      // differently.
      line += "C(" + std::to_string(e + 1) + "," + std::to_string(c + 1) + ")";
      // The constant's coefficient stands alone, without a factor.
      if (name != "C") line += "*" + parenthesizeIfCompound(name);
    }
    out += line + "\n\n";
  }
  const std::string substituted = substitutedText();
  if (!substituted.empty())
    out += "VAR Model - Substituted Coefficients:\n===============================\n" + substituted;
  return out;
}

std::string VAR::systemText(bool byLag) const {
  const std::vector<std::string> names = byLag ? regNamesByLag() : regNames;
  std::string out;
  // Runs on across the equations, so no coefficient is shared between them: with three regressors
  // each, the second equation starts at C(4).
  int32_t s = 0;
  for (int32_t e = 0; e < eqCount; ++e) {
    std::string line = depNames[static_cast<size_t>(e)] + " = ";
    for (size_t c = 0; c < names.size(); ++c) {
      if (c > 0) line += " + ";
      line += "C(" + std::to_string(++s) + ")";
      if (names[c] != "C") line += "*" + parenthesizeIfCompound(names[c]);
    }
    out += line + "\n\n";
  }
  return out;
}

viewObject* VAR::makeSystem(std::span<const vstring> options, bool byLag) {
  if (threadErrorPending()) return nullptr;
  if (!isEstimated) {
    threadErrorSetWithTexts(kVarNotEstimatedError, vstring("VAR"), vstring());
    return nullptr;
  }
  std::string name;
  for (const vstring& option : options) {
    const std::string o = asciiUpperCopy(option.view());
    // v may point into o, which lasts for this pass only, so it is copied at once. The name comes
    // from the upper-case copy, and a later name option replaces an earlier one.
    if (const std::string_view v = settingValue(o, {"N"_option}); !v.empty()) name = v;
    // The option can only switch the order by lag on; it cannot undo a true argument.
    if (o == "BYLAG") byLag = true;
  }
  // Held by a unique_ptr so that each early return below deletes the unplaced object. It is
  // released only once the rename has succeeded.
  std::unique_ptr<nobject> made(makeObjectFromText(typecode::kSystem, "System", systemText(byLag)));
  if (made == nullptr) return nullptr;
  Page* page = currentPage();
  if (page == nullptr) return nullptr;
  if (name.empty()) name = std::string(page->uniqueNameFor(vstring("SYS"), false).view());
  if (!made->rename(vstring(name.c_str()), true, true) || threadErrorPending()) return nullptr;
  made.release()->setSourceLabel(nameTempString());
  return nullptr;
}

}  // namespace tamrix
