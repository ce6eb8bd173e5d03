#pragma once
// What XGET and XPUT of both links share: the workfile and page a transfer
// writes into (made when missing), the open workfile of a name, the words
// of XGET's type option, and XPUT's mode option and source page.

#include <cstdint>
#include <string>
#include <string_view>

namespace tamrix {

class IXAutomation;
class XOptionParser;
class workbook;
class workfile;

struct LinkDestination {
  std::string workfileName;
  std::string pageName;
  workbook* book = nullptr;
  workfile* page = nullptr;
};

// Makes the destination exist and active: a new undated workfile of n
// observations when there is no workfile, a new undated page of n when the
// workfile lacks the page. Errors 2235, 2236 and 2237 go through the link's
// failWith.
bool prepareLinkDestination(IXAutomation& link, LinkDestination& d, int32_t n);
workbook* openWorkbookNamed(std::string_view name);
// 0 auto ... 9 sym; -1 for another word.
int32_t typeCodeOfWord(const std::string& word);

// XPUT's mode option: protect for "protect" or "p", overwrite for
// "overwrite", "o" or no option (case and blanks ignored); false for
// another word.
bool putModeProtects(XOptionParser& parser, bool& protect);
// The page XPUT reads: the active page, or the current page of the workfile
// that wf= names, then the page of that workfile that page= names. Null
// with the error's code and subject when there is none: 20 with no
// workfile open, 2214 with the name that names none.
workfile* putSourcePage(XOptionParser& parser, int32_t& code, std::string& subject);
// A name pattern of XGET or XPUT with each * replaced by an object's name.
std::string namePatternFor(std::string pattern, std::string_view name);

}  // namespace tamrix
