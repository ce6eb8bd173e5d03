#pragma once
// What XGET and XPUT of both links share: the workfile and page a transfer
// writes into (made when missing), the open workfile of a name, and the
// words of XGET's type option.

#include <cstdint>
#include <string>
#include <string_view>

namespace tamrix {

class IXAutomation;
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

}  // namespace tamrix
