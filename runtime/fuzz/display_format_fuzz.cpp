// Display format texts and words as objects, tables and users give them:
// format texts parsed into words and pictures, values shown by any word and
// read back, and values written by format texts and printf formats.

#include <cstdlib>
#include <string>

#include "platform/testing/calendar_page.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/display_format.h"
#include "runtime/number_format.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

// Apart from the two checks that abort, results are discarded: those calls are exercised only for
// crashes and for errors they raise. The input is consumed in a fixed order, so moving a read
// changes what existing inputs mean.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::FuzzInput in(data, size);
  const auto word = static_cast<int16_t>(in.u16());
  const bool fullPrecision = in.flag();
  const double value = in.f64();
  int32_t count = 1;
  // This call also sets count, so it has to run before the calendar is built from both values.
  const int32_t unit = tamrix::splitFrequencyCode(static_cast<int32_t>(in.below(40)), count);
  const tamrix::FrequencyCalendar calendar(unit, count, 0);
  const tamrix::testing::CalendarPage page(calendar);
  const std::string format = in.text();
  const std::string typed = in.text();

  tamrix::DisplayFormat record;
  record.init();
  // Taken after init, so the comparison below is against the initial word and not an indeterminate
  // one.
  const int16_t before = record.numberWord;
  if (!record.parse(format.c_str()) && record.numberWord != before)
    std::abort();  // a failed parse keeps the word
  // A pending error is dropped between groups of calls, so that a rejected text does not affect
  // the calls that follow.
  tamrix::threadErrorClear();
  tamrix::NumberSpec spec;
  (void)tamrix::parseNumberPicture(format.c_str(), spec);
  // The same spec is filled three times in a row, by picture, by text and by word, so the later
  // readers also meet a spec that is already in use.
  spec.fromText(format.c_str());
  tamrix::specFromWord(word, spec);

  (void)tamrix::formatValueByDisplayCode(value, word, fullPrecision, &page);
  (void)tamrix::formatValueByDisplayCode(value, record.numberWord, fullPrecision, nullptr);
  (void)tamrix::scanFlagsForWord(word);
  // Text is read under the same word that formatted the value, and the number it yields is then
  // shown again at full precision.
  const double read = tamrix::textToValue(typed.c_str(), word);
  (void)tamrix::formatValueByDisplayCode(read, word, true, &page);
  (void)tamrix::textToNumberWithValueMap(typed.c_str(), static_cast<int32_t>(typed.size()), word, nullptr);
  (void)tamrix::valueText(value, word, fullPrecision, nullptr, &calendar);
  tamrix::threadErrorClear();

  (void)tamrix::formatWithDisplayFormat(value, format.c_str());
  tamrix::threadErrorClear();
  (void)tamrix::formatWithDisplayFormatLong(value, format.c_str());
  tamrix::threadErrorClear();
  // The fuzzed text itself serves as the printf format, so widths and precisions in it can ask for
  // very long output; the length must stay below kStringTooLarge.
  const tamrix::vstring& printed = tamrix::formatWithPrintf(value, format.c_str());
  if (printed.length() >= tamrix::kStringTooLarge) std::abort();
  return 0;
}
