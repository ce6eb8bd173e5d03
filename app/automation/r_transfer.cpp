// XGET and XPUT of the R link: R objects into the workfile and workfile
// objects into R. Every step in R is an R expression built here; values
// cross as variants, written into the workfile by PutData and read from it
// by GetVariantValue.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/automation/call_guards.h"
#include "app/automation/link_destination.h"
#include "app/automation/data_exchange.h"
#include "app/automation/r_automation.h"
#include "app/automation/variant_helper.h"
#include "app/automation/x_option_parser.h"
#include "data/series/series.h"
#include "data/valmap/value_map.h"
#include "lang/command/command_processor.h"
#include "objects/date_structure.h"
#include "objects/nobject.h"
#include "objects/object_list.h"
#include "objects/object_names.h"
#include "platform/com/bstr.h"
#include "platform/com/error_info.h"
#include "platform/com/safe_array.h"
#include "platform/ui/ui_port.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/error_codes.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

using platform::kComOk;
using platform::Variant;

using VariantValue = platform::OwnedVariant;

// Elements of a variant that holds a vector of numbers or a scalar.
std::vector<double> numbersOf(const Variant& value) {
  // A missing value gives an empty vector, and callers take emptiness as "nothing there". A scalar
  // counts as one element, because R has no scalars and a vector of length 1 may arrive as one.
  std::vector<double> out;
  VariantHelper helper(&value);
  if (helper.isMissing()) return out;
  const int32_t n = helper.isScalar() ? 1 : helper.ArraySize(1);
  for (int32_t i = 0; i < n; ++i) out.push_back(helper.GetAsDouble(i, 0));
  return out;
}

std::vector<std::string> textsOf(const Variant& value) {
  std::vector<std::string> out;
  VariantHelper helper(&value);
  if (helper.isMissing()) return out;
  const int32_t n = helper.isScalar() ? 1 : helper.ArraySize(1);
  for (int32_t i = 0; i < n; ++i) out.push_back(helper.GetAsString(i, 0));
  return out;
}

std::string validName(std::string_view name) {
  vstring text = vstringOf(name);
  (void)text.makeValidName(true, false);
  // An error raised while the name is being made is dropped, so that it is not mistaken later for
  // a failure of the transfer.
  threadErrorClear();
  return std::string(text.view());
}

std::string unquoted(std::string_view text) {
  vstring t = vstringOf(trimmedText(text, BlankSet::kTextBlank));
  t.unquoteDoubled();
  return std::string(t.view());
}

// One R object to load. path is the R expression that reaches it, and name is what its default
// workfile name is made from.
struct RObject {
  std::string path;
  std::string name;
  std::string className;
  int32_t isSeries = 0;
  int32_t depth = 0;
  int32_t length = 0;
};

struct RObjectList {
  std::vector<RObject> objects;
  // Lengths of elements that are themselves lists are left out of both maxima, since those count
  // elements and not observations.
  int32_t longest = 0;
  int32_t longestSeries = 0;
  bool anySeries = false;
};

// The options of one XGET as numbers. getObjects fills them in, and the defaults below hold for
// options not given.
struct RGetSettings {
  std::string workfileName;
  std::string pageName;
  std::string sampleText;
  // 0 loads codes with a value map ("both"), 1 the codes alone, 2 the labels alone.
  int32_t fdata = 1;
  // What happens to an existing value map: 1 replaces it, 2 merges with R's codes winning, 3
  // merges with the map's own entries winning, 4 leaves it unchanged.
  int32_t fmode = 3;
  std::string fmap;
  // 0 update, 1 overwrite, 2 merge, 3 mergedest, 4 protect; handed on to PutData.
  int32_t mode = 2;
  // 0 when no type option was given.
  int32_t typeCode = 0;
  workbook* book = nullptr;
  workfile* page = nullptr;
};

}  // namespace

// ---- XGET ----------------------------------------------------------------------

namespace {

void walkList(RAutomation& r, const std::string& path, RObjectList& list) {
  // Lists the elements of one level. An element that is itself a list becomes one object and is
  // not walked further. The "is.series" marks are those that markSeries attaches when a list or
  // data frame is put into R; a list without them has no series.
  VariantValue marks;
  VariantValue names;
  (void)r.rAttribute(path, "is.series", marks.get());
  const bool haveNames = r.rAttribute(path, "names", names.get());
  std::vector<std::string> elementNames = haveNames ? textsOf(names.get()) : std::vector<std::string>();
  const std::vector<double> seriesMarks = numbersOf(marks.get());
  int32_t count = static_cast<int32_t>(elementNames.size());
  // A list without names still has elements, so its count is then asked of R. When that fails, the
  // count stays 0 and the list yields no objects.
  if (elementNames.empty()) {
    VariantValue n;
    count = 0;
    if (r.evaluate("length(" + path + ")", n.get(), "getting length of list " + path, true, false)) {
      const std::vector<double> v = numbersOf(n.get());
      // The comparison with itself is false for NaN, which must not reach the cast.
      if (!v.empty() && v[0] == v[0]) count = static_cast<int32_t>(v[0]);
    }
  }
  for (int32_t i = 0; i < count; ++i) {
    RObject o;
    const std::string name = i < static_cast<int32_t>(elementNames.size()) ? elementNames[static_cast<size_t>(i)] : "";
    // A named element is reached as x$"name", quoted so that names with blanks work. An unnamed
    // one is reached by position, counted from 1 as in R: the first is x[[1]], and that text also
    // serves as its name until validName makes it usable.
    if (!name.empty()) {
      o.path = path + "$\"" + name + "\"";
      o.name = name;
    } else {
      o.path = path + "[[" + std::to_string(i + 1) + "]]";
      o.name = o.path;
    }
    o.depth = 1;
    o.className = r.GetRClass(o.path);
    o.length = r.rLength(o.path);
    // Elements beyond the marks count as unmarked. NaN differs from 0 as well, so the second
    // comparison is needed to keep a missing mark from counting as true.
    o.isSeries = i < static_cast<int32_t>(seriesMarks.size()) && seriesMarks[static_cast<size_t>(i)] != 0 &&
                         seriesMarks[static_cast<size_t>(i)] == seriesMarks[static_cast<size_t>(i)]
                     ? 1
                     : 0;
    if (!r.isList(o.path, true)) {
      list.longest = std::max(list.longest, o.length);
      if (o.isSeries != 0) {
        list.longestSeries = std::max(list.longestSeries, o.length);
        list.anySeries = true;
      }
    }
    list.objects.push_back(std::move(o));
  }
}

bool prepareDestination(RAutomation& r, RGetSettings& s, const RObjectList& list) {
  // The number of observations for the destination comes from the longest series. Without a
  // series, or with only empty ones, 10 is used.
  int32_t n = list.anySeries ? list.longestSeries : 10;
  if (n == 0) n = 10;
  LinkDestination d{s.workfileName, s.pageName, s.book, s.page};
  const bool ok = prepareLinkDestination(r, d, n);
  // The call may have found or made another workfile or page, so the settings take over what it
  // left in d.
  s.book = d.book;
  s.page = d.page;
  return ok;
}

// The value map of a factor's levels (fdata=both) and the codes that must
// change on the way in: to a number or to a text.
struct FactorRemap {
  // Codes found in neither list go into the workfile unchanged.
  std::vector<std::pair<int32_t, double>> toNumber;
  std::vector<std::pair<int32_t, std::string>> toText;
};

bool mergeFactorValueMap(RAutomation& r, const RGetSettings& s, const std::vector<std::string>& levels,
                         ValMap*& map, bool& created, FactorRemap& remap) {
  // Brings the factor's levels and the value map named by fmap together. Level m, counted from 0,
  // has the R code m + 1. The map itself is altered here, while changes to the data are only noted
  // in remap for ProcessRObject to apply.
  Page* page = currentPage();
  created = false;
  nobject* found = page->findObject(vstringOf(s.fmap), typecode::kValueMap, false);
  // Not finding the map is a normal case, so the error of the search is cleared.
  threadErrorClear();
  map = dynamic_cast<ValMap*>(found);
  if (map != nullptr && s.fmode == 1) {
    if (!page->deleteObjectByName(vstringOf(s.fmap), typecode::kValueMap, true)) return false;
    map = nullptr;
  }
  if (map == nullptr) {
    map = ValMap::constructNamed(vstringOf(s.fmap), true, true);
    if (map == nullptr) return false;
    created = true;
    // A new map takes R's codes as they are, so the sole remap is for an empty level: it gets no
    // entry and its observations become missing.
    for (size_t m = 0; m < levels.size(); ++m) {
      const int32_t code = static_cast<int32_t>(m) + 1;
      if (levels[m].empty()) {
        remap.toNumber.emplace_back(code, -std::numeric_limits<double>::quiet_NaN());
        continue;
      }
      if (!map->addEntry(vstringOf(std::to_string(code)), vstringOf(levels[m]), false, false)) return false;
    }
    map->rebuildIndexes();
    return true;
  }
  // Numbers already given out in this run. With fmode 4 they are not entered in the map, so a
  // search of the map alone would not show them as used.
  std::vector<int32_t> handedOut;
  int32_t c = 0;
  const auto keyUsed = [&](int32_t key) {
    // Positions below 2 do not count as a match, here as in the search by label further down.
    return map->findEntryByValueText(vstringOf(std::to_string(key))) >= 2 ||
           std::find(handedOut.begin(), handedOut.end(), key) != handedOut.end();
  };
  for (size_t m = 0; m < levels.size(); ++m) {
    const int32_t code = static_cast<int32_t>(m) + 1;
    const std::string& label = levels[m];
    if (label.empty()) {
      remap.toNumber.emplace_back(code, -std::numeric_limits<double>::quiet_NaN());
      continue;
    }
    // The label is in the map already. If R codes "high" as 2 and the map has 7 for it, fmode 2
    // enters 2 for that label, while the other modes note that 2 becomes 7 in the data. An entry
    // keyed by text turns the code into that text.
    const int32_t at = map->findEntryByLabel(label, false);
    if (at >= 2) {
      const ValLabel& e = map->entry(at);
      const std::string key(e.valueText.view());
      if (key == std::to_string(code)) continue;
      if (s.fmode == 2) {
        (void)map->addEntry(vstringOf(std::to_string(code)), vstringOf(label), true, false);
      } else if (!e.isText()) {
        remap.toNumber.emplace_back(code, e.low);
      } else {
        remap.toText.emplace_back(code, key);
      }
      continue;
    }
    if (s.fmode == 2) {
      (void)map->addEntry(vstringOf(std::to_string(code)), vstringOf(label), true, false);
    } else if (s.fmode == 3) {
      // The label is new, and R's code is kept if it is free. With 1 and 2 in the map, a new level
      // with code 2 tries c = 0 (skipped), 1 and 2 (used) and gets 3, so 2 becomes 3 in the data.
      int32_t key = code;
      if (keyUsed(key)) {
        while (keyUsed(c) || c == 0) ++c;
        key = c;
      }
      (void)map->addEntry(vstringOf(std::to_string(key)), vstringOf(label), false, false);
      handedOut.push_back(key);
      if (key != code) remap.toNumber.emplace_back(code, key);
    } else {
      // With fmode 4 the map gets no entry: the level takes a free number that stays without a
      // label, so that it is not shown under another level's label.
      int32_t key = code;
      if (keyUsed(key)) {
        while (keyUsed(c) || c == 0) ++c;
        key = c;
      }
      handedOut.push_back(key);
      if (key != code) remap.toNumber.emplace_back(code, key);
    }
  }
  map->rebuildIndexes();
  (void)r;
  // The results of the addEntry calls above are not looked at one by one; an error they left
  // pending fails the whole merge here.
  return !threadErrorPending();
}

bool makeVariantArray(size_t n, Variant& out, platform::SafeArray*& array, void*& data) {
  // A one-dimensional array with indexes from 0. On success out owns it and it is still locked;
  // the caller fills it through data and unlocks it. On failure out is unchanged.
  array = platform::safeArrayCreate(platform::kVtVariant, {{static_cast<uint32_t>(n), 0}});
  if (array == nullptr) return false;
  (void)platform::safeArrayLock(array, &data);
  (void)platform::variantClear(out);
  out.type = static_cast<uint16_t>(platform::kVtArray | platform::kVtVariant);
  out.array = array;
  return true;
}

bool ProcessRObject(RAutomation& r, const std::string& path, const std::string& destination,
                    const std::string& className, int32_t isSeries, bool single, const RGetSettings& s) {
  // Builds the value by an expression that depends on the R class, writes it with PutData and, for
  // a factor loaded with fdata=both, attaches the value map. It works on the current page, so the
  // destination must already be active.
  Page* page = currentPage();
  nobject* existing = page->findObject(vstringOf(destination), typecode::kAny, false);
  threadErrorClear();
  VariantValue value;
  ValMap* map = nullptr;
  bool mapCreated = false;
  if (className == "factor") {
    if (s.fdata == 0) {
      const bool seriesType = s.typeCode == 0 || s.typeCode == 3 || s.typeCode == 4;
      const int32_t t = existing != nullptr ? existing->typeCode() : 0;
      const bool seriesTarget = t == typecode::kSeries || t == typecode::kAlpha || t == typecode::kLink;
      // Codes with a value map make sense in a series. The type option must allow one, and an
      // existing object of another kind is acceptable only when mode 1 replaces it.
      if (!seriesType || (existing != nullptr && !seriesTarget && s.mode != 1)) {
        r.failWith(2266, "", "");
        return false;
      }
      isSeries = 1;
    }
    VariantValue dims;
    (void)r.evaluate("dim(" + path + ")", dims.get(), "ProcessRObject", true, false);
    // R's dim() of a plain vector is NULL, which arrives as an empty value.
    const bool noDims = dims.get().type == platform::kVtError || dims.get().type == platform::kVtEmpty;
    VariantValue codes;
    const std::string codeExpression =
        noDims ? "as.numeric(" + path + ")" : "array(as.numeric(" + path + "), dim=dim(" + path + "))";
    // as.numeric of a factor gives its codes and drops the dimensions, so a factor with dimensions
    // is wrapped in array() to get them back.
    if (!r.evaluate(codeExpression, codes.get(), path, false, false)) return false;
    std::vector<std::string> levels;
    if (s.fdata != 1) {
      VariantValue levelValue;
      if (!r.rAttribute(path, "levels", levelValue.get())) return false;
      levels = textsOf(levelValue.get());
    }
    const std::vector<double> codeNumbers = numbersOf(codes.get());
    if (s.fdata == 1) {
      (void)platform::variantCopy(value.get(), codes.get());
    } else {
      // Labels (fdata=labels), or codes through the value map's remaps (both).
      FactorRemap remap;
      if (s.fdata == 0 && !mergeFactorValueMap(r, s, levels, map, mapCreated, remap)) {
        // A more specific error that is already pending is kept.
        if (!threadErrorPending()) r.failWith(errorcode::kOutOfMemory, "", "");
        return false;
      }
      platform::SafeArray* array = nullptr;
      void* data = nullptr;
      if (!makeVariantArray(codeNumbers.size(), value.get(), array, data)) {
        r.failWith(errorcode::kOutOfMemory, "", "");
        return false;
      }
      for (size_t i = 0; i < codeNumbers.size(); ++i) {
        const double c = codeNumbers[i];
        Variant& e = static_cast<Variant*>(data)[i];
        if (s.fdata == 2) {
          // Codes count from 1, so code 2 takes levels[1]. A missing code or one out of range
          // leaves the element as the array was created.
          if (c == c && c >= 1 && c <= static_cast<double>(levels.size()))
            e = platform::variantOfText(levels[static_cast<size_t>(c) - 1]);
          continue;
        }
        e = platform::variantOfDouble(c);
        // A missing code stays NaN; it must not reach the cast to an integer.
        if (c != c) continue;
        const auto code = static_cast<int32_t>(c);
        // Both loops compare with the original code and not with the replaced value, so the remaps
        // 2 to 3 and 3 to 4 do not run into each other.
        for (const auto& [from, to] : remap.toNumber)
          if (from == code) e = platform::variantOfDouble(to);
        for (const auto& [from, to] : remap.toText)
          if (from == code) e = platform::variantOfText(to);
      }
      (void)platform::safeArrayUnlock(array);
    }
  } else if (r.isList(path, true)) {
    // The elements of a list are bound together as columns of one matrix.
    if (!r.evaluate("do.call(cbind," + path + ")", value.get(), destination, false, single)) return false;
  } else if (className == "logical" && single) {
    if (!r.evaluate("as.numeric(" + path + ")", value.get(), destination, false, single)) return false;
  } else {
    if (!r.evaluate(path, value.get(), destination, false, single)) return false;
  }
  // Nothing came from R, so no object is made, and a value map made for it a moment ago is removed
  // again.
  if (value.get().type == platform::kVtEmpty) {
    if (mapCreated) (void)page->deleteObjectByName(vstringOf(s.fmap), typecode::kValueMap, false);
    r.failWith(2233, "", "");
    return false;
  }
  // Error details left by an earlier call would otherwise be reported as this call's reason.
  platform::comClearErrorInfo();
  const platform::ComResult put = PutData(nullptr, page, destination, &value.get(), s.typeCode, s.mode, s.sampleText,
                                          isSeries != 0, true);
  if (put != kComOk) {
    const std::optional<platform::ErrorInfoRecord> info = platform::comTakeErrorInfo();
    if (info.has_value() && !info->description.empty()) {
      r.failWith(errorcode::kOutsideFailure, info->description, "");
    } else {
      r.failWith(errorcode::kCannotRetrieve, "", destination);
    }
    return false;
  }
  // The map can be attached only now, since PutData may have just created the series. A failure to
  // attach does not undo the load, so its error is cleared.
  if (mapCreated || map != nullptr) {
    if (auto* target =
            dynamic_cast<series*>(page->findObject(vstringOf(destination), typecode::kAny, false))) {
      (void)target->attachValMap(vstringOf(s.fmap), false, false);
    }
    threadErrorClear();
  }
  return true;
}

}  // namespace

// Checks the options, the destination and the target names before the first object is loaded, so a
// mistake in the command is found while the workfile's objects are still unchanged.
void RAutomation::getObjects(XOptionParser& parser) {
  if (!requireLive()) return;
  echoCommand("> " + std::string(parser.view()));
  parser.parseOptions("name type wf page mode fdata fmap fmode", true);
  parser.parseKeywords("smpl");
  // With the options and @smpl parsed, the remaining text is the R expression.
  const std::string expression = unquoted(parser.view());
  if (expression.empty()) {
    failWith(errorcode::kMustBeSpecified, "R expression", "");
    return;
  }
  RObjectList list;
  // A list, which includes a data frame, is loaded element by element, each into its own object;
  // anything else is one object.
  if (isList(expression, true)) {
    walkList(*this, expression, list);
  } else {
    RObject o;
    o.path = o.name = expression;
    o.className = GetRClass(expression);
    o.length = rLength(expression);
    list.longest = o.length;
    list.objects.push_back(o);
  }

  RGetSettings s;
  const auto option = [&parser](const char* name) {
    // Option words are compared trimmed and in lower case, while the messages quote them as they
    // were typed.
    return asciiLowerCopy(trimmedText(parser.optionValue(name), BlankSet::kTextBlank));
  };
  if (parser.hasOption("mode", false)) {
    const std::string m = option("mode");
    if (m == "update" || m == "u") s.mode = 0;
    else if (m == "overwrite" || m == "o") s.mode = 1;
    else if (m == "merge" || m == "m") s.mode = 2;
    else if (m == "mergedest" || m == "md") s.mode = 3;
    else if (m == "protect" || m == "p") s.mode = 4;
    else {
      failWith(errorcode::kUnrecognizedMode, "'" + parser.optionValue("mode") + "'", "");
      return;
    }
  }
  if (parser.hasOption("type", false)) {
    s.typeCode = typeCodeOfWord(option("type"));
    if (s.typeCode < 0) {
      failWith(errorcode::kUnrecognizedType, "'" + parser.optionValue("type") + "'", "");
      return;
    }
  }
  if (parser.hasOption("fdata", false)) {
    const std::string f = option("fdata");
    if (f == "both" || f == "b") s.fdata = 0;
    else if (f == "numbers" || f == "n") s.fdata = 1;
    else if (f == "labels" || f == "l") s.fdata = 2;
    else {
      failWith(2226, parser.optionValue("fdata"), "fdata value.");
      return;
    }
  }
  if (parser.hasOption("fmap", false)) s.fmap = asciiUpperCopy(trimmedText(parser.optionValue("fmap"), BlankSet::kTextBlank));
  if (parser.hasOption("fmode", false)) {
    const std::string f = option("fmode");
    if (f == "protect" || f == "p") s.fmode = 4;
    else if (f == "merge" || f == "m") s.fmode = 2;
    else if (f == "mergedest" || f == "md") s.fmode = 3;
    else s.fmode = 1;
  }
  if (s.fdata == 0) {
    if (s.fmap.empty()) {
      failWith(2265, "", "");
      return;
    }
    // The map's name is used as given or refused, and is not silently changed into a valid one.
    if (validName(s.fmap) != s.fmap) {
      failWith(errorcode::kNotAValidName, "'" + s.fmap + "'", "");
      return;
    }
  }

  // The destination.
  s.page = activePage();
  s.book = s.page != nullptr ? s.page->workbookOf() : nullptr;
  if (parser.hasOption("wf", false)) {
    s.workfileName = parser.optionValue("wf");
    if (isIllegalPageName(vstringOf(s.workfileName), true)) {
      logMessage(std::string(formatThreadErrorMessage(false).view()));
      return;
    }
    s.book = nullptr;
    s.page = nullptr;
    s.book = openWorkbookNamed(s.workfileName);
    // An open workfile of that name supplies its current page. Otherwise book and page stay null,
    // and the page name starts out as the workfile's name, which a page option below may replace.
    if (s.book != nullptr) {
      s.page = s.book->currentPage();
    } else {
      s.pageName = s.workfileName;
    }
  }
  if (parser.hasOption("page", false)) {
    s.pageName = parser.optionValue("page");
    if (isIllegalPageName(vstringOf(s.pageName), true)) {
      logMessage(std::string(formatThreadErrorMessage(false).view()));
      return;
    }
    s.page = s.book != nullptr ? s.book->findPageByName(vstringOf(s.pageName)) : nullptr;
  }
  // Must stand before prepareDestination, so that the page active now is the one to come back to
  // on every return.
  const ActivePageRestore restore;
  if (!prepareDestination(*this, s, list)) return;

  // The names.
  std::vector<std::string> targets;
  const std::string nameOption = trimmedText(parser.optionValue("name"), BlankSet::kTextBlank);
  // Without a name option, the targets come from the R names; a pattern is applied to each of
  // those; a plain list of names must have one for each object, in the order of the R list.
  if (nameOption.empty()) {
    for (const RObject& o : list.objects) targets.push_back(validName(o.name));
  } else if (nameOption.find('*') != std::string::npos) {
    for (const RObject& o : list.objects) {
      targets.push_back(namePatternFor(nameOption, validName(o.name)));
    }
  } else {
    for (const std::string& token : commandTokens(nameOption)) targets.push_back(token);
    if (targets.size() != list.objects.size()) {
      failWith(errorcode::kNameCountMismatch, "",
               "(" + std::to_string(targets.size()) + " name(s) / " + std::to_string(list.objects.size()) +
                   " object(s))");
      return;
    }
  }
  for (std::string& t : targets) {
    t = asciiUpperCopy(unquoted(t));
    // A result other than 0 means that the name is refused.
    if (isValidObjectName(vstringOf(t), true) != 0) {
      logMessage(std::string(formatThreadErrorMessage(false).view()));
      return;
    }
  }
  s.sampleText = parser.keywordValue("@smpl");

  std::string failures;
  const bool many = list.objects.size() > 1;
  for (size_t i = 0; i < list.objects.size(); ++i) {
    const RObject& o = list.objects[i];
    if (ProcessRObject(*this, o.path, targets[i], o.className, o.isSeries, o.length == 1, s)) {
      logOutput("'" + o.path + "' loaded into '" + targets[i] + "' successfully.");
      continue;
    }
    // A single object's failure keeps its own error. Among several, the path is noted and the loop
    // goes on; objects already loaded stay, and the failed ones are reported together at the end.
    if (!many) return;
    // mergeFactorValueMap takes a pending error as its own failure, so none may be left over for
    // the next object.
    threadErrorClear();
    if (!failures.empty()) failures += ", ";
    failures += o.path;
  }
  if (!failures.empty()) {
    failWith(2229, "", failures);
    return;
  }
  const std::string done = "'" + expression + "' loaded successfully.";
  ui::setStatusText(done);
  logOutput(done);
}

// ---- XPUT ----------------------------------------------------------------------

namespace {

// An automation date as "yyyy-mm-dd hh:MI:SS"; empty for one that is no date.
std::string oleDateText(double oleDate) {
  // NaN is the one value that differs from itself.
  if (!(oleDate == oleDate) || oleDate > 2958466.0 || oleDate < -657435.0) return {};
  double whole = std::floor(oleDate);
  auto seconds = static_cast<int64_t>(std::llround((oleDate - whole) * 86400.0));
  // Rounding can reach a full day: 45000.999999 gives 86399.91 seconds, which rounds to 86400 and
  // must become 00:00:00 of the next day.
  if (seconds >= 86400) {
    seconds -= 86400;
    whole += 1;
  }
  // Days since 1970-01-01, then the civil date of the proleptic calendar.
  int64_t z = static_cast<int64_t>(whole) - 25569 + 719468;
  // Days are counted in 400-year eras of 146097 days, with years starting in March so that a leap
  // day falls at the end. For 45292, z is 739191, era 5, doe 8706, yoe 23, doy 306 and mp 10,
  // which gives day 1, month 1 and, because of the month, year 2024.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  char text[96];
  // Year, month and day with leading zeros, as R's as.POSIXct reads them in assignSymbol.
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", static_cast<long long>(y),
                static_cast<long long>(m), static_cast<long long>(d), static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

}  // namespace

bool RAutomation::datesToText(Variant& value) {
  // Returns true only when value was replaced by texts, which the callers pass to assignSymbol as
  // isDate. On false the value is as it was.
  const auto text = [](double oleDate) { return oleDateText(oleDate); };
  if (value.type == platform::kVtDate) {
    const std::string t = text(value.date);
    value = platform::variantOfText(t);
    return true;
  }
  if ((value.type & platform::kVtArray) == 0 || value.array == nullptr) return false;
  platform::SafeArray* a = value.array;
  const uint64_t n = platform::safeArrayElementCount(a);
  if (n == 0) return false;
  void* data = nullptr;
  if (platform::safeArrayLock(a, &data) != kComOk) return false;
  bool isDate = false;
  if (a->elementType == platform::kVtDate) {
    isDate = true;
  } else if (a->elementType == platform::kVtVariant) {
    // The first element that is not empty decides for the whole array; with none, it is not taken
    // as dates.
    for (uint64_t i = 0; i < n; ++i) {
      const Variant& e = static_cast<Variant*>(data)[i];
      if (e.type == platform::kVtEmpty) continue;
      isDate = e.type == platform::kVtDate;
      break;
    }
  }
  if (!isDate) {
    (void)platform::safeArrayUnlock(a);
    return false;
  }
  // The bounds are kept, so assignSymbol still sees the rows and columns. An array of dates
  // becomes one of strings, and an array of variants stays one of variants.
  platform::SafeArray* out = platform::safeArrayCreate(a->elementType == platform::kVtDate ? platform::kVtBstr : platform::kVtVariant, a->bounds);
  if (out == nullptr) {
    (void)platform::safeArrayUnlock(a);
    return false;
  }
  void* outData = nullptr;
  (void)platform::safeArrayLock(out, &outData);
  for (uint64_t i = 0; i < n; ++i) {
    if (a->elementType == platform::kVtDate) {
      static_cast<platform::Bstr*>(outData)[i] = platform::bstrFromText(text(static_cast<double*>(data)[i]));
    } else {
      const Variant& e = static_cast<Variant*>(data)[i];
      // Elements that hold no date are left as created, so gaps in the dates stay gaps.
      if (e.type == platform::kVtDate) static_cast<Variant*>(outData)[i] = platform::variantOfText(text(e.date));
    }
  }
  (void)platform::safeArrayUnlock(out);
  (void)platform::safeArrayUnlock(a);
  // The new array is complete and both are unlocked before the old one is cleared away with the
  // value.
  const uint16_t type = static_cast<uint16_t>(platform::kVtArray | out->elementType);
  (void)platform::variantClear(value);
  value.type = type;
  value.array = out;
  return true;
}

bool RAutomation::assignSymbol(std::string_view name, const Variant& value, bool isDate, bool unlist) {
  const std::string n(name);
  // A plain copy that shares the array with value; value stays the owner, and sent is not cleared
  // here.
  Variant sent = value;
  Variant empty;
  platform::variantInit(empty);
  bool emptyArray = false;
  if ((value.type & platform::kVtArray) != 0 && value.array != nullptr) {
    // One dimension of size 0 is enough to make the array empty, and it is then sent as an empty
    // value.
    for (const platform::SafeArrayBound& b : value.array->bounds) emptyArray = emptyArray || b.count == 0;
  }
  if (emptyArray) sent = empty;
  if (!setSymbol(n, sent)) {
    reportRError(n);
    return false;
  }
  // An empty value has nothing to reshape, so the steps below are skipped.
  if (emptyArray || value.type == platform::kVtEmpty) return true;
  const bool array = (value.type & platform::kVtArray) != 0 && value.array != nullptr;
  const uint32_t dims = array ? static_cast<uint32_t>(value.array->bounds.size()) : 0;
  const uint32_t columns = dims == 2 ? value.array->bounds[1].count : 1;
  // A single column should be a vector in R, so one that arrived as a matrix is cut down to its
  // first column.
  if ((dims == 1 || (dims == 2 && columns == 1)) && GetRClass(n) == "matrix") {
    if (!execute(n + "=" + n + "[,1]", n, false)) return false;
  }
  // Dates went over as texts. unlist turns a list of single texts into a vector, which as.POSIXct
  // can convert.
  if (isDate) {
    if (!execute(n + "=as.POSIXct(unlist(" + n + "))", n, false)) return false;
  } else if (unlist) {
    if (!execute(n + "=unlist(" + n + ")", n, false)) return false;
  }
  // Flattening loses the shape, so it is set again from the array's bounds: 3 rows and 2 columns
  // give dim(x)<-c(3,2).
  if (dims == 2 && columns > 1) {
    if (!execute("dim(" + n + ")<-c(" + std::to_string(value.array->bounds[0].count) + "," + std::to_string(columns) + ")",
                 n, false))
      return false;
  }
  return true;
}

namespace {

bool isSeriesType(int32_t t) { return t == typecode::kSeries || t == typecode::kAlpha || t == typecode::kLink; }

bool hasData(const Variant& v) {
  if (v.type == platform::kVtEmpty) return false;
  // A scalar counts as data, an array only when it has elements.
  if ((v.type & platform::kVtArray) != 0) return v.array != nullptr && platform::safeArrayElementCount(v.array) > 0;
  return true;
}

std::string frequencyLetters(const Page& page) {
  char buffer[32] = {0};
  int32_t written = 0;
  // Empty when the page's calendar has no frequency text; chooseRType then refuses a ts.
  if (!page.range().calendar().frequencyText(buffer, sizeof buffer, &written, false, false)) return {};
  return asciiUpperCopy(std::string(buffer, static_cast<size_t>(std::max(written, 0))));
}

// An object's name in R's messages; an expression's temporary series is
// known by the expression's text.
std::string putNameOf(const object* o, const objectList& results) {
  // An object without a name is looked for by its address in the temporary groups. If it is in
  // none of them, the result is empty.
  if (o->name() != nullptr && *o->name() != '\0') return std::string(o->name());
  for (int32_t g = 0; g < results.count(); ++g) {
    const auto* spec = dynamic_cast<const var_list*>(results.at(g));
    for (int32_t m = 0; spec != nullptr && m < spec->count(); ++m)
      if (spec->memberAt(m) == o) return std::string(spec->memberText(m).view());
  }
  return std::string();
}

// One XPUT to R as its options chose it.
struct RPut {
  workfile* page = nullptr;
  const objectList* objects = nullptr;
  const objectList* results = nullptr;  // the temporary groups of expressions
  std::string argument;
  std::string sampleText;
  sample* over = nullptr;  // null for objects without series
  bool useMap = false;
  // Says how the argument was written, not how many objects it gave: one group name can stand for
  // many.
  bool singleName = false;  // one name without a wildcard
  std::string rtype;        // "vector", "list", "data.frame" or "ts"
  bool container = false;   // one R object holds them all
  // One name for each object with "vector", and a single one for a container.
  std::vector<std::string> names;

  [[nodiscard]] std::string nameOf(const object* o) const { return putNameOf(o, *results); }
};

// The R type of the rtype option ("df" for "data.frame"), else a data frame
// or list for one name that stands for several objects, else vectors; empty
// with the error reported when the objects cannot take it.
std::string chooseRType(RAutomation& r, std::string rtype, const RPut& put) {
  const objectList& objects = *put.objects;
  const bool allSeries = listIsAllSeries(objects);
  const bool sameLength = listHasSameLength(objects, put.over);
  if (rtype.empty()) {
    // One name that gives two series of equal length becomes a data frame; a series and a matrix,
    // or series of different lengths, become a list.
    if (put.singleName && objects.count() >= 2) {
      rtype = allSeries && sameLength ? "data.frame" : "list";
    } else {
      rtype = "vector";
    }
  } else if (rtype == "df") {
    rtype = "data.frame";
  }
  if (rtype == "data.frame") {
    if (!allSeries) {
      r.failWith(2263, "", "");
      return {};
    }
    if (!sameLength) {
      r.failWith(2256, "", "");
      return {};
    }
  } else if (rtype == "ts") {
    // makeTimeSeries can write a start and frequency for these four letters and no others.
    const std::string frequency = frequencyLetters(*put.page);
    if (!allSeries || (frequency != "A" && frequency != "Q" && frequency != "M" && frequency != "U")) {
      r.failWith(2248, "", "");
      return {};
    }
    // A ts is described by one start and one constant step, which a panel or an irregular page
    // does not have.
    if (put.page->isPanel() || !put.page->isRegularFrequency()) {
      r.failWith(2250, "", "");
      return {};
    }
    // For the same reason the observations must run without gaps, so a sample that works through
    // an index is refused.
    if (put.over != nullptr && put.over->hasObservationIndex()) {
      r.failWith(2249, "", "");
      return {};
    }
  } else if (rtype != "list" && rtype != "vector") {
    r.failWith(2254, "'" + rtype + "'", "");
    return {};
  }
  return rtype;
}

std::string rNameOf(RAutomation& r, std::string_view from) {
  // The case is applied last, so that it covers the whole name including anything makeTargetName
  // added.
  return r.applyNameCase(r.makeTargetName(from, "tx_obj", true, r.upperCaseNames != 0));
}

// The R names: the name option's (a pattern with * for each object's name,
// or the names themselves), else the argument's one name, else each
// object's; false with the error reported.
bool chooseRNames(RAutomation& r, const std::string& nameOption, RPut& put) {
  const objectList& objects = *put.objects;
  std::vector<std::string>& names = put.names;
  if (!nameOption.empty()) {
    const std::vector<std::string> given = commandTokens(nameOption);
    if (nameOption.find('*') != std::string::npos) {
      // A pattern already serves all objects, so further names beside it would have no object to
      // go to.
      if (given.size() > 1) {
        r.failWith(errorcode::kWildcardWithNames, "", "");
        return false;
      }
      for (int32_t i = 0; i < objects.count(); ++i) {
        const std::string made = r.applyNameCase(put.nameOf(objects.at(i)));
        names.push_back(rNameOf(r, namePatternFor(given[0], made)));
      }
    } else {
      if (put.container && given.size() >= 2) {
        r.failWith(2264, "", "");
        return false;
      }
      // The counts must agree, with one exception: a single name is enough for a container, or for
      // one argument that expanded to several objects.
      if (given.size() != static_cast<size_t>(objects.count()) &&
          !(given.size() == 1 && (put.singleName || put.container))) {
        r.failWith(errorcode::kNameCountMismatch, "", "");
        return false;
      }
      for (const std::string& g : given) names.push_back(rNameOf(r, g));
    }
  } else if (put.singleName && (put.container || objects.count() == 1)) {
    names.push_back(rNameOf(r, put.argument));
  } else if (put.container && objects.count() >= 2) {
    r.failWith(2259, "", put.rtype == "ts" ? "ts" : "data.frame/list");
    return false;
  } else {
    for (int32_t i = 0; i < objects.count(); ++i) names.push_back(rNameOf(r, put.nameOf(objects.at(i))));
  }
  if (!put.container && names.size() == 1 && objects.count() > 1) {
    // One name for the objects one argument expanded to: the later ones
    // take numbered forms of it.
    for (int32_t i = 1; i < objects.count(); ++i) names.push_back(rNameOf(r, names[0]));
  }
  return true;
}

// Every name valid and, with protect, none taken in R; false with the
// error reported.
bool rNamesAreFree(RAutomation& r, const std::vector<std::string>& names, bool protect) {
  // Runs before anything is sent. An invalid name stops the check at once, while names already
  // taken are collected so that the message can list them all.
  std::string taken;
  int32_t takenCount = 0;
  for (const std::string& n : names) {
    bool exists = false;
    if (!r.ObjectNameIsValid(n, exists)) {
      r.failWith(errorcode::kNotAValidName, "'" + n + "'", "");
      return false;
    }
    if (protect && exists) {
      if (!taken.empty()) taken += ", ";
      taken += "'" + n + "'";
      ++takenCount;
    }
  }
  if (takenCount > 1) {
    r.failWith(2257, taken, "");
    return false;
  }
  if (takenCount == 1) {
    r.failWith(2258, taken, "");
    return false;
  }
  return true;
}

// The data frame's row names: the sample's observation labels.
bool sendRowLabels(RAutomation& r, const RPut& put, const object* o, const std::string& temporary) {
  // Sends the labels as a temporary R object, sets the attribute from it and removes it. The
  // caller returns at once on false, so each failing path here also removes the column's
  // temporary.
  const std::string& container_name = put.names[0];
  sample* over = put.over;
  // Maps a row, counted from 0, to its observation on the page.
  const int32_t* index = over->observationIndex();
  platform::SafeArray* labels =
      platform::safeArrayCreate(platform::kVtVariant, {{static_cast<uint32_t>(over->includedCount()), 0}});
  if (labels == nullptr || index == nullptr) {
    if (labels != nullptr) (void)platform::safeArrayDestroy(labels);
    (void)r.execute("rm(" + temporary + ")", "XPut", true);
    r.failWith(2217, "", "row.names safearray.");
    return false;
  }
  void* data = nullptr;
  (void)platform::safeArrayLock(labels, &data);
  for (int32_t k = 0; k < over->includedCount(); ++k)
    static_cast<Variant*>(data)[k] =
        platform::variantOfText(std::string(put.page->structure().obsLabel(index[k], false).view()));
  (void)platform::safeArrayUnlock(labels);
  Variant labelValue;
  platform::variantInit(labelValue);
  labelValue.type = static_cast<uint16_t>(platform::kVtArray | platform::kVtVariant);
  // From here labelValue owns the array, and clearing it after the transfer frees both.
  labelValue.array = labels;
  const std::string labelName = container_name + "_rlabels";
  const bool assigned = r.setSymbol(labelName, labelValue);
  (void)platform::variantClear(labelValue);
  if (!assigned) {
    r.reportRError(o->name());
    (void)r.execute("rm(" + temporary + ")", "XPut", true);
    return false;
  }
  const bool ok = r.execute("attr(" + container_name + ", 'row.names') = unlist(" + labelName + ")",
                            "setting row.names for " + container_name, false);
  (void)r.execute("rm(" + labelName + ")", "XPut", true);
  // The temporary with the labels is already gone at this point, whether or not the attribute
  // could be set.
  if (!ok) {
    (void)r.execute("rm(" + temporary + ")", "XPut", true);
    return false;
  }
  return true;
}

// What the objects' loop leaves for the container's last steps.
struct RPutParts {
  // 16-bit because markSeries copies them directly into an array of automation booleans.
  std::vector<int16_t> seriesMarks;  // list and data frame: which elements are series with data
  // Pieces of R code that grow with each object, such as unlist(a),unlist(b) beside 'X','Y';
  // makeTimeSeries puts them into its call.
  std::string tsColumns;             // ts: the columns and their names
  std::string tsNames;
};

// Each object into R: a vector of its own name, or an element of the list
// or data frame, or a column kept for the ts; false with the error
// reported.
bool sendObjects(RAutomation& r, const RPut& put, RPutParts& parts) {
  // Takes each object's value, turns dates into texts and assigns it in R. For "vector" that is
  // the result; otherwise it is a temporary that is then worked into the container.
  const objectList& objects = *put.objects;
  const std::string& rtype = put.rtype;
  const std::string& container_name = put.names[0];
  for (int32_t i = 0; i < objects.count(); ++i) {
    auto* o = static_cast<nobject*>(objects.at(i));
    VariantValue value;
    platform::comClearErrorInfo();
    if (GetVariantValue(put.page, o, value.get(), put.sampleText, natype::kAsEmpty, "", shapecode::kAny,
                        "XPut", 0, put.useMap, true, false) != kComOk) {
      r.reportComError(o->name());
      r.logMessage(std::string(formatThreadErrorMessage(false).view()));
      // Removes the temporaries that earlier columns of a ts have left in R.
      r.CleanupTempObjects(r.tempNames);
      return false;
    }
    // Must come before the assignment, which needs to know whether the texts stand for dates.
    const bool isDate = RAutomation::datesToText(value.get());
    const bool seriesWithData = isSeriesType(o->typeCode()) && hasData(value.get());
    const std::string objectName = put.nameOf(o);
    if (rtype == "vector") {
      const std::string& n = put.names[static_cast<size_t>(i)];
      if (!r.assignSymbol(n, value.get(), isDate, true)) return false;
      r.addName(n);
      // Marks the R object as a series, and only when there is data to carry the mark.
      if (seriesWithData &&
          !r.execute("attr(" + n + ", 'is.series') = TRUE", "setting is.series to TRUE for " + n, false))
        return false;
      const std::string done = "'" + n + "' (" + rtype + ") created successfully.";
      ui::setStatusText(done);
      r.logOutput(done);
      continue;
    }
    const std::string temporary =
        r.applyNameCase(r.makeTargetName("temp_Tamrix_" + objectName, "tx_obj", true, r.upperCaseNames != 0));
    // No unlist here, as the steps below apply it to the temporary themselves.
    if (!r.assignSymbol(temporary, value.get(), isDate, false)) {
      r.CleanupTempObjects(r.tempNames);
      return false;
    }
    if (rtype == "ts") {
      // The columns are only named in tsColumns and not yet read, so these temporaries must last
      // until makeTimeSeries has run. The other kinds remove theirs within the loop.
      r.addTempName(temporary);
      if (!parts.tsColumns.empty()) {
        parts.tsColumns += ",";
        parts.tsNames += ",";
      }
      parts.tsColumns += "unlist(" + temporary + ")";
      parts.tsNames +=
          "'" + r.applyNameCase(r.makeTargetName(objectName, "tx_obj", false, r.upperCaseNames != 0)) + "'";
      continue;
    }
    // One mark for each element in the order of the elements, as walkList matches them by
    // position.
    parts.seriesMarks.push_back(seriesWithData ? platform::kVariantTrue : platform::kVariantFalse);
    const std::string element =
        r.applyNameCase(r.makeTargetName(objectName, "tx_obj", false, r.upperCaseNames != 0));
    // The first object creates the container and the later ones are added to it:
    // d<-list(X=unlist(t1)), then d$Y=unlist(t2).
    const std::string step = i == 0 ? container_name + "<-" + rtype + "(" + element + "=unlist(" + temporary + "))"
                                    : container_name + "$" + element + "=unlist(" + temporary + ")";
    if (!r.execute(step, container_name, false)) {
      (void)r.execute("rm(" + temporary + ")", "XPut", true);
      return false;
    }
    // Done with the first column, when the data frame exists and has its rows.
    if (i == 0 && rtype == "data.frame" && put.over != nullptr && put.over->includedCount() > 0 &&
        !sendRowLabels(r, put, o, temporary))
      return false;
    (void)r.execute("rm(" + temporary + ")", "XPut", true);
  }
  return true;
}

// The ts from the columns kept: its start and frequency from the sample's
// first observation on the page (quarters and months counted from 1, as R
// counts them).
bool makeTimeSeries(RAutomation& r, const RPut& put, const RPutParts& parts) {
  const std::string& container_name = put.names[0];
  std::string frequency = "1";
  std::string start;
  const std::string letters = frequencyLetters(*put.page);
  // Counted from 0 on the page.
  const int32_t first = put.over != nullptr ? put.over->firstObservation() : 0;
  int32_t year = 0;
  int32_t period = 0;
  if (letters == "U") {
    // An undated page has no years, so the ts starts at the observation's number, counted from 1.
    start = std::to_string(first + 1);
  } else {
    const DatePair date = put.page->range().obsToDate(first);
    const int32_t unit = letters == "A"   ? dateunit::kYear
                         : letters == "Q" ? dateunit::kQuarter
                                          : dateunit::kMonth;
    periodOfYearOfUnit(date, unit, year, period);
    ++period;  // counted from 1, as R counts quarters and months
    if (letters == "A") {
      start = std::to_string(year);
    } else if (letters == "Q") {
      frequency = "4";
      // The second quarter of 2001 gives start=c(2001,2) with frequency 4; a month gives its
      // number with frequency 12.
      start = "c(" + std::to_string(year) + "," + std::to_string(period) + ")";
    } else {
      char mm[12];  // room for any int, though a month is two digits
      std::snprintf(mm, sizeof mm, "%02d", period);
      frequency = "12";
      start = "c(" + std::to_string(year) + "," + mm + ")";
    }
  }
  // A single column goes into ts() as a plain vector, without cbind and so without column names to
  // set.
  const bool several = put.objects->count() > 1;
  const std::string call = container_name + " <- ts(" +
                           (several ? "cbind(" + parts.tsColumns + ")" : parts.tsColumns) +
                           ",start=" + start + ",frequency=" + frequency + ")";
  bool ok = r.execute(call, container_name, false);
  // The names need a step of their own, because cbind takes none from arguments such as unlist(a).
  if (ok && several)
    ok = r.execute("attr(" + container_name + ", 'dimnames')[[2]]<-c(" + parts.tsNames + ")", container_name,
                   false);
  // Comes after both calls, as the columns refer to these temporaries, and runs whether or not the
  // calls worked.
  r.CleanupTempObjects(r.tempNames);
  if (!ok) return false;
  r.addName(container_name);
  return true;
}

// The list's or data frame's is.series attribute: which elements are series
// with data; false with the error reported when the marks cannot be made.
bool markSeries(RAutomation& r, const std::string& container_name, const std::vector<int16_t>& seriesMarks) {
  // Builds one boolean for each element, sends them as a temporary R object and hangs them on the
  // container, where walkList finds them when the object is read back.
  platform::SafeArray* array =
      platform::safeArrayCreate(platform::kVtBool, {{static_cast<uint32_t>(seriesMarks.size()), 0}});
  if (array == nullptr) {
    r.failWith(2217, "", "IsSeries safearray.");
    return false;
  }
  void* data = nullptr;
  (void)platform::safeArrayLock(array, &data);
  std::copy(seriesMarks.begin(), seriesMarks.end(), static_cast<int16_t*>(data));
  (void)platform::safeArrayUnlock(array);
  Variant markValue;
  platform::variantInit(markValue);
  markValue.type = static_cast<uint16_t>(platform::kVtArray | platform::kVtBool);
  // markValue owns the array from here and frees it when cleared, after the transfer.
  markValue.array = array;
  const std::string markName = container_name + "_slabels";
  const bool assigned = r.setSymbol(markName, markValue);
  (void)platform::variantClear(markValue);
  // The container is complete without its marks, so a failure within R from here on does not fail
  // the command.
  if (assigned) {
    (void)r.execute("attr(" + container_name + ", 'is.series') = unlist(" + markName + ")",
                    "setting is.series for " + container_name, false);
    (void)r.execute("rm(" + markName + ")", "remove is.series object", true);
  }
  return true;
}

}  // namespace

// Settles the page, objects, sample, type and names in that order, since each step uses the
// earlier ones, and sends nothing to R as a new object until all of them have passed.
void RAutomation::putObjects(XOptionParser& parser) {
  if (!requireLive()) return;
  echoCommand("> " + std::string(parser.view()));
  parser.parseKeywords("drop smpl");
  parser.parseOptions("rtype name mode wf page map", true);
  if (!parser.unrecognizedOptions().empty()) {
    failWith(errorcode::kUnrecognizedOptions, "", parser.unrecognizedOptionsText());
    return;
  }
  bool protect = false;
  if (!putModeProtects(parser, protect)) {
    failWith(errorcode::kUnrecognizedMode, "'" + parser.optionValue("mode") + "'", "");
    return;
  }
  RPut put;
  put.useMap = parser.hasOption("map", true);

  // The page.
  int32_t code = 0;
  std::string subject;
  // A null page comes with the error code and its subject filled in for the message.
  workfile* page = putSourcePage(parser, code, subject);
  if (page == nullptr) {
    failWith(code, subject, "");
    return;
  }
  put.page = page;
  // Declared before the page is switched, so that every return brings the earlier page back.
  const ActivePageRestore restore;
  (void)setActivePage(page);

  // The objects.
  put.argument = std::string(parser.view());
  objectList objects;
  objectList results;
  // Declared after results and so destroyed before it, while the list still exists.
  const PutResults freeResults{results};
  series_list group(30);
  if (!collectPutSelection(put.argument, parser.keywordValue("@drop"), objects, group, results)) return;
  if (objects.count() == 0) {
    failWith(errorcode::kMustBeSpecified, "At least one Tamrix object", "");
    return;
  }
  put.objects = &objects;
  put.results = &results;
  const std::vector<std::string> argumentTokens = commandTokens(put.argument);
  // A name with a wildcard can match any number of objects, so it cannot serve as the name of the
  // result.
  put.singleName = argumentTokens.size() == 1 && argumentTokens[0].find('*') == std::string::npos;

  // The sample.
  put.sampleText = parser.keywordValue("@smpl");
  bool sampleCreated = false;
  std::unique_ptr<sample> ownedSample;
  // Objects without series need no sample, and put.over then stays null, which the later steps
  // check for.
  if (listHasSeries(objects)) {
    if (platform::comFailed(
            ResolveSample(page, put.sampleText, put.over, sampleCreated, "XPut", true, false))) {
      const std::optional<platform::ErrorInfoRecord> info = platform::comTakeErrorInfo();
      failWith(errorcode::kOutsideFailure,
               "sample object: " + put.sampleText + (info ? " (" + info->description + ")" : ""), "");
      return;
    }
    // A sample made for this call is freed at its end; one that existed already belongs to
    // somebody else and must not be.
    if (sampleCreated) ownedSample.reset(put.over);
  }

  // The R type and names.
  put.rtype =
      chooseRType(*this, asciiLowerCopy(trimmedText(parser.optionValue("rtype"), BlankSet::kTextBlank)), put);
  if (put.rtype.empty()) return;
  // Must be set before chooseRNames, which asks it whether one name is enough.
  put.container = put.rtype == "list" || put.rtype == "data.frame" || put.rtype == "ts";
  if (!chooseRNames(*this, trimmedText(parser.optionValue("name"), BlankSet::kTextBlank), put)) return;
  if (!rNamesAreFree(*this, put.names, protect)) return;

  // The objects into R, then the container's last steps.
  RPutParts parts;
  // Objects sent before a failure stay in R; the loop does not take finished vectors back.
  if (!sendObjects(*this, put, parts)) return;
  if (put.rtype == "ts" && !makeTimeSeries(*this, put, parts)) return;
  // A ts gets no marks, and without any series in the selection there is nothing to mark.
  const bool marks = (put.rtype == "list" || put.rtype == "data.frame") && listHasSeries(objects);
  if (marks && !markSeries(*this, put.names[0], parts.seriesMarks)) return;
  const std::string done = put.container
                               ? "'" + put.names[0] + "' (" + put.rtype + ") created successfully."
                               : std::to_string(objects.count()) + " object(s) created successfully.";
  ui::setStatusText(done);
  logOutput(done);
}

}  // namespace tamrix
