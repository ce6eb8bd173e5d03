#include "runtime/text/reserved_names.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "runtime/global_texts.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

// In byte order: every name is looked up here as it is taken.
constexpr std::array<std::string_view, 32> kReservedWords = {
    "ABS", "AND", "AR",  "CNORM", "COM1", "COM2", "CON", "COS", "D",   "DLOG", "DNORM",
    "ELSE", "ENDIF", "EXP", "GARCH", "LOG", "LOGIT", "LPT1", "LPT2", "MA",  "NA",  "NOT",
    "NRND", "OR",  "PRN", "RND",   "SAR",  "SIN",  "SMA", "SQR", "THEN", "UNTITLED"};
static_assert(std::is_sorted(kReservedWords.begin(), kReservedWords.end()));

}  // namespace

bool isReservedName(const vstring& name, bool extended) {
  const std::string_view n = name.view();
  if (std::binary_search(kReservedWords.begin(), kReservedWords.end(), n)) return true;
  return extended && (n == "C" || n == kResidName);
}

}  // namespace tamrix
