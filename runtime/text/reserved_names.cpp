#include "runtime/text/reserved_names.h"

#include <array>
#include <string_view>

#include "runtime/global_texts.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

constexpr std::array<std::string_view, 32> kReservedWords = {
    "D",    "EXP",  "LOG",   "SIN",  "COS",  "CNORM", "PRN", "DLOG", "DNORM", "CON",     "COM1",
    "COM2", "LPT1", "LPT2",  "NA",   "NRND", "RND",   "SQR", "ABS",  "LOGIT", "AR",      "MA",
    "SAR",  "SMA",  "GARCH", "THEN", "ELSE", "ENDIF", "AND", "OR",   "NOT",   "UNTITLED"};

}  // namespace

bool isReservedName(const vstring& name, bool extended) {
  const std::string_view n = name.view();
  for (const std::string_view word : kReservedWords) {
    if (n == word) return true;
  }
  return extended && (n == "C" || n == kResidName);
}

}  // namespace tamrix
