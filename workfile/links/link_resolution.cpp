/*
 * Looks up the pages and series that a link definition names and pairs up its identifier lists.
 * resolveLinkDefinition finds the pages first, then the source series, then the identifier pairs.
 * A page problem ends the search, while later problems add up in the diagnosis, so one pass can
 * report several. The pairs are sorted into plain keys and date pairs, and a date series is placed
 * behind the plain keys once the pairing is over. describeLink turns the outcome into the text for
 * a link without values.
 */
#include "workfile/links/link_resolution.h"

#include <cctype>
#include <sstream>

#include "objects/nobject.h"
#include "platform/text/ascii_case.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"

namespace tamrix {

namespace {

inline constexpr int32_t kNumericValueKind = 44;

// Upper-cases what stands outside double quotes, then splits at white space: "id1 @date" gives ID1
// and @DATE, so the comparisons with "@DATE" below need no case handling.
std::vector<std::string> upperTokens(const std::string& list) {
  std::string upper = list;
  bool quoted = false;
  for (char& ch : upper) {
    if (ch == '"') quoted = !quoted;
    if (!quoted) ch = textchars::asciiUpper(ch);
  }
  std::vector<std::string> tokens;
  std::istringstream in(upper);
  std::string token;
  while (in >> token) tokens.push_back(token);
  return tokens;
}

// The series of that name in the page; null when there is none.
nobject* seriesIn(workfile* page, const std::string& name) {
  // A missing page or an empty name counts as not found, so callers can report a bad index without
  // testing for either.
  if (page == nullptr || name.empty()) return nullptr;
  nobject* o = page->findObjectOfType(vstring(name.c_str()), 0, false);
  return o != nullptr && o->isSeriesLike() ? o : nullptr;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

LinkResolution resolveLinkDefinition(const LinkDefinition& definition, workfile* destination,
                                     workfile* sourcePage) {
  LinkResolution r;
  // The diagnosis stays empty here, so an empty diagnosis alone does not prove success; ok has to
  // be read.
  if (threadErrorPending()) return r;
  r.destinationPage = destination != nullptr ? destination : activePage();
  workbook* book = r.destinationPage != nullptr ? r.destinationPage->workbookOf() : nullptr;
  r.sourcePage = sourcePage;
  // A page handed in by the caller is used as it is, and the page name in the definition is then
  // not looked up.
  if (r.sourcePage == nullptr && book != nullptr)
    r.sourcePage = book->findPageByName(vstring(definition.sourcePage.c_str()));
  bool ok = true;
  if (r.sourcePage == nullptr) {
    r.diagnosis.push_back("Workfile page " + quoted(definition.sourcePage) + " not found");
    return r;
  }
  if (r.sourcePage == r.destinationPage) {
    r.diagnosis.push_back("Source and Destination workfile page are the same");
    return r;
  }
  nobject* source = r.sourcePage->findObjectOfType(vstring(definition.sourceSeries.c_str()), 0, false);
  if (source == nullptr) {
    r.diagnosis.push_back("Source series " + quoted(definition.sourceSeries) + " not found");
    ok = false;
  } else if (!source->isSeriesLike()) {
    r.diagnosis.push_back(definition.sourceSeries + " is not a series");
    ok = false;
  } else {
    r.source = source;
    const int32_t kind = source->valueKind();
    // Value kind 15 makes a text link and 44 a numeric one. Another kind keeps
    // kUnresolvedLinkKind, which fillTarget in link_values.cpp refuses.
    r.linkKind = kind == 15                  ? kAlphaLinkKind
                 : kind == kNumericValueKind ? kNumericLinkKind
                                             : kUnresolvedLinkKind;
  }

  if (definition.matchKind != kLinkByDate) {
    const std::vector<std::string> sourceIds = upperTokens(definition.sourceIds);
    const std::vector<std::string> destinationIds = upperTokens(definition.destinationIds);
    if (sourceIds.empty() || destinationIds.empty()) {
      r.diagnosis.push_back("Invalid index specification");
      ok = false;
    } else {
      nobject* sourceDateSeries = nullptr;
      nobject* destinationDateSeries = nullptr;
      int32_t used = 0;
      // Pairs are formed by position. The counter used includes date pairs and failed pairs, so
      // plainPairs cannot exceed it, and the check against kMaxSortKeys keeps the writes to the
      // key arrays in range.
      for (size_t i = 0; i < sourceIds.size(); ++i) {
        // No later source entry could have a partner either, so the pairing ends with one message.
        if (i >= destinationIds.size()) {
          r.diagnosis.push_back("No destinaton index specified to match " + sourceIds[i]);
          ok = false;
          break;
        }
        if (used >= kMaxSortKeys) {
          r.diagnosis.push_back("Too many index series");
          ok = false;
          break;
        }
        const std::string& s = sourceIds[i];
        const std::string& d = destinationIds[i];
        const bool sourceIsDate = s == "@DATE";
        const bool destinationIsDate = d == "@DATE";
        // Each page supplies its own dates: both flags are set and no key slot is taken.
        if (sourceIsDate && destinationIsDate) {
          r.sourceDates = r.destinationDates = true;
          ++used;
          continue;
        }
        if (sourceIsDate || destinationIsDate) {
          // The other side names a numeric series that holds dates.
          workfile* page = sourceIsDate ? r.destinationPage : r.sourcePage;
          const std::string& name = sourceIsDate ? d : s;
          nobject* dates = seriesIn(page, name);
          if (dates == nullptr) {
            r.diagnosis.push_back(
                (sourceIsDate ? "Invalid destination index - " : "Invalid source index - ") + name);
            ok = false;
          } else if (dates->valueKind() != kNumericValueKind) {
            r.diagnosis.push_back(name + " is not a date");
            ok = false;
          } else if (sourceIsDate) {
            // The flag marks the side that said @DATE, while the series found belongs to the other
            // side: source "@DATE" with destination "WHEN" sets sourceDates and keeps WHEN as the
            // destination's date series.
            r.sourceDates = true;
            destinationDateSeries = dates;
          } else {
            r.destinationDates = true;
            sourceDateSeries = dates;
          }
          ++used;
          continue;
        }
        nobject* sourceKey = seriesIn(r.sourcePage, s);
        nobject* destinationKey = seriesIn(r.destinationPage, d);
        // Both sides are reported before the pair is given up, so a pair with two bad names yields
        // two lines.
        if (sourceKey == nullptr) r.diagnosis.push_back("Invalid source index - " + s);
        if (destinationKey == nullptr) r.diagnosis.push_back("Invalid destination index - " + d);
        if (sourceKey == nullptr || destinationKey == nullptr) {
          ok = false;
        } else if (sourceKey->valueKind() != destinationKey->valueKind()) {
          r.diagnosis.push_back(s + " and " + d + " are of different types");
          ok = false;
        } else {
          r.sourceKeys[static_cast<size_t>(r.plainPairs)] = sourceKey;
          r.destinationKeys[static_cast<size_t>(r.plainPairs)] = destinationKey;
          ++r.plainPairs;
        }
        ++used;
      }
      // Both counts start at the plain pairs, and a date series then extends its own side. Source
      // "ID1 @DATE" with destination "ID2 WHEN" ends with plainPairs 1, sourceKeyCount 1,
      // destinationKeyCount 2 and WHEN in slot 1. fillTarget recognises a date series by this
      // surplus, so the plain keys must stay in front.
      r.sourceKeyCount = r.destinationKeyCount = r.plainPairs;
      if (sourceDateSeries != nullptr && r.sourceKeyCount < kMaxSortKeys)
        r.sourceKeys[static_cast<size_t>(r.sourceKeyCount++)] = sourceDateSeries;
      if (destinationDateSeries != nullptr && r.destinationKeyCount < kMaxSortKeys)
        r.destinationKeys[static_cast<size_t>(r.destinationKeyCount++)] = destinationDateSeries;
    }
  }
  r.ok = ok && r.source != nullptr;
  return r;
}

std::vector<std::string> describeLink(const LinkDefinition& definition, const LinkResolution& resolution,
                                      bool circular, const std::string& lastFailure) {
  std::vector<std::string> lines{"Series Link", "Source series: " + definition.sourceSeries,
                                 "Source page: " + definition.sourcePage};
  if (definition.matchKind == kLinkByDate) {
    lines.emplace_back("Link by: Date (with frequency conversion)");
  } else {
    lines.emplace_back("Link by: Matched merge");
    lines.push_back("Source index: " + definition.sourceIds);
    lines.push_back("Destination index: " + definition.destinationIds);
  }
  lines.emplace_back("");
  lines.emplace_back("***  Unable to Perform Link  ***");
  lines.insert(lines.end(), resolution.diagnosis.begin(), resolution.diagnosis.end());
  // Matches the two early returns of resolveLinkDefinition. Nothing past the pages was examined
  // then, so the circular note and the last failure are left out and the diagnosis stands alone.
  const bool pageProblem =
      resolution.sourcePage == nullptr || resolution.sourcePage == resolution.destinationPage;
  if (!pageProblem) {
    if (circular) lines.emplace_back("Circular reference");
    if (!lastFailure.empty()) lines.push_back(lastFailure);
  }
  return lines;
}

}  // namespace tamrix
