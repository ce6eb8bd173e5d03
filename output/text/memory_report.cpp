/*
 * Fills a new text object with the address space manager's report and passes its ownership to the
 * caller; a pending error gives null instead.
 */
#include "output/text/memory_report.h"

#include <memory>

#include "output/text/text_object.h"
#include "runtime/address_space_manager.h"
#include "runtime/process_heap.h"
#include "runtime/thread_error.h"

namespace tamrix {

TextObject* memoryReportText(bool detailed) {
  if (threadErrorPending()) return nullptr;
  auto text = std::make_unique<TextObject>();
  addressSpaceManager().report(detailed, *text);
  return text.release();
}

}  // namespace tamrix
