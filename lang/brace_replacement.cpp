#include "lang/brace_replacement.h"

#include <string>
#include <string_view>

#include "objects/nobject.h"
#include "objects/page_values.h"
#include "runtime/missing_value.h"
#include "runtime/text/number_text.h"
#include "runtime/text/text_edit.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

constexpr int32_t kUnmatchedBraces = 2119;
constexpr int32_t kNotStringOrScalar = 166;
constexpr int32_t kNestedBraces = 2120;
constexpr size_t kMostNameCharacters = 500;
// A replacement text may rebuild the nesting it came from ({a{b}} with B
// holding "{b}"), so rescans are counted and stop here.
constexpr int32_t kMostRescans = 4;

bool isBlankOrControl(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 1 && b <= 32;
}

void reportUnmatched(const vstring& text) {
  vstring quoted(text);
  threadErrorSetWithTexts(kUnmatchedBraces, vstring(), quoted.quoteDoubled());
}

// The name as it is looked up: upper case, trailing blanks and control
// characters cut.
vstring upperName(std::string name) {
  while (!name.empty() && isBlankOrControl(name.back())) name.pop_back();
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  vstring out;
  out.assignView(name);
  return out;
}

// The text that replaces a brace name: a string object's text or a scalar
// object's value; false with error 166 for anything else.
bool replacementOf(const vstring& name, std::string& out) {
  const ActivePage* page = activePage();
  nobject* o = page == nullptr ? nullptr : page->findObject(name, 0, false);
  const auto* values = dynamic_cast<const PageValueObject*>(o);
  const int32_t type = o == nullptr ? 0 : o->typeCode();
  if (values != nullptr && type == typecode::kString) {
    out = values->textValue().view();
  } else if (values != nullptr && type == typecode::kScalar) {
    const double value = values->scalarValue();
    if (isNA(value)) {
      out = "NA";
    } else {
      vstring number(formatWithDisplayFormat(value, "g.15"));
      out = trimInPlace(number).view();
    }
  } else {
    threadErrorSetWithTexts(kNotStringOrScalar, name, vstring());
    return false;
  }
  return !threadErrorPending();
}

}  // namespace

void replaceBraces(vstring& text, int32_t depth) {
  if (threadErrorPending() || text.findChar('{') == 0) return;
  const std::string_view t = text.view();
  std::string out;
  out.reserve(t.size());
  bool quoted = false;
  bool rescan = false;
  size_t i = 0;
  while (i < t.size()) {
    const char c = t[i];
    if (c == '"') quoted = !quoted;
    if (quoted || (c != '{' && c != '}')) {
      out.push_back(c);
      ++i;
      continue;
    }
    if (c == '}') {
      reportUnmatched(text);
      return;
    }
    // A brace name: blanks after "{" skipped, characters up to "}". A second
    // "{" copies the outer brace and the name so far out as they stand and
    // starts the inner name, whose replacement follows them; the result is
    // scanned again.
    int32_t stillOpen = 0;
    std::string name;
    size_t nameStart = i;
    ++i;
    while (i < t.size() && isBlankOrControl(t[i])) ++i;
    while (i < t.size() && t[i] != '}') {
      if (t[i] == '{') {
        out.append(t.substr(nameStart, i - nameStart));
        ++stillOpen;
        rescan = true;
        name.clear();
        nameStart = i;
        ++i;
        while (i < t.size() && isBlankOrControl(t[i])) ++i;
        continue;
      }
      if (name.size() < kMostNameCharacters) name.push_back(t[i]);
      ++i;
    }
    if (i >= t.size()) {
      reportUnmatched(text);
      return;
    }
    ++i;
    std::string replacement;
    if (!replacementOf(upperName(name), replacement)) return;
    out.append(replacement);
    // The braces left open by a nested name close in the text that follows.
    while (stillOpen > 0) {
      if (i >= t.size()) {
        reportUnmatched(text);
        return;
      }
      if (t[i] == '{') ++stillOpen;
      if (t[i] == '}') --stillOpen;
      out.push_back(t[i]);
      ++i;
    }
  }
  if (rescan && depth + 1 >= kMostRescans) {
    vstring quotedText(text);
    threadErrorSetWithTexts(kNestedBraces, vstring(), quotedText.quoteDoubled());
    return;
  }
  text.assignView(out);
  if (rescan) replaceBraces(text, depth + 1);
}

}  // namespace tamrix
