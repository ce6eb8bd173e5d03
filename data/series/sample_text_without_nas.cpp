/*
 * Passes each request for a narrowed sample's text to one installed function held in a file-wide
 * pointer; the installer hands back the previous function, so a caller can restore it.
 */
#include "data/series/sample_text_without_nas.h"

#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

SampleTextWithoutNAsMaker installedMaker = nullptr;

}  // namespace

SampleTextWithoutNAsMaker installSampleTextWithoutNAsMaker(SampleTextWithoutNAsMaker maker) {
  const SampleTextWithoutNAsMaker previous = installedMaker;
  installedMaker = maker;
  return previous;
}

vstring sampleTextWithoutNAs(const vsample& given, nvMatrix& values) {
  if (installedMaker == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return vstring();
  }
  return installedMaker(given, values);
}

}  // namespace tamrix
