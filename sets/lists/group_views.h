#pragma once
// The views of groups that subsystems above the object model build (the
// equality tests between the members, ...). A group reaches them through
// one router that the layer of the view entries installs at start-up, as
// series reach theirs through the view-entry table; until one is installed
// a group builds none of them.

#include <cstdint>
#include <span>

namespace tamrix {

class series_list;
class viewObject;
class vstring;

// Builds the group's view of the code: the view, or null with the error
// pending. `served` says whether the router knows the code at all; a code
// it does not know goes on to the group's own procedures.
using GroupViewRouter = viewObject* (*)(series_list& group, int32_t code, std::span<const vstring> options,
                                        const vstring& arguments, bool& served);

// Installs the router (null removes it); the previous one.
GroupViewRouter installGroupViewRouter(GroupViewRouter router);
GroupViewRouter groupViewRouter();

// Runs a command line through the command processor with prompting: the
// views that make an equation, a VAR or a factor object of the group's
// series. The command layer installs it; without it such a view is error
// 400.
using GroupCommandRunner = void (*)(const vstring& commandLine);
GroupCommandRunner installGroupCommandRunner(GroupCommandRunner runner);
GroupCommandRunner groupCommandRunner();

// Installs the router through which groups reach the entries of their view
// codes in the view-entry table (data/views/view_entries.h): code 14 the
// equality tests between the members, codes 91 and 92 the covariance
// analysis, 17 and 231 the principal components. Other codes are not served
// here.
void installGroupViewEntries();

}  // namespace tamrix
