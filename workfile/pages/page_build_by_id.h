#pragma once
// Building the page a request for a page by identifiers describes: the
// distinct identifier values of the source pages over the request's sample,
// merged (one page, union, intersection) or crossed (two identifier lists,
// a date identifier series with another identifier), written into a new
// undated page as its identifier series.
//
// A build that fails after the new page was made deletes that page and makes
// the page current again that was current before.

#include <cstdint>
#include <string>
#include <vector>

namespace tamrix {

class PageCreateRequest;
class workfile;

// Structures a page just built by its identifier series (the date
// identifier's name, empty when none, and the other identifiers' names,
// outermost first) through structure_by_ids.h: undated, or dated by its date
// identifier.
bool structureBuiltPageByIdentifiers(workfile& page, const std::string& dateId,
                                     const std::vector<std::string>& ids);

// Builds the page of a validated request: methods 0 to 4 with identifier
// series (a date identifier given as a series name) and method 5 over the
// request's date range. 1 on success with the new page current; 0 with the
// error pending and no new page. A date identifier may be a date
// specification ("@DATE(YEAR, MONTH)" gives "YEAR MONTH"): it is resolved
// in the source page, and a date series made for it there is deleted when
// the build ends. A page of one page's unique values takes the display
// attributes and value maps of the source identifiers.
int32_t buildPageFromIdentifiers(PageCreateRequest& request);

}  // namespace tamrix
