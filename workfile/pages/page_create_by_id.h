#pragma once
// Requests for pages built from identifier values: the unique values of
// identifier series in one page, their union or intersection over several
// pages, the cross of two identifier lists, of a date identifier with another
// identifier, or of identifiers with a regular date range. The page-create
// command with an identifier option is parsed into a request, the dialog
// edits it, and the request is checked before it runs.
//
// A request remembers the page that was current when it was made and makes
// it current again when it goes, whatever happened in between.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "runtime/dates/weekday_time_window.h"
#include "runtime/error_codes.h"

namespace tamrix {

class vstring;
class workbook;
class workfile;

// Errors of requests.
inline constexpr int32_t kInvalidSourcePageError = 1753;
inline constexpr int32_t kInvalidDateRangeError = 1755;

namespace idmethod {
inline constexpr int32_t kUnique = 0;
inline constexpr int32_t kUnion = 1;
inline constexpr int32_t kIntersection = 2;
inline constexpr int32_t kCross = 3;
inline constexpr int32_t kDateCross = 4;
inline constexpr int32_t kRangeCross = 5;
}  // namespace idmethod

class PageCreateRequest {
 public:
  // Defaults; the workfile name is the current workfile's, the holder the
  // current workbook.
  PageCreateRequest();
  // Makes the page that was current at construction current again.
  ~PageCreateRequest();
  PageCreateRequest(const PageCreateRequest&) = delete;
  PageCreateRequest& operator=(const PageCreateRequest&) = delete;

  // Fills the request from a command's options (n of them) and arguments:
  // the method options, "WF", "PAGE", "SMPL", then "@SRCPAGE", "@RANGE(...)",
  // "@DATE[(...)]" and identifier names; the method-4 arrangement last.
  void readCommand(const vstring* options, int32_t n, const vstring& arguments);
  // Method 4: the second list becomes the date identifier.
  void moveSecondListToDate();

  // The frequency code and window of the date-range selection; false with
  // error 2122 for a window outside the week or day.
  bool frequencyFromSelection(int32_t& code, WeekdayTimeWindow& window) const;
  // 1 when the request can run (it is normalised on the way); else 0 with
  // error 1753, 1754 or 1755.
  int32_t validate();
  // Validates, finds the source pages (866 naming one that is missing) and
  // builds the page (page_build_by_id.h).
  int32_t execute();

  int32_t method = idmethod::kUnique;
  std::string dateId;
  std::string idSeries;
  std::string idSeries2;
  std::string pages;
  std::string page2;
  std::string sample;
  int32_t freqIndex = 1;
  int32_t multiYearIndex = 0;
  int32_t intradayIndex = 5;
  int32_t dayFrom = 0;
  int32_t dayTo = 6;
  std::string timeFrom = "00:00:00";
  std::string timeTo = "23:59:59";
  std::string rangeStart;
  std::string rangeEnd;
  std::string workfileName;
  std::string pageName;
  workbook* holder = nullptr;
  // Source pages counted by validation.
  int32_t pageCount = 0;

 private:
  workfile* previousPage_ = nullptr;
};

// The dialog that edits a request; true for OK. The creation dialogs install
// it; without one an interactive request without identifiers is an
// incomplete command (error 80).
using PageCreateByIdDialog = std::function<bool(PageCreateRequest& request)>;
PageCreateByIdDialog installPageCreateByIdDialog(PageCreateByIdDialog dialog);

// The page-create command with an identifier option, over the line's options,
// upper case and as typed (kCommandOptionSlots each), and its upper-case arguments.
void pageCreateById(const vstring* options, const vstring* rawOptions, const vstring& arguments);

// The dialog's data: its method entries, frequency and unit lists, and the
// labels and visible controls for a method and frequency selection.
std::span<const char* const> pageCreateMethodNames();
std::span<const char* const> pageCreateFrequencyNames();
std::span<const char* const> pageCreateMultiYearNames();
std::span<const char* const> pageCreateIntradayNames();
std::span<const char* const> pageCreateWeekdayNames();

struct PageCreateLayout {
  // Labels 6179 (cross identifiers), 6180 (date identifier), 6181 (first
  // page), 6183 (second list), 6184 (second page).
  const char* crossIdLabel = "Cross ID series:";
  const char* dateIdLabel = "Date ID series:";
  const char* pageLabel = "ID page:";
  const char* secondListLabel = "";
  const char* secondPageLabel = "";
  bool secondListShown = false;
  bool frequencyShown = false;
  bool rangeShown = false;
  bool multiYearShown = false;
  bool daysShown = false;
  bool timesShown = false;
};
PageCreateLayout pageCreateLayout(int32_t method, int32_t freqIndex);

}  // namespace tamrix
