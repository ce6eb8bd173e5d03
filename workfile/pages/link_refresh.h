#pragma once
// Bringing the objects that take their data from elsewhere up to date, or
// turning them into ordinary objects that keep their current values: link
// objects (a series of another page), formula series and series linked to
// a database, over all pages of the workfile, the current page or listed
// objects of it. PAGEREFRESH, WFREFRESH, PAGEUNLINK, WFUNLINK and UNLINK,
// and the requests of the "Link Management" and "Break Links" dialogs.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace tamrix {

class nobject;
class vstring;
class workfile;

// Errors of the link operations.
inline constexpr int32_t kLinkNamesTooLongError = 4146;

// What a refresh or break acts on. (The link management request; the
// LINKTO options are another record.)
struct LinkManageOptions {
  int32_t linkObjects = 1;
  int32_t databaseLinks = 1;
  int32_t formulas = 1;
  // 0 every page of the current workfile, 1 the current page, 2 the listed
  // objects of the current page.
  int32_t scope = 1;
  std::string names;

  // The defaults; the selected objects that are links, formulas or series
  // linked to a database become the names, with scope 2.
  void init(std::span<nobject* const> selection);
  // A numeric or text series by its definition (a database link before a
  // formula), a link object by linkObjects; nothing else.
  bool applies(const nobject& object) const;
};

// Refreshes what the options name from the current page: every error of a
// single object is cleared, and a database link that failed becomes error
// 1788 naming it. False with the error pending.
bool refreshLinks(workfile& page, const LinkManageOptions& options);
// Breaks what the options name (in all pages only their main lists); stops
// at the first error.
bool breakLinks(workfile& page, const LinkManageOptions& options);

// The "Break Links" request of UNLINK.
struct UnlinkRequest {
  int32_t listed = 0;  // 0 all links, 1 the listed ones
  int32_t action = 0;  // 0 convert into series and alpha series
  std::string names;
  // The page's selected links, else all its links, as names; listed when
  // the selection held links.
  void init(workfile& page, std::span<nobject* const> selection, bool listedDefault);
};

// The dialogs the windows install: true for OK, the request as the user
// left it. Without one the commands act as in a program.
using UnlinkDialog = std::function<bool(UnlinkRequest& request)>;
UnlinkDialog installUnlinkDialog(UnlinkDialog dialog);

// PAGEREFRESH (scope 1, names allowed) and WFREFRESH (scope 0).
void refreshLinksCommand(int32_t scope, const vstring& rawArguments);
// PAGEUNLINK (scope 1) and WFUNLINK (scope 0).
void unlinkLinksCommand(int32_t scope);
// UNLINK [link names], over the given selection of the page's window.
void unlinkCommand(const vstring& rawArguments, std::span<nobject* const> selection);

}  // namespace tamrix
