#pragma once
// Structuring a page by identifier series: the identifier and date texts are
// checked and resolved into series, the series validated (missing and
// invalid dates, missing identifiers, integers posing as dates), nesting and
// uniqueness checked (a cell identifier offered when observations repeat),
// the calendar found or checked, the page resized for the requested bounds
// and balancing, and the identifier part built. A date identifier without
// duplicates or gaps makes the page regular.
//
// A structuring that fails leaves the page as it was: its observations,
// values, order, range, structure and current sample come back, and every
// series made on the way is deleted.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/dates/frequency_calendar.h"
#include "runtime/error_codes.h"
#include "workfile/structure/structure_bounds.h"

namespace tamrix {

class workfile;
class series;
class MultiKeySort;

inline constexpr int32_t kTooManyDimensionsError = 1041;
inline constexpr int32_t kDateIndexNAError = 1043;
inline constexpr int32_t kDateIndexInvalidError = 1044;
inline constexpr int32_t kTooManyToRemoveError = 1050;
inline constexpr int32_t kNotUniqueError = 1051;
inline constexpr int32_t kDuplicateDatesError = 1060;
inline constexpr int32_t kAlphaDateError = 1061;
inline constexpr int32_t kDateNotInnerError = 1062;
inline constexpr int32_t kIllegalPanelError = 1071;
inline constexpr int32_t kDateSpecificationError = 1088;

// The command options structuring reads.
struct IdStructureOptions {
  bool dropNA = false;    // DROPNA
  bool dropBad = false;   // DROPBAD
  bool createId = false;  // CREATE or CREATEID
  // From the option words of a command (any case).
  static IdStructureOptions fromWords(std::span<const std::string> words);
};

struct IdStructureRequest {
  std::string ids;    // identifier names, blank separated, outermost first
  std::string dates;  // the date identifier or a date specification
  // The calendar of the date identifier; unset (no base unit) to find it
  // from the dates.
  FrequencyCalendar calendar;
  std::string start;  // "@FIRST" when empty
  std::string end;    // "@LAST" when empty
  bool between = false;
  bool starts = false;
  bool ends = false;
  bool noRegular = true;
  IdStructureOptions options;
  bool allowSpecification = true;
};

// Questions asked while structuring: only while the flag is set and no
// program runs. A declined question sets the silent error 999.
bool structureQuestionsEnabled();
void setStructureQuestionsEnabled(bool enabled);
// The scope sets the flag for a call and sets it back to 1 afterwards.
class StructureQuestionScope {
 public:
  explicit StructureQuestionScope(bool enabled) { setStructureQuestionsEnabled(enabled); }
  ~StructureQuestionScope() { setStructureQuestionsEnabled(true); }
  StructureQuestionScope(const StructureQuestionScope&) = delete;
  StructureQuestionScope& operator=(const StructureQuestionScope&) = delete;
};

// Steps 1-3 of structuring on the bound texts: trimmed and upper-cased,
// empty start "@FIRST", empty end "@LAST"; with balance starts "@FIRST.."
// becomes "@FIRSTALL..", with balance ends "@LAST.." becomes "@LASTALL..";
// a remaining "@FIRST" or "@LAST" bound sets its balance flag.
void normaliseBoundTexts(std::string& start, std::string& end, bool& starts, bool& ends);

// The one date series a date specification names: a series displayed as
// dates, a date plus a time of day (summed into a new series), a numeric
// series whose values are dates, or date parts and texts read into a new
// series named from "DATEID". created tells whether a series was made.
// False with 1088 (or the lookup's error) otherwise.
bool resolveDateSpecification(workfile& page, const std::string& text, std::string& name, bool& created);

// Checks the identifier list (outermost first; the date identifier, when
// dateName is not empty, must be last): 1040, 1041, 1061, 1062, missing and
// invalid dates (1043, 1044, DROPNA, DROPBAD), missing identifiers, and
// removes the observations that were marked (1050 when all are). Sets
// recodeIntegers when the dates are plain integers to recode.
bool validateIdentifierSeries(workfile& page, const std::string& idText, std::vector<series*>& list,
                              const std::string& dateName, const IdStructureOptions& options,
                              bool& recodeIntegers);

// Nesting (1071), uniqueness (1051 or a CELLID series), then the date
// identifier's calendar: found from the dates with detect, else checked for
// duplicates (1060). The sort is left ordered by every identifier.
bool checkPanelIdentifiers(workfile& page, MultiKeySort& sort, std::vector<series*>& list, bool& dated,
                           bool& starts, bool& ends, FrequencyCalendar& calendar, bool detect,
                           const IdStructureOptions& options);

// Resizes the page for the bounds before it is structured: positions are
// calendar positions of the date identifier (regular mode) or ranks of the
// innermost identifier's values (rank mode: no calendar, or several groups
// with the no-regular flag); the plan is checked (1058, 1059, 34), the user
// asked, then the page's identifiers are removed and observations inserted,
// reordered by the sort and cut. Inserted observations take the outer
// identifiers of their group and the date (or value) of their position.
bool resizeForStructure(workfile& page, std::vector<series*>& list, const FrequencyCalendar* calendar,
                        MultiKeySort& sort, StructureBound start, StructureBound end, ResizeFlags flags,
                        bool noRegular);
// The same from bound texts: 1048 when either is empty, 1090 for a bound
// that does not read.
bool resizeForStructureTexts(workfile& page, std::vector<series*>& list, bool dated,
                             const FrequencyCalendar* calendar, MultiKeySort& sort, const std::string& start,
                             const std::string& end, ResizeFlags flags, bool noRegular);

// Structures the active page of `page` as the request says. True on
// success; false with the error pending and the page as it was.
bool structurePageByIdentifiers(workfile& page, const IdStructureRequest& request);

// The same with a frequency code and window: the calendar is configured at
// the start text (or the page's first date for "@" texts); code 150 or 0
// leaves it unset so that it is found from the dates.
bool applyIdStructure(workfile& page, IdStructureRequest request, int32_t code,
                      const WeekdayTimeWindow* window);

// The blank-separated words of a structure text (identifier lists, PAGESTRUCT
// arguments); parentheses keep their blanks, as in "@DATE(Y, M)".
std::vector<std::string> structureWords(const std::string& text);

}  // namespace tamrix
