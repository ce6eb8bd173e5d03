#pragma once
// The import engine's entry: the page read from a foreign source (held by a
// temporary workfile) reaches its destination by one of six methods. Four
// merge its series into an existing page (by dates, by identifiers, by
// position, appended at the end); two turn the source page itself into a
// new page of an existing workfile or into a new workfile. The source page
// is discarded on every road but those two.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "import/merge/wf_import_match.h"

namespace tamrix {

class series;
class workbook;
class workfile;
struct TransferSpec;

inline constexpr int32_t kInvalidRenameSpecError = 1611;
inline constexpr int32_t kInvalidFrequencySpecError = 1612;

// Where the wizard window stood, handed on to the workfile-import dialog
// for its "<Back" button.
struct WizardPosition {
  int32_t x = 0;
  int32_t y = 0;
  // The wizard's pages: the import dialog is the step after them.
  int32_t steps = 0;
  // Whether the wizard's captions counted the import dialog as a step; an
  // uncounted dialog takes no step number.
  bool stepCounted = false;
  // The source's dataset format, for the dialog's caption; -1 for none.
  int32_t formatId = -1;
};

// @GENR and the index-series dialog: the assignment runs on the source
// page over all its observations, and a series it made or filled joins the
// list unless it is there already (`made`, when given, points at it; null
// when the assignment made none). False with the assignment's error.
// With `dates`, it tells whether the right side's outermost function gives
// a date, so that the series made can show dates.
[[nodiscard]] bool runImportGenr(workfile& source, const std::string& text, std::vector<series*>& list,
                                 series** made = nullptr, bool* dates = nullptr);

// Results.
namespace importresult {
inline constexpr int32_t kFailed = 0;  // some series failed, or an error is pending
inline constexpr int32_t kDone = 1;    // every series was transferred
inline constexpr int32_t kBack = 2;    // "<Back" in the dialog; no error pending
inline constexpr int32_t kCancelled = 3;  // the dialog was cancelled; error 999
}  // namespace importresult

// Imports the series of `seriesList` from `sourcePage`. The in-and-out
// arguments come back with the choices made (the method decided, the id
// texts filled in, the frequency text rebuilt from the chosen calendar), so
// that a call after "<Back" starts from them. `seriesList` is emptied (the
// list object deleted) on every road.
int32_t importIntoWorkfile(workbook*& destWorkbook, workfile*& destPage, std::string& sampleText,
                           workfile* sourcePage, std::vector<series*>& seriesList,
                           const std::string& sourceSampleText, int32_t& method, std::string& destIdText,
                           std::string& idText, std::string& freqText, std::string& renameText,
                           const std::string& genrText, uint32_t flags, FrequencyConversion& conversion,
                           int32_t& expansion, const std::string& newPageName, const std::string& newWorkfileName,
                           int32_t dialogMode, WizardPosition* wizardPosition, std::array<int32_t, 2>* wizardState,
                           const TransferSpec* transferSpec);

}  // namespace tamrix
