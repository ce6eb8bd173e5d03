#include "dataset/sheet/number_formats.h"

#include <algorithm>

namespace tamrix::dataset {
namespace {

constexpr std::string_view kFormats[kBuiltInFormatCount] = {
    "General",
    "0",
    "0.00",
    "#,##0",
    "#,##0.00",
    R"("$"#,##0;\-"$"#,##0)",
    R"("$"#,##0;[Red]\-"$"#,##0)",
    R"("$"#,##0.00;\-"$"#,##0.00)",
    R"("$"#,##0.00;[Red]\-"$"#,##0.00)",
    "0%",
    "0.00%",
    "0.00E+00",
    R"(#\ ?/?)",
    R"(#\ ??/??)",
    "d/mm/yyyy",
    R"(d\-mmm\-yy)",
    R"(d\-mmm)",
    R"(mmm\-yy)",
    R"(h:mm\ AM/PM)",
    R"(h:mm:ss\ AM/PM)",
    "h:mm",
    "h:mm:ss",
    R"(d/mm/yyyy\ h:mm)",
    R"(#,##0.000_ ;[Red]\-#,##0.000\ )",
    R"(#,##0;\-#,##0)",
    R"(#,##0;[Red]\-#,##0)",
    R"(#,##0.00;\-#,##0.00)",
    R"(#,##0.00;[Red]\-#,##0.00)",
    "##0.0E+0",
    "mm:ss",
    "@",
    "yyyy-mm-dd",
};

}  // namespace

std::string_view builtInNumberFormat(int32_t index) {
  if (index < 0 || index >= kBuiltInFormatCount) return {};
  return kFormats[index];
}

bool isBuiltInDateFormat(int32_t index) {
  return (index >= 14 && index <= 22) || (index >= 45 && index <= 47);
}

void FormatDateFlags::grow(int32_t index) {
  const size_t old = flags_.size();
  const size_t wanted = std::max<size_t>(static_cast<size_t>(index) * 2, static_cast<size_t>(index) + 1);
  flags_.resize(wanted, 0);
  if (!builtInDates_) return;
  for (size_t i = old; i < wanted; ++i) flags_[i] = isBuiltInDateFormat(static_cast<int32_t>(i)) ? 1 : 0;
}

bool FormatDateFlags::classify(int32_t index, std::string_view text, int32_t limit) {
  if (index < 0 || index >= limit) return false;
  if (static_cast<size_t>(index) >= flags_.size()) grow(index);
  size_t i = 0;
  while (i + 1 < text.size() && text[i] == '\\') i += 2;
  if (i < text.size() && text[i] == '[') {
    const size_t close = text.find(']', i);
    i = close == std::string_view::npos ? text.size() : close + 1;
  }
  if (i < text.size()) {
    const char c = static_cast<char>(text[i] >= 'a' && text[i] <= 'z' ? text[i] - 'a' + 'A' : text[i]);
    if (c == 'D' || c == 'H' || c == 'M' || c == 'S' || c == 'Y') flags_[static_cast<size_t>(index)] = 1;
  }
  return true;
}

bool FormatDateFlags::isDate(int32_t index) const {
  if (index < 0) return false;
  if (static_cast<size_t>(index) < flags_.size()) return flags_[static_cast<size_t>(index)] != 0;
  return builtInDates_ && isBuiltInDateFormat(index);
}

}  // namespace tamrix::dataset
