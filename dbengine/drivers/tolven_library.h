#pragma once
// The bank reader library dbvault32 as the Tolven databank driver binds it:
// loaded by name at the first open of a databank ("dbvault32.dll", beside
// this library or on the loader's path), its entry points looked up by
// name, and one library context for the whole process, made when a
// databank is opened and none exists and ended by the last close or by the
// engine's clean-up. Nothing here is locked: the engine calls one driver at
// a time.

#include <cstdint>

#include "readers/dbvault32/dbvault32.h"

namespace tamrix {

// The library's word in messages 1601 and 1602.
inline constexpr char kTolvenLibraryWord[] = "Tolven Databank";

// The entry points of the bank reader library as bound at the first open.
struct tolven_library {
  decltype(&::startDbvault) startDbvault = nullptr;
  decltype(&::stopDbvault) stopDbvault = nullptr;
  decltype(&::openBank) openBank = nullptr;
  decltype(&::closeBank) closeBank = nullptr;
  decltype(&::queryBank) queryBank = nullptr;
  decltype(&::startSearch) startSearch = nullptr;
  decltype(&::wantObjects) wantObjects = nullptr;
  decltype(&::foundObject) foundObject = nullptr;
  decltype(&::stopSearch) stopSearch = nullptr;
  decltype(&::checkObject) checkObject = nullptr;
  decltype(&::readHeader) readHeader = nullptr;
  decltype(&::readSeries) readSeries = nullptr;
  decltype(&::readMatrix) readMatrix = nullptr;
  decltype(&::readList) readList = nullptr;
  decltype(&::queryMissing) queryMissing = nullptr;
  decltype(&::writeSeries) writeSeries = nullptr;
  decltype(&::writeMatrix) writeMatrix = nullptr;
  decltype(&::writeList) writeList = nullptr;
  decltype(&::copyFound) copyFound = nullptr;
  decltype(&::eraseObject) eraseObject = nullptr;
  decltype(&::acquireFreqHandle) acquireFreqHandle = nullptr;
  decltype(&::selectFrequency) selectFrequency = nullptr;
  decltype(&::describeFrequency) describeFrequency = nullptr;
  decltype(&::discardFreqHandle) discardFreqHandle = nullptr;
  decltype(&::describeStamp) describeStamp = nullptr;
};

// The process's state of the library.
struct tolven_state {
  void* module = nullptr;
  bool loaded = false;
  tolven_library calls;
  BankContext* context = nullptr;
  int32_t open_banks = 0;
  int32_t open_counter = 0;
  // The library's missing value as asked for reading and for writing; 0
  // until asked.
  double missing_read = 0;
  double missing_write = 0;
};

tolven_state& tolven_process_state();

// Loads and binds the library unless that was done: 1601 when it cannot be
// loaded, 1602 with the first entry point it lacks.
const tolven_library& tolven_load_library();
// Makes the process's context when there is none: 1605 when the library
// refuses.
BankContext** tolven_context();
// Ends the context when there is one (the engine's clean-up, and the last
// close of a databank).
void tolven_end_context();

// 1605 "dbvault library error: 'unexpected error (code=N)'".
[[noreturn]] void tolven_library_error(int32_t status);

}  // namespace tamrix
