/*
 * Holds the process-wide reporter in an atomic pointer, so that installing one and raising an
 * error may happen on different threads.
 */
#include <atomic>

#include "runtime/dates/date_format_error.h"

namespace tamrix {
namespace {

std::atomic<BadDateFormatReporter> installedReporter{nullptr};

}  // namespace

BadDateFormatReporter installBadDateFormatReporter(BadDateFormatReporter reporter) {
  return installedReporter.exchange(reporter);
}

void raiseBadDateFormat(std::string_view text) {
  // Loaded once, so the pointer tested is the pointer called even if another is installed
  // meanwhile.
  if (BadDateFormatReporter reporter = installedReporter.load()) reporter(text);
}

}  // namespace tamrix
