#pragma once
// PAGECOPY (also WFEXTRACT): a new undated page, in the current workfile or
// a new one, holding the observations of the active page in a sample
// (optionally a random subsample of it), with objects copied by value or,
// for series, as links that keep reading the source page. Identifier
// series travel with the copy, and the new page is structured by them.

#include <cstdint>
#include <functional>
#include <string>

namespace tamrix {

class vstring;
class workbook;
class workfile;

// Where a page copy, stack or unstack puts its new page.
struct CopyRequest {
  bool newWorkfile = false;
  std::string pageName;
  std::string workfileName;
  workbook* holder = nullptr;
  int32_t mode = 0;  // 1 a single page, 2 by link (no new workfile)
  int32_t counters[2] = {0, 0};
  bool singlePage = false;
  // The page's workbook as holder, the mode stored, the counters cleared.
  void init(workfile* page, int32_t mode);
};

// How the random subsample is drawn.
enum class RandomMode : int32_t { kNone = 0, kCount = 1, kPercentOfSample = 2, kProbability = 3 };

struct ExtractRequest {
  RandomMode randomMode = RandomMode::kNone;
  bool listedOnly = false;
  bool copySeries = true;      // series, alpha series and value maps
  bool copyLinks = true;       // links, as the data they show
  bool copyEstimation = true;  // estimation and model objects
  bool copyOthers = true;      // samples, groups and the rest
  std::string sampleText;
  std::string randomText;
  std::string objectList;
  bool byLink = false;
  bool keepDefinitions = false;
  double percent = 10.0;
  int32_t randomCount = 0;
  CopyRequest destination;
  // Defaults for the page: sample "@all", every object ("*" without a
  // selection in the page's window), and a random count of
  // max(S / 5, R / 10, min(N, 10)) with S the page sample's selected count,
  // R its range's length and N the page's observation count.
  void init(workfile* page, bool byLink);
};

// Copies the page as the request says. False with the error pending; a
// failure while objects are copied leaves the new page with what was copied.
bool copyPage(workfile& page, ExtractRequest& request);

// The "Workfile Copy By Link" / "By Value" sheet over the request: answers
// true for OK. Without one installed an interactive PAGECOPY is an
// incomplete command (error 80).
using PageCopyDialog = std::function<bool(ExtractRequest& request)>;
PageCopyDialog installPageCopyDialog(PageCopyDialog dialog);

// PAGECOPY and WFEXTRACT over the line's upper-case options
// (kCommandOptionSlots of them) and its arguments as typed.
void pageCopyCommand(const vstring* options, const vstring& rawArguments);

}  // namespace tamrix
