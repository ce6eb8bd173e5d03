#pragma once
// PAGEAPPEND: the observations of a source page, in a sample, are added
// after the rows of the destination page, which becomes undated. Source
// series continue same-named ordinary series of the destination or arrive
// under new names; other objects may come along. Optional series record
// each row's date in its page and the page it came from.

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/error_codes.h"

namespace tamrix {

class workfile;
class vstring;

inline constexpr int32_t kSourcePageNotFoundError = errorcode::kNotFound;
// Longest source text: a longer one is refused whole, never cut.
inline constexpr size_t kMaxAppendSourceText = 63;

// What an append takes from the source.
enum class AppendObjects : int32_t {
  kAll = 0,              // every object
  kSeries = 1,           // numeric and alpha series
  kSeriesInBoth = 2,     // series that exist in both pages
  kListed = 3,           // the objects of objectList
};

struct AppendRequest {
  AppendObjects objectMode = AppendObjects::kSeries;
  bool mergeSeries = true;
  bool mergeAlpha = true;
  std::string suffix;
  std::string sourceText;
  std::string sampleText;
  std::string objectList;
  std::string obsIdName;
  std::string workfileIdName;
  workfile* destination = nullptr;
  workfile* source = nullptr;
  // Defaults: series and alpha series merged, suffix "_a", sample "@all",
  // destination the page given.
  void init(workfile* destinationPage);
};

// Appends as the request says to its destination. False with an error
// pending, or when the user declined a question; rows already added stay.
bool appendPage(AppendRequest& request);

// The "Workfile Append" sheet over the request: answers true for OK. The
// windowed front end installs it; without one a PAGEAPPEND without a source
// is an incomplete command (error 80).
using PageAppendDialog = std::function<bool(AppendRequest& request)>;
PageAppendDialog installPageAppendDialog(PageAppendDialog dialog);

// PAGEAPPEND on the active page over the line's upper-case options
// (kCommandOptionSlots of them) and its arguments as typed.
void pageAppendCommand(const vstring* options, const vstring& rawArguments);

}  // namespace tamrix
