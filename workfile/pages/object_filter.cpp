// The object filter of holders, its dialog exchange and description, and
// the name lookups of @WLOOKUP and @WQUERY.

#include "workfile/pages/object_filter.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "objects/databases/database_lookup.h"
#include "platform/text/ascii_case.h"
#include "runtime/error_codes.h"
#include "runtime/object.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/wildcard_pattern.h"
#include "runtime/text/word_list.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {
// dialogValues reads a box back from the first code of its array alone, so the codes of one box
// have to be switched together, as applyDialogValues does.
constexpr int32_t kSeriesCodes[] = {typecode::kSeries};
constexpr int32_t kAlphaCodes[] = {typecode::kAlpha};
constexpr int32_t kLinkCodes[] = {typecode::kLink};
constexpr int32_t kGroupCodes[] = {typecode::kGroup, typecode::kSample, typecode::kValueMap};
constexpr int32_t kGraphCodes[] = {typecode::kGraph, typecode::kGraphVariant, typecode::kTable,
                                   typecode::kText, typecode::kSpool};
constexpr int32_t kEstimationCodes[] = {typecode::kEquation, typecode::kSystem,     typecode::kVar,
                                        typecode::kPool,     typecode::kStateSpace, typecode::kLogLikelihood,
                                        typecode::kFactor};
constexpr int32_t kMatrixCodes[] = {typecode::kMatrix, typecode::kVector, typecode::kCoefficientVector,
                                    typecode::kSymmetricMatrix, typecode::kScalar};
constexpr int32_t kModelCodes[] = {typecode::kModel};

// The order here is the index order of FilterDialogValues::boxes, so moving a row changes which
// types a stored box value stands for. Each type code has to lie from 1 to kFilterTypeFlags - 1:
// applyDialogValues uses it as an index unchecked, and flag 0 is the marker for every type.
constexpr FilterBox kBoxes[kFilterBoxes] = {
    {1140, "&Series", kSeriesCodes},
    {1162, "Alphas", kAlphaCodes},
    {1161, "Links between WF pages", kLinkCodes},
    {1148, "&Groups - Samples - Valmaps", kGroupCodes},
    {1144, "G&raphs - Tables - Text", kGraphCodes},
    {1141, "&Estimation objects (i.e. equations, systems, ...)", kEstimationCodes},
    {1145, "&Matrix algebra objects (i.e. matrices,scalars, ...)", kMatrixCodes},
    {1147, "&Models", kModelCodes},
};

// The function-local static is built on first use, so a dialog can be installed during start-up
// whatever the order of initialization. It starts empty, which edit takes as "no dialog".
ObjectFilterDialog& installedFilterDialog() {
  static ObjectFilterDialog dialog;
  return dialog;
}

// Normalizes pattern text to upper-case words with one blank between them: "  x*   y? " becomes
// "X* Y?". Blank input becomes "*", so the result holds at least one word, and applyDialogValues
// relies on that when it takes the first.
std::string trimmedUpper(std::string_view text) {
  std::string s;
  for (const std::string& w : whitespaceWords(text)) {
    if (!s.empty()) s += ' ';
    s += w;
  }
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(textchars::asciiUpperByte(c)); });
  return s.empty() ? std::string("*") : s;
}

std::string quotedWords(const std::string& text) {
  std::string out;
  for (const std::string& w : whitespaceWords(text)) {
    if (!out.empty()) out += ' ';
    out += '"' + asciiLowerCopy(w) + '"';
  }
  return out;
}

}  // namespace

std::span<const FilterBox> filterBoxes() { return kBoxes; }

ObjectFilterDialog installObjectFilterDialog(ObjectFilterDialog dialog) {
  return std::exchange(installedFilterDialog(), std::move(dialog));
}

// Flag 0 is filled along with the others, so includesEveryType holds from the start and agrees
// with passAll_, which starts at 1.
ObjectFilter::ObjectFilter()
    : options_{1, 0, 0, 0, 1, 0}, firstPattern_("*"), namePatterns_("*"), descriptionPattern_("*") {
  typeFlags_.fill(1);
}

// Codes outside the flag table, such as -1 or 46, take the answer of flag 0 instead of indexing
// past the array.
bool ObjectFilter::includesType(int32_t code) const {
  if (code >= 0 && code < kFilterTypeFlags) return typeFlags_[static_cast<size_t>(code)] != 0;
  // Types without a flag of their own are listed only when every type is.
  return includesEveryType();
}

// The type test comes before the name patterns, and one matching pattern is enough. An object
// without a name is compared as empty text.
bool ObjectFilter::matches(const object& o) const {
  if (passAll_ != 0) return true;
  if (!includesType(o.typeCode())) return false;
  const char* name = o.name();
  const std::string_view text = name != nullptr ? std::string_view(name) : std::string_view();
  if (compareFirstWords(text, firstPattern_, true)) return true;
  const std::vector<std::string> patterns = whitespaceWords(namePatterns_);
  // Starts at 1 because word 0 was already tried as firstPattern_, the copy cut to
  // kFirstPatternLength.
  for (size_t i = 1; i < patterns.size(); ++i) {
    if (compareFirstWords(text, patterns[i], true)) return true;
  }
  return false;
}

FilterDialogValues ObjectFilter::dialogValues() const {
  FilterDialogValues values;
  for (size_t b = 0; b < kFilterBoxes; ++b) values.boxes[b] = includesType(kBoxes[b].typeCodes.front());
  values.options = options_;
  values.namePatterns = asciiLowerCopy(namePatterns_);
  values.descriptionPattern = asciiLowerCopy(descriptionPattern_);
  return values;
}

// Rebuilds every derived field (flags, first pattern, count, passAll_) from the edited values.
// They have to change together, since matches and describe trust passAll_ without looking at the
// rest.
void ObjectFilter::applyDialogValues(const FilterDialogValues& values) {
  const bool all = std::all_of(values.boxes.begin(), values.boxes.end(), [](bool b) { return b; });
  // With all boxes ticked every flag is set, including flag 0 and codes that belong to no box.
  // With even one box clear, all flags drop to 0 and only the codes of ticked boxes return, so
  // types outside the boxes are no longer listed.
  typeFlags_.fill(all ? 1 : 0);
  if (!all) {
    for (size_t b = 0; b < kFilterBoxes; ++b) {
      if (!values.boxes[b]) continue;
      for (const int32_t code : kBoxes[b].typeCodes) typeFlags_[static_cast<size_t>(code)] = 1;
    }
  }
  options_ = values.options;
  namePatterns_ = trimmedUpper(values.namePatterns);
  descriptionPattern_ = trimmedUpper(values.descriptionPattern);
  const std::vector<std::string> patterns = whitespaceWords(namePatterns_);
  firstPattern_ = patterns.front().substr(0, kFirstPatternLength);
  patternCount_ = static_cast<int32_t>(patterns.size());
  // Needs all boxes and both pattern texts equal to "*". A text such as "* X" lets the same names
  // through but still counts as an active filter. The option flags play no part.
  passAll_ = all && namePatterns_ == "*" && descriptionPattern_ == "*" ? 1 : 0;
}

bool ObjectFilter::edit(const char* templateName) {
  ObjectFilterDialog& dialog = installedFilterDialog();
  if (!dialog) return false;
  // The dialog works on a copy, so nothing it changes reaches the filter before OK.
  FilterDialogValues values = dialogValues();
  if (!dialog(templateName != nullptr ? templateName : "OBJ_FILTER", values)) return false;
  applyDialogValues(values);
  return true;
}

std::string ObjectFilter::describe(bool withTypes) const {
  if (passAll_ != 0) return std::string();
  std::string text;
  if (namePatterns_ != "*") text = "name matches " + quotedWords(namePatterns_);
  if (descriptionPattern_ != "*") {
    if (!text.empty()) text += " and ";
    text += "description matches " + quotedWords(descriptionPattern_);
  }
  if (withTypes && !includesEveryType()) {
    std::vector<std::string> names;
    // Starts at 1 because slot 0 is the marker for every type, not a type to name. Codes with an
    // empty type name are left out of the text.
    for (int32_t code = 1; code < kFilterTypeFlags; ++code) {
      if (typeFlags_[static_cast<size_t>(code)] == 0) continue;
      const std::string_view name = typecode::typeNameOf(code, false);
      if (!name.empty()) names.emplace_back(name);
    }
    std::string types;
    for (const std::string& n : names) types += (types.empty() ? "" : " or ") + n;
    // The brackets keep the alternatives together after an " and ": two names a and b read type=(a
    // or b), a single one type=a.
    if (names.size() >= 2) types = "(" + types + ")";
    if (!text.empty()) text += " and ";
    text += "type=" + asciiLowerCopy(types);
  }
  return text;
}

// Handles the elements from left to right and gathers their names in a local text. The result is
// filled only at the end, so a failure at a later element also drops the names found by earlier
// ones.
vstring& wildcardLookup(const vstring& patterns, const vstring& typeList) {
  vstring& result = nextTempString().clear();
  if (threadErrorPending()) return result;
  std::vector<vstring> typeWords;
  for (const std::string& w : whitespaceWords(typeList.view())) typeWords.emplace_back(w.c_str());
  std::string collected;
  for (const std::string& element : whitespaceWords(patterns.view())) {
    const size_t slash = element.rfind('\\');
    const size_t colons = element.find("::");
    // A backslash decides before "::" does. "wf::page\x*" is therefore page "wf::page" with
    // pattern "x*", while "db::x*" is database "db" with pattern "x*". An element with nothing
    // after its separator is skipped without an error.
    if (slash == std::string::npos && colons != std::string::npos) {
      const std::string name = element.substr(colons + 2);
      if (name.empty()) continue;
      vstring names;
      if (!databaseLookup().objectNames(vstring(element.substr(0, colons).c_str()), vstring(name.c_str()),
                                        typeWords, names)) {
        return result.clear();
      }
      collected += std::string(names.view());
      continue;
    }
    const std::string name = slash == std::string::npos ? element : element.substr(slash + 1);
    if (name.empty()) continue;
    // The page is looked up per element, not at the start, so a list of database elements alone
    // works with no workfile open.
    workfile* current = activePage();
    if (current == nullptr) {
      threadErrorSet(errorcode::kNoWorkfile);
      return result.clear();
    }
    workfile* page = current;
    if (slash != std::string::npos) {
      const vstring pageSpec(element.substr(0, slash).c_str());
      // The active page may be the workbook itself or a page that belongs to one; both lead to the
      // book that resolves the page text.
      workbook* book = dynamic_cast<workbook*>(current);
      if (book == nullptr) book = current->workbookOf();
      page = book != nullptr ? book->resolvePageSpec(pageSpec, false) : nullptr;
      if (page == nullptr) {
        threadErrorSetWithTexts(errorcode::kPageNotFound, pageSpec, vstring());
        return result.clear();
      }
    }
    const vstring names(page->objectNamesText(vstring(name.c_str()), typeWords));
    if (threadErrorPending()) return result.clear();
    collected += std::string(names.view());
  }
  // The names are joined by blanks; none follows the last.
  while (!collected.empty() && collected.back() == ' ') collected.pop_back();
  return result.assignView(collected);
}

// The answer goes into a local text first, so a failed query cannot leave part of its output in
// the result.
vstring& databaseQuery(const vstring& database, const vstring& condition, const vstring& attributes) {
  vstring& result = nextTempString().clear();
  if (threadErrorPending()) return result;
  vstring out;
  if (!databaseLookup().query(database, condition, attributes, out)) return result.clear();
  return result.assignView(out.view());
}

}  // namespace tamrix
