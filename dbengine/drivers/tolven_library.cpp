/*
 * Loads the bank reader library once per process, binds its entry points and manages the single
 * library context. Everything lives in the one tolven_state from tolven_process_state.
 * tolven_load_library must succeed before tolven_context is called, because the latter calls
 * through the bound pointers. Ending the context keeps the module and its bindings, so a later
 * tolven_context can start another.
 */
#include "dbengine/drivers/tolven_library.h"

#include <string>

#include "dbengine/drivers/driver_support.h"
#include "platform/sys/shared_library.h"
#include "runtime/common/db_exception.h"

namespace tamrix {
namespace {

// The type comes from the slot, so each symbol is cast to the signature declared for it in
// tolven_library.
template <typename Function>
bool bind(void* module, const char* name, Function& slot) {
  slot = reinterpret_cast<Function>(platform::sharedLibrarySymbol(module, name));
  return slot != nullptr;
}

}  // namespace

tolven_state& tolven_process_state() {
  static tolven_state state;
  return state;
}

const tolven_library& tolven_load_library() {
  tolven_state& state = tolven_process_state();
  if (state.loaded) return state.calls;
  // The module is kept even when binding fails later, so another attempt binds again without
  // loading a second time.
  if (state.module == nullptr) state.module = driver::loadLibraryBeside("dbvault32.dll");
  if (state.module == nullptr) driver::fail(kErrorLibraryMissing, kTolvenLibraryWord);
  tolven_library& c = state.calls;
  void* m = state.module;
  const struct {
    const char* name;
    bool found;
  } entries[] = {
      {"startDbvault", bind(m, "startDbvault", c.startDbvault)},
      {"stopDbvault", bind(m, "stopDbvault", c.stopDbvault)},
      {"openBank", bind(m, "openBank", c.openBank)},
      {"closeBank", bind(m, "closeBank", c.closeBank)},
      {"queryBank", bind(m, "queryBank", c.queryBank)},
      {"startSearch", bind(m, "startSearch", c.startSearch)},
      {"wantObjects", bind(m, "wantObjects", c.wantObjects)},
      {"foundObject", bind(m, "foundObject", c.foundObject)},
      {"stopSearch", bind(m, "stopSearch", c.stopSearch)},
      {"checkObject", bind(m, "checkObject", c.checkObject)},
      {"readHeader", bind(m, "readHeader", c.readHeader)},
      {"readSeries", bind(m, "readSeries", c.readSeries)},
      {"readMatrix", bind(m, "readMatrix", c.readMatrix)},
      {"readList", bind(m, "readList", c.readList)},
      {"queryMissing", bind(m, "queryMissing", c.queryMissing)},
      {"writeSeries", bind(m, "writeSeries", c.writeSeries)},
      {"writeMatrix", bind(m, "writeMatrix", c.writeMatrix)},
      {"writeList", bind(m, "writeList", c.writeList)},
      {"copyFound", bind(m, "copyFound", c.copyFound)},
      {"eraseObject", bind(m, "eraseObject", c.eraseObject)},
      {"acquireFreqHandle", bind(m, "acquireFreqHandle", c.acquireFreqHandle)},
      {"selectFrequency", bind(m, "selectFrequency", c.selectFrequency)},
      {"describeFrequency", bind(m, "describeFrequency", c.describeFrequency)},
      {"discardFreqHandle", bind(m, "discardFreqHandle", c.discardFreqHandle)},
      {"describeStamp", bind(m, "describeStamp", c.describeStamp)},
  };
  // All entries are already bound here; the first one missing in table order is named, for example
  // "Tolven Databank;readList".
  for (const auto& entry : entries) {
    if (!entry.found) {
      throw db_exception(
          kErrorEntryMissing,
          counted_string(std::string_view(std::string(kTolvenLibraryWord) + ";" + entry.name)));
    }
  }
  // Set only once each slot is filled, since a failed attempt can leave some of them null.
  state.loaded = true;
  return state.calls;
}

BankContext** tolven_context() {
  tolven_state& state = tolven_process_state();
  if (state.context == nullptr) {
    int status = 0;
    BankContext* context = nullptr;
    state.calls.startDbvault(&context, "", &status);
    // Thrown before the context is stored, so a failed start leaves none and the next call tries
    // again.
    if (status != 0) tolven_library_error(status);
    state.context = context;
    // A new context asks for the missing value afresh.
    state.missing_read = 0;
    state.missing_write = 0;
  }
  // The address points into the static state and stays valid, but the context behind it changes
  // when one is ended and another made.
  return &state.context;
}

void tolven_end_context() {
  tolven_state& state = tolven_process_state();
  // Makes repeated calls harmless and avoids calling an unbound stopDbvault.
  if (state.context == nullptr || !state.loaded) return;
  int status = 0;
  state.calls.stopDbvault(&state.context, &status);
  // The context counts as ended whatever status came back, and no bank is counted as open without
  // it.
  state.context = nullptr;
  state.open_banks = 0;
}

void tolven_library_error(int32_t status) {
  // The semicolon separates the two parts filled into the message.
  throw db_exception(
      kErrorLibrary,
      counted_string(std::string_view("dbvault;unexpected error (code=" + std::to_string(status) + ")")));
}

}  // namespace tamrix
