/*
 * Fills in the identifier texts that pair source rows with destination rows, and the calendar for
 * the source's dates, where the user left them open. defaultIdSpecs decides by method whether
 * anything must be derived and mostly relies on defaultMatchedIdSpecs, which tells apart
 * destinations with no identifiers, with a date identifier alone, and with others. The texts and
 * the calendar are both input and output: what they hold on entry can count as a choice to keep.
 * They may already be changed when the result is false.
 */
#include "import/merge/default_id_specs.h"

#include <cctype>
#include <strings.h>

#include "data/series/series.h"
#include "import/merge/id_specs.h"
#include "import/merge/structure_detection.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "workfile/active_page.h"
#include "workfile/structure/page_identifiers.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

std::string dateIdName(const workfile& page) {
  const object* date = page.structure().dateIdSeries();
  return date != nullptr && date->name() != nullptr ? std::string(date->name()) : std::string();
}

// The source's dates take part: its page is dated without identifiers (or
// a frequency was requested for it), or it has a date identifier.
bool sourceIsDated(const workfile& source, bool frequencyRequested) {
  if (!source.structure().isIndexed()) return !isUndatedFromOne(source) || frequencyRequested;
  return source.structure().dateIdSeries() != nullptr;
}

// A date identifier DATE1 gives "@date(date1)"; a source without one gives the bare "@date", its
// own calendar.
std::string sourceDateItem(const workfile& source) {
  const std::string name = dateIdName(source);
  return name.empty() ? std::string("@date") : "@date(" + asciiLowerCopy(name) + ")";
}

void appendItem(std::string& text, const std::string& item) {
  if (!text.empty()) text += ' ';
  text += item;
}

// Null and unnamed series are passed over, and case is ignored.
bool listHasName(std::span<series* const> list, const vstring& name) {
  for (const series* s : list)
    if (s != nullptr && s->name() != nullptr && strcasecmp(s->name(), name.text()) == 0) return true;
  return false;
}

// The destination's identifier names, last stored first, lower-cased, the
// date identifier written as "@date".
std::string destinationIdText(const WFIrregular& ids) {
  std::string out;
  for (int32_t slot = ids.idCount() - 1; slot >= 0; --slot)
    appendItem(out,
               slot == ids.dateIdSlot() ? std::string("@date") : asciiLowerCopy(ids.idName(slot).view()));
  return out;
}

// An id text whose date item names the series of its dates: the user's
// choice, which detection must not replace.
bool namesDateParts(const std::string& idText) {
  IdSpec spec;
  return parseIdSpec(idText, spec) && spec.plainCount == 0 && !spec.dateParts.empty();
}

// Keeps the frequency but drops the base date, so the source does not inherit where the
// destination starts.
FrequencyCalendar withoutStart(const FrequencyCalendar& calendar) {
  FrequencyCalendar out = calendar;
  out.resetBaseDate();
  return out;
}

}  // namespace

bool defaultMatchedIdSpecs(std::string& destIdText, std::string& idText, FrequencyCalendar& calendar,
                           workfile* destPage, workfile& sourcePage, std::span<series* const> seriesList) {
  if (destPage == nullptr) return false;
  // Taken before `calendar` is overwritten below: a frequency the user asked for wins over the
  // source's.
  const bool requested = hasFrequency(calendar);
  const bool dated = sourceIsDated(sourcePage, requested);
  const WFStructure& dest = destPage->structure();
  const WFIrregular* destIds = dest.isIndexed() ? dest.irregular() : nullptr;
  const int32_t idCount = destIds != nullptr ? destIds->idCount() : 0;

  if (idCount == 0) {
    if (isUndatedFromOne(*destPage)) {
      // An undated destination offers no dates to match, so at most the user's source text is
      // repeated for it.
      if (!idText.empty() && !requested && destIdText.empty()) destIdText = idText;
      return false;
    }
    destIdText = "@date";
    if (isBareDateItem(idText) || namesDateParts(idText)) return true;
    if (dated) {
      idText = sourceDateItem(sourcePage);
      if (!requested) calendar = sourcePage.structure().calendar();
      return true;
    }
    std::string names;
    FrequencyCalendar found;
    // Only the names are used; the calendar detected along with them stays in `found`.
    if (detectDateIdSpec(names, found, sourcePage, seriesList, {}) && !names.empty()) {
      idText = "@date(" + names + ")";
    } else {
      idText = "@date";
      // With no dates found in the source, its rows are taken to run at the destination's
      // frequency.
      calendar = withoutStart(dest.calendar());
    }
    return true;
  }

  if (idCount == 1 && destIds->dateIdSlot() == 0) {
    destIdText = "@date";
    // Any text from the user is kept here, whereas the branch above keeps only date items.
    if (!idText.empty()) return true;
    if (dated) {
      idText = sourceDateItem(sourcePage);
      if (!requested) calendar = sourcePage.structure().calendar();
      return true;
    }
    std::string names;
    FrequencyCalendar found;
    if (detectDateIdSpec(names, found, sourcePage, seriesList, {}) && !names.empty()) {
      idText = "@date(" + names + ")";
      return true;
    }
    // The texts are set although the result is false; method 0 then falls back to the
    // destination's calendar.
    idText = "@date";
    return false;
  }

  if (seriesList.empty()) return false;
  // From here on the texts are built anew, and earlier content is dropped.
  destIdText.clear();
  idText.clear();
  bool used = false;
  // Both texts grow together, so their items correspond by position. With City in slot 0, the date
  // in slot 1 and a dated source without a date identifier, both become "@date city".
  for (int32_t slot = idCount - 1; slot >= 0; --slot) {
    const vstring& name = destIds->idName(slot);
    if (slot == destIds->dateIdSlot()) {
      if (dated) {
        appendItem(destIdText, "@date");
        appendItem(idText, sourceDateItem(sourcePage));
      } else if (listHasName(seriesList, name)) {
        const std::string item = "@date(" + asciiLowerCopy(name.view()) + ")";
        appendItem(destIdText, item);
        appendItem(idText, item);
      } else {
        continue;
      }
      if (!requested && dated) calendar = sourcePage.structure().calendar();
      used = true;
    } else if (listHasName(seriesList, name)) {
      appendItem(destIdText, asciiLowerCopy(name.view()));
      appendItem(idText, asciiLowerCopy(name.view()));
      used = true;
    }
  }
  // One shared identifier is enough; those without a counterpart are left out.
  if (used) return true;

  if (!detectIdSpec(idText, calendar, sourcePage, seriesList, {}, false)) return false;
  IdSpec spec;
  if (!parseIdSpec(idText, spec)) return false;
  const bool destDated = destIds->dateIdSlot() >= 0;
  // Detected identifiers fit only if number and date item agree: one plain name plus a date item
  // makes 1 + 1 = 2, which fits two destination identifiers of which one is the date.
  if (spec.plainCount + (spec.hasDateItem() ? 1 : 0) == idCount && spec.hasDateItem() == destDated) {
    destIdText = destinationIdText(*destIds);
    return true;
  }
  // A source with dates alone can still be matched to a panel by date.
  if (spec.plainCount == 0 && spec.hasDateItem() && destDated) {
    destIdText = "@date";
    return true;
  }
  return false;
}

bool defaultIdSpecs(std::string& destIdText, std::string& idText, FrequencyCalendar& calendar, int32_t method,
                    workfile* destPage, workfile& sourcePage, std::span<series* const> seriesList) {
  const bool sourceIds = !idText.empty() && !beginsWithDateItem(idText);
  // Nothing is derived when the user named source identifiers or gave a calendar with a frequency
  // and a date to start from.
  const bool derive = !sourceIds && !(hasFrequency(calendar) && calendar.anchoredAtDate() != 0);
  switch (method) {
    case 0: {
      if (destPage == nullptr) return false;
      bool matched = false;
      // A single series on an undated page skips the search and takes the destination's calendar
      // below.
      if (derive && !(seriesList.size() == 1 && isUndatedFromOne(sourcePage)))
        matched = defaultMatchedIdSpecs(destIdText, idText, calendar, destPage, sourcePage, seriesList);
      if (derive && !matched) {
        if (isUndatedFromOne(*destPage)) return false;
        calendar = withoutStart(destPage->structure().calendar());
      }
      IdSpec spec;
      if (parseIdSpec(idText, spec) && spec.plainCount > 0) {
        vstring others, date;
        destPage->structure().idSeriesNames(others, date);
        // Plain source identifiers need the destination's non-date names too: FIRM gives "firm
        // @date".
        destIdText = others.isEmpty() ? std::string("@date") : asciiLowerCopy(others.view()) + " @date";
      } else {
        destIdText = "@date";
      }
      return true;
    }
    case 1:
      if (sourceIds && !destIdText.empty()) return true;
      return defaultMatchedIdSpecs(destIdText, idText, calendar, destPage, sourcePage, seriesList);
    case 4:
    case 5:
      // These two methods work out only the source text and do not touch destPage, which may be
      // null.
      if (!derive) return true;
      return detectIdSpec(idText, calendar, sourcePage, seriesList, {}, false);
    default: return true;
  }
}

}  // namespace tamrix
