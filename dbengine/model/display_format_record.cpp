/*
 * Supplies the default display format, asking the host first and falling back to a fixed one.
 */
#include "dbengine/model/display_format_record.h"

#include "runtime/common/host_channel.h"

namespace tamrix {
namespace {

constexpr int16_t kSignificantNineDigits = 0x10 | 9;
constexpr int16_t kFixedTwoDigits = 0x30 | 2;
constexpr uint16_t kDefaultFormatBit = 0x8000;

}  // namespace

display_format_record display_format_builtin_default() {
  display_format_record record;
  record.words[0] = kFixedTwoDigits;
  record.words[1] = kFixedTwoDigits;
  // The flag is joined in unsigned arithmetic, giving 0x8032, because bit 15 is the sign bit of
  // the stored word.
  record.words[2] = static_cast<int16_t>(static_cast<uint16_t>(kFixedTwoDigits) | kDefaultFormatBit);
  return record;
}

display_format_record display_format_host_default() {
  // What the host sees before it answers: significant digits, nine of them.
  display_format_record record;
  record.words[0] = record.words[1] = record.words[2] = kSignificantNineDigits;
  // On refusal the prefilled record is dropped whole, so nothing of it reaches the caller.
  if (host_default_display_format(&record)) return record;
  return display_format_builtin_default();
}

}  // namespace tamrix
