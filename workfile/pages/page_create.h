#pragma once
// Creating pages and workfiles: a regular dated page from a frequency, a
// start and an end date, an undated page of a number of observations, or a
// dated panel of several cross-sections, either as a new workfile or as a new
// page of an open one. The page-create command without identifier options,
// the workfile-create command and the new-workfile dialog come here; pages
// built from identifier values (page_create_by_id.h) start undated.
//
// A failed creation leaves no page or workbook behind and the current page
// as it was.

#include <cstdint>
#include <functional>
#include <string>

#include "objects/sample_range.h"
#include "runtime/dates/weekday_time_window.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class workbook;
class workfile;

// Errors of page creation besides the shared ones (runtime/error_codes.h).
inline constexpr int32_t kTooManyOpenWorkfilesError = 21;
inline constexpr int32_t kWorkfileNameTooLongError = 1748;

// The most observations a page may have, whatever the configured maximum.
inline constexpr int64_t kHardObservationLimit = 15000000;
// Workfiles that may be open at once.
inline constexpr int32_t kMaxOpenWorkfiles = 31;
// Workfile names of this many characters or more are refused.
inline constexpr int32_t kWorkfileNameLimit = 256;

// How the new page is organised.
enum class PageMode : int32_t { kDated = 0, kPanel = 1, kUndated = 2 };

// One creation: null target makes a new workfile.
struct PageCreation {
  workbook* target = nullptr;
  int32_t frequency = 10;
  std::string start;
  std::string end;
  WeekdayTimeWindow window;
  int32_t crossSections = 1;
  std::string pageName;
  std::string workfileName;
  bool hidden = false;
  int32_t frameMode = 0;
};

// What the new-workfile dialog shows and edits.
struct PageCreateDialogValues {
  PageMode mode = PageMode::kDated;
  int32_t frequency = 10;
  WeekdayTimeWindow window;
  std::string start;
  std::string end;
  int32_t observations = 0;
  int32_t crossSections = 1;
  std::string workfileName;
  bool workfileNameLocked = false;
  std::string pageName;
};

// The new-workfile dialog: edits the values and answers true for OK. The
// creation dialogs install it; without one, a creation that needs the dialog
// is an incomplete command (error 80), so that nothing ever waits for a user.
using PageCreateDialog = std::function<bool(PageCreateDialogValues& values)>;
PageCreateDialog installPageCreateDialog(PageCreateDialog dialog);

// The page becomes a regular page of the frequency from the start to the end
// text (enclosing quotes removed), crossSections times over, with its
// built-in objects; the structure marked undated when asked. 1 on success;
// errors 39 (the failing text as detail), 7, 412 and 34.
int32_t initRegularPage(workfile& page, int32_t frequency, const vstring& startText, const vstring& endText,
                        const WeekdayTimeWindow* window, int32_t crossSections, bool undated);

// Creates the page the request describes, in the target workbook or as a new
// workfile, and makes it current. The current workbook after the call (the
// previous current page's on failure); null when the page name is illegal
// (error 867).
workbook* createPageOrWorkfile(const PageCreation& request);

// Parses "[name] freq [start [end]] [crossSections]" (or "u count"), shows
// the dialog when needed (no start, or prompt), then creates the page. A
// program without prompt needs no dialog: error 80 instead. The workbook the
// page went to; null on failure.
workbook* createPageFromSpec(workbook* target, const vstring& specText, const vstring& pageName,
                             const vstring& workfileName, bool prompt, int32_t frameMode,
                             const vstring* options);

// An undated page numbered 1 .. observations whose structure is marked
// undated, in the workbook (null: a new workfile; hidden: one that opens no
// window).
workbook* createUndatedPage(workbook* target, int32_t observations, int32_t frameMode,
                            const vstring& pageName, const vstring& workfileName, bool hidden = false);

// PAGECREATE without identifier options and WFCREATE (which always makes a
// new workfile) over a line's options, upper case and as typed
// (kCommandOptionSlots each), and its arguments as typed.
void pageCreateCommand(const vstring* options, const vstring* rawOptions, const vstring& rawArguments);
void workfileCreateCommand(const vstring* options, const vstring* rawOptions, const vstring& rawArguments);

}  // namespace tamrix
