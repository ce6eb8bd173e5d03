// The TRAMO/SEATS procedure of series ("TRAMOSEATS" and "TRAMO"; the series
// window's TRAMO/SEATS view reaches it without options): folders, sample
// checks, base name, options from the command or the sheet, validation and
// the run.

#include <algorithm>
#include <memory>

#include "analysis/seasonal/tramo_options.h"
#include "analysis/seasonal/tramo_run.h"
#include "analysis/seasonal/tramo_sheet.h"
#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "objects/keywords/option_words.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "output/text/text_object.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/text/command_options.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Bridges the view table to the procedure. An object that is not a series gives null, with no
// error set here. Null arguments are replaced by a static empty vstring, because the procedure
// takes them by reference.
viewObject* tramoSeatsEntry(const ViewEntryCall& call) {
  auto* s = dynamic_cast<series*>(call.object);
  if (s == nullptr) return nullptr;
  static const vstring none;
  return runTramoSeatsProcedure(*s, call.options, call.arguments != nullptr ? *call.arguments : none);
}

}  // namespace

TextObject* txTramoSeatsOptions::run(series& s, const vsample& sample) {
  if (threadErrorPending() || engineFolder.empty()) return nullptr;
  TramoSeats runner(baseFolder, engineFolder);
  // The text is held by a unique_ptr until the error check has passed, so a run that ends with an
  // error pending does not leak it; after that the caller owns it.
  std::unique_ptr<TextObject> text(runner.run(s, sample, *this));
  if (threadErrorPending()) return nullptr;
  return text.release();
}

TextObject* runTramoSeatsProcedure(series& s, std::span<const vstring> options, const vstring& arguments) {
  if (threadErrorPending()) return nullptr;
  txTramoSeatsOptions& record = tramoSeatsOptions();
  // The run's folder goes when the procedure ends, however it ends.
  struct FolderRelease {
    // The guard exists before prepareFolders is called, so a preparation that fails halfway is
    // released like the later returns.
    txTramoSeatsOptions& record;
    ~FolderRelease() { record.releaseFolders(); }
  } release{record};
  if (!record.prepareFolders()) return nullptr;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return nullptr;
  }
  const vsample& sample = currentSampleOrRange(*page);
  if (!checkTramoSeatsSample(sample)) return nullptr;
  if (!record.setBaseName(arguments.view(), s.nameTempString().view())) return nullptr;

  const bool programRuns = commandProcessorState().programRunning;
  const bool firstGiven = !options.empty() && !options[0].isEmpty();
  bool read = false;
  bool readOk = false;
  // A call from a running program is parsed even without options. Elsewhere an empty first option
  // means nothing was asked for in words, and the sheet is tried.
  if (firstGiven || programRuns) {
    read = true;
    readOk = record.parseCommandOptions(options);
  }
  if (threadErrorPending()) return nullptr;
  const int32_t n = static_cast<int32_t>(std::min<size_t>(options.size(), kCommandOptionSlots));
  const bool prompt = hasOptionWord(options.data(), n, "PROMPT"_option);
  // The sheet opens for unread or refused options, or on PROMPT. When it cannot be shown, PROMPT
  // alone does not stop the run: options that were read correctly are used as they are.
  if (!read || !readOk || prompt) {
    const bool canShow = tramoSheetRunner() != nullptr && ui::canAskUser();
    if (canShow) {
      if (!record.runSheet(s)) return nullptr;
    } else if (!readOk) {
      // Nobody can fill in the options the command left out.
      threadErrorSet(errorcode::kIncompleteInBatch);
      return nullptr;
    }
  }
  // Both sources of options, command and sheet, meet here, so a rule placed in validate holds for
  // either.
  if (!record.validate()) return nullptr;
  return record.run(s, sample);
}

void registerTramoSeatsEntry() { (void)installViewEntry(ViewEntry::kTramoSeats, tramoSeatsEntry); }

}  // namespace tamrix
