/*
 * Serves the Application's data methods to automation callers. invokeDataMethod checks the
 * argument count, unpacks the arguments and calls one function per method; registerDataMethods
 * ties each dispid to it. The functions that reach page data refuse while automationBusy says so,
 * hold a BusyGuard while they work, write the call to the log and then leave the transfer to the
 * routines of data_exchange.h with a fixed set of options. They work on whichever page is current
 * at that moment, and logOutcome closes a successful call with its "ok" line. ListToArray and
 * ArrayToList only convert between a text and an array of names, so they need no page and log
 * nothing.
 */
#include "app/automation/data_methods.h"

#include <initializer_list>
#include <vector>

#include "app/automation/application.h"
#include "app/automation/call_guards.h"
#include "app/automation/data_exchange.h"
#include "app/automation/variant_helper.h"
#include "objects/page.h"
#include "platform/com/bstr.h"
#include "platform/com/safe_array.h"
#include "runtime/text/command.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"

namespace tamrix {

namespace {

// Bounds the options that splitOptions closes at a comma: once this many are collected it returns,
// and the text after that comma is not read.
constexpr int32_t kMaxGroupOptions = 20;

// Hands back what reportError returns, so a caller can return it directly. It bypasses logOutcome,
// so the log keeps the call's line without an "ok".
platform::ComResult noWorkfile(Application& application, std::string_view source) {
  return reportError(&application, platform::kComFailed, source, "No active workfile.");
}

// The blank-separated tokens of a text; quoted texts and parenthesised
// groups stay whole.
std::vector<std::string> tokensOf(std::string_view text) {
  // The tokens are counted first and the reading position is then put back with rewind, because
  // the loop below has to start again from the first token. Each token is copied into a string of
  // its own, so the result does not depend on the command object, which ends with this function.
  command c(vstring(std::string(text).c_str()));
  const int32_t count = c.countTokens();
  c.rewind();
  std::vector<std::string> tokens;
  for (int32_t k = 0; k < count; ++k) tokens.emplace_back(c.nextToken().view());
  return tokens;
}

// Brings a name into the form the page uses: " gdp " becomes "GDP", while letters inside double
// quotes keep their case. The result may be empty, and the callers differ on that: an empty array
// element fails in readNameList but is dropped in arrayToList.
std::string cleanName(std::string_view name) {
  return asciiUpperOutsideQuotes(trimmedText(name, BlankSet::kUpToSpace));
}

// The texts of the messages a name list can fail with.
struct NameListTexts {
  const char* notOneDimensional;
  const char* notText;
};

// A list of names given as a one-dimensional array or a text, joined by
// single blanks; false with the failure reported.
bool readNameList(Application& application, const platform::Variant* names, const NameListTexts& texts,
                  std::string_view source, std::vector<std::string>& out, platform::ComResult& failure) {
  // The helper works on a private copy, which is cleared after the frame returns, on success and
  // on reported failure alike. A null names pointer leaves the copy empty instead of being
  // dereferenced.
  platform::Variant copy;
  platform::variantInit(copy);
  failure = names != nullptr ? platform::variantCopy(copy, *names) : platform::kComOk;
  if (platform::comFailed(failure)) {
    failure = reportError(&application, failure, source, "An unexpected exception occurred.");
    return false;
  }
  // The helper's calls run inside the exception frame, so that a failure thrown while reading the
  // caller's data comes back as a code in failure. On failure out may already hold the names read
  // before the bad element, so callers must not use it then.
  failure = runInExceptionFrame(&application, source, [&]() -> platform::ComResult {
    VariantHelper helper(&copy);
    if (helper.isMissing() && helper.isScalar())
      return reportError(&application, platform::kComFailed, source, "seriesNames was empty.");
    if (helper.isArray()) {
      const int32_t rows = helper.ArraySize(1);
      const int32_t columns = helper.ArraySize(2);
      // A list may lie along either dimension: 1 by 5 and 5 by 1 both give five names, while 2 by
      // 3 is refused.
      if (rows != 1 && columns != 1)
        return reportError(&application, platform::kComFailed, source, texts.notOneDimensional);
      const int32_t n = rows == 1 ? columns : rows;
      for (int32_t k = 0; k < n; ++k) {
        // An array element is taken whole and is not split at blanks, unlike the text form below.
        // An element "a b" is therefore one entry of the list here.
        const std::string name = cleanName(rows == 1 ? helper.GetAsString(0, k) : helper.GetAsString(k, 0));
        if (name.empty()) {
          return reportError(&application, platform::kComFailed, source,
                             "One of the seriesNames in the array was empty.");
        }
        out.push_back(name);
      }
      return platform::kComOk;
    }
    if (!helper.IsString(0)) return reportError(&application, platform::kComFailed, source, texts.notText);
    for (const std::string& token : tokensOf(helper.GetAsString(0, 0))) {
      // In the text form an empty token is passed over silently, whereas an empty array element is
      // an error, since skipping it would shift the later names against the data columns in
      // PutGroup.
      const std::string name = cleanName(token);
      if (!name.empty()) out.push_back(name);
    }
    return platform::kComOk;
  });
  (void)platform::variantClear(copy);
  return !platform::comFailed(failure);
}

// Puts no quotes around the names, so an entry that has a blank of its own can no longer be told
// from two entries once it is joined.
std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    if (!text.empty()) text += ' ';
    text += name;
  }
  return text;
}

// The option strings of a list, split at commas outside quotes and
// parentheses.
std::vector<std::string> splitOptions(std::string_view text) {
  // For example, "badname=pad, transpose" gives "badname=pad" and "transpose", and "f(a,b),c"
  // gives "f(a,b)" and "c". Quotes and parentheses stay in the option's text; a parenthesis inside
  // quotes does not count towards the depth.
  std::vector<std::string> options;
  std::string current;
  int32_t depth = 0;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '(') ++depth;
    if (!quoted && c == ')') --depth;
    if (!quoted && depth == 0 && c == ',') {
      options.push_back(trimmedText(current, BlankSet::kUpToSpace));
      current.clear();
      if (static_cast<int32_t>(options.size()) == kMaxGroupOptions) return options;
      continue;
    }
    current += c;
  }
  // The piece after the last comma has no comma to close it, so it is added here. A blank text
  // gives no options at all, while "a," gives "a" and an empty one, which getGroupEx skips.
  const std::string last = trimmedText(current, BlankSet::kUpToSpace);
  if (!last.empty() || !options.empty()) options.push_back(last);
  return options;
}

// The log's call text: the member's name and its arguments in parentheses,
// each text in double quotes, each enumerator and the data word as they are.
struct LoggedArgument {
  std::string text;
  bool quoted;
};
LoggedArgument quotedArgument(std::string_view text) { return {std::string(text), true}; }
LoggedArgument plain(std::string_view text) { return {std::string(text), false}; }
// Stands in the log for the data a caller sends, so that the values themselves are not written
// there.
const LoggedArgument kDataArgument{"<data>", false};

// Builds the whole line before it is handed to the log, for example PutSeries("GDP", <data>, "",
// ...). The members call it before they look for a page, so a call refused for want of a workfile
// still leaves its line.
void logCall(Application& application, std::string_view member, std::initializer_list<LoggedArgument> arguments) {
  std::string text(member);
  text += '(';
  bool first = true;
  for (const LoggedArgument& a : arguments) {
    if (!first) text += ", ";
    first = false;
    text += a.quoted ? "\"" + a.text + "\"" : a.text;
  }
  text += ')';
  application.logCall(text);
}

// The "ok" line of a call that succeeded; the result is passed on.
platform::ComResult logOutcome(Application& application, platform::ComResult result) {
  // A failure adds no line here: a logged call with no "ok" after it is one that did not succeed.
  if (!platform::comFailed(result)) application.logResult("ok");
  return result;
}

// Used for the log alone. A value other than 1 or 2 is logged as NATypeAsEmpty, while the number
// itself goes on unchanged to the transfer routine.
std::string naTypeText(int32_t value) {
  return value == 1 ? "NATypeAsString" : value == 2 ? "NATypeAsExcelNA" : "NATypeAsEmpty";
}

// The default matches lookup, which also treats a value outside 1 to 3 as a request for the plain
// result.
std::string lookupReturnText(int32_t value) {
  switch (value) {
    case 1: return "LookupReturnArray";
    case 2: return "LookupReturnMatrixAsRows";
    case 3: return "LookupReturnMatrixAsColumns";
    default: return "LookupReturnString";
  }
}

// Argument readers: a parameter left out (or passed as "missing") reads as
// the default.
bool present(const platform::DispatchArguments& arguments, uint32_t i) {
  if (i >= arguments.count) return false;
  const platform::Variant& v = arguments.values[i];
  // Script clients often pass a variant by reference to another variant. The type that matters is
  // then the inner one, otherwise an omitted argument wrapped this way would look present. One
  // level is followed.
  const uint16_t type = (v.type & platform::kVtByRef) != 0 &&
                                (v.type & platform::kVtTypeMask) == platform::kVtVariant && v.byref != nullptr
                            ? static_cast<const platform::Variant*>(v.byref)->type
                            : v.type;
  return type != platform::kVtEmpty && type != platform::kVtError;
}

// Returns false only when a value is present but cannot be converted to text; an argument left out
// is a success with an empty text. The conversion lets a caller pass a number where a text is
// expected, so 5 reads as "5".
bool textArgument(const platform::DispatchArguments& arguments, uint32_t i, std::string& out) {
  out.clear();
  if (!present(arguments, i)) return true;
  platform::Variant text;
  platform::variantInit(text);
  if (platform::comFailed(platform::variantChangeType(text, arguments.values[i], platform::kVtBstr)))
    return false;
  out = platform::bstrToText(text.bstr);
  (void)platform::variantClear(text);
  return true;
}

// The default is 0, which for the series, data and write types is the automatic choice or the
// plain update. The converted variant holds a bare integer and owns nothing, so it needs no
// clearing.
bool intArgument(const platform::DispatchArguments& arguments, uint32_t i, int32_t& out) {
  out = 0;
  if (!present(arguments, i)) return true;
  platform::Variant number;
  platform::variantInit(number);
  if (platform::comFailed(platform::variantChangeType(number, arguments.values[i], platform::kVtI4)))
    return false;
  out = number.i4;
  return true;
}

// Does not return null: an index past the end gives a shared empty variant, which lets putGroup
// dereference its data pointer without a test. The argument is not copied, so the pointer is good
// only as long as the arguments are.
const platform::Variant* valueArgument(const platform::DispatchArguments& arguments, uint32_t i) {
  static const platform::Variant kEmpty{};
  return i < arguments.count ? &arguments.values[i] : &kEmpty;
}

// Fills a new array of values (a vector, a column or a row: the storage
// order is the texts' order in each) and hands it to the caller.
platform::ComResult handOverTexts(Application& application, std::string_view source,
                                  const std::vector<std::string>& texts, platform::SafeArray* array,
                                  platform::Variant* result) {
  platform::Variant* data = nullptr;
  if (platform::comFailed(platform::safeArrayLock(array, reinterpret_cast<void**>(&data)))) {
    (void)platform::safeArrayDestroy(array);
    return reportError(&application, platform::kComFailed, source, "Call to SafeArrayPutElement failed.");
  }
  // Writes through the raw pointer of the locked array without a bounds check, so the array must
  // have been made with at least as many elements as there are texts.
  for (size_t k = 0; k < texts.size(); ++k) data[k] = platform::variantOfText(texts[k]);
  (void)platform::safeArrayUnlock(array);
  if (result == nullptr) {
    (void)platform::safeArrayDestroy(array);
    return platform::kComOk;
  }
  // From here the caller owns the array, and clearing the result variant releases it. The result
  // is initialised, not cleared, so it must not hold a value of its own on entry.
  platform::variantInit(*result);
  result->type = platform::kVtArray | platform::kVtVariant;
  result->array = array;
  return platform::kComOk;
}

}  // namespace

platform::ComResult getSeries(Application& application, std::string_view name, std::string_view sampleText,
                              int32_t naType, std::string_view naString, platform::Variant* result) {
  if (automationBusy()) return busyRefusal("GetSeries");
  BusyGuard busy(&application, true);
  logCall(application, "GetSeries", {quotedArgument(name), quotedArgument(sampleText)});
  Page* page = currentPage();
  if (page == nullptr) return noWorkfile(application, "GetSeries");
  // The fixed arguments ask for date mode 0, no value map, the current sample, and a single series
  // without padding or transposing. Several names in one text are the business of getGroupEx.
  return logOutcome(application, GetSeriesData(&application, page, name, sampleText, naType, naString, result, 0,
                                               false, true, false, false, false));
}

platform::ComResult putSeries(Application& application, std::string_view name, const platform::Variant* data,
                              std::string_view sampleText, int32_t seriesType, int32_t writeType) {
  if (automationBusy()) return busyRefusal("PutSeriesData");
  BusyGuard busy(&application, false);
  logCall(application, "PutSeries",
          {quotedArgument(name), kDataArgument, quotedArgument(sampleText), plain(seriesTypeText(seriesType)),
           plain(writeTypeText(writeType))});
  Page* page = currentPage();
  if (page == nullptr) return noWorkfile(application, "PutSeries");
  // The closing arguments select the current sample and column 0, so only the first column of the
  // data is written; putGroup uses the same routine with the other columns.
  return logOutcome(application,
                    PutSeriesData(&application, page, name, data, sampleText, seriesType, writeType, true, 0));
}

platform::ComResult getGroupEx(Application& application, const platform::Variant* names,
                               std::string_view sampleText, int32_t naType, std::string_view naString,
                               const std::string* groupOptions, platform::Variant* result) {
  static constexpr std::string_view kSource = "GetGroupEx";
  if (automationBusy()) return busyRefusal(kSource);
  std::vector<std::string> list;
  platform::ComResult failure = platform::kComOk;
  const NameListTexts texts{"seriesNames must be a single dimensional string array.",
                            "seriesNames must be a single dimensional string array or a space delimited string of "
                            "series names."};
  // The names are read before the guard is taken and before anything is logged, since the log line
  // shows the cleaned list. A bad list or an unknown option therefore leaves no call line.
  if (!readNameList(application, names, texts, kSource, list, failure)) return failure;
  bool pad = false;
  bool transpose = false;
  if (groupOptions != nullptr) {
    std::string unknown;
    for (const std::string& option : splitOptions(*groupOptions)) {
      if (option.empty()) continue;
      // Without an equals sign find gives npos, so substr takes the whole option as the word and
      // the value stays empty. The word is compared in lower case, so "BadName = Pad" works as
      // well.
      const size_t equals = option.find('=');
      const std::string word = asciiLowerCopy(trimmedText(option.substr(0, equals), BlankSet::kUpToSpace));
      const std::string value =
          equals == std::string::npos ? std::string() : trimmedText(option.substr(equals + 1), BlankSet::kUpToSpace);
      if (word == "badname") {
        // Any value other than "pad" switches padding off, and if the option is repeated the last
        // one counts.
        pad = asciiEqualsNoCase(value, "pad");
      } else if (word == "transpose") {
        transpose = true;
      } else {
        if (!unknown.empty()) unknown += ' ';
        unknown += option;
      }
    }
    // The unknown options are gathered first so that one message names them all.
    if (!unknown.empty()) {
      return reportError(&application, platform::kComInvalidArgument, kSource,
                         "The following options are not recognized: " + unknown);
    }
  }
  BusyGuard busy(&application, true);
  // A null groupOptions marks a plain group request, which also covers GetGroupEx called without
  // its options. The log then shows GetGroup, although errors carry the source GetGroupEx in both
  // cases.
  if (groupOptions != nullptr) {
    logCall(application, "GetGroupEx",
            {quotedArgument(joined(list)), quotedArgument(sampleText), plain(naTypeText(naType)),
             quotedArgument(naString), quotedArgument(*groupOptions)});
  } else {
    logCall(application, "GetGroup",
            {quotedArgument(joined(list)), quotedArgument(sampleText), plain(naTypeText(naType)),
             quotedArgument(naString)});
  }
  Page* page = currentPage();
  if (page == nullptr) return noWorkfile(application, kSource);
  return logOutcome(application, GetSeriesData(&application, page, joined(list), sampleText, naType, naString, result,
                                               0, false, true, true, pad, transpose));
}

platform::ComResult putGroup(Application& application, const platform::Variant* names,
                             const platform::Variant* data, std::string_view sampleText, int32_t seriesType,
                             int32_t writeType) {
  static constexpr std::string_view kSource = "PutGroup";
  if (automationBusy()) return busyRefusal(kSource);
  BusyGuard busy(&application, true);
  std::vector<std::string> list;
  platform::ComResult failure = platform::kComOk;
  const NameListTexts texts{"seriesNames must be a single dimensional array.",
                            "seriesNames must be a single dimensional array or a space delimited string of series "
                            "names."};
  if (!readNameList(application, names, texts, kSource, list, failure)) return failure;
  std::string logged;
  // Each name is followed by a blank, the last one too, so the log shows "GDP CONS " where
  // getGroupEx would show "GDP CONS".
  for (const std::string& name : list) logged += name + " ";
  logCall(
      application, "PutGroup",
      {quotedArgument(logged), kDataArgument, quotedArgument(trimmedText(sampleText, BlankSet::kUpToSpace)),
       plain(seriesTypeText(seriesType)), plain(writeTypeText(writeType))});
  int32_t columns = 0;
  const platform::ComResult read = runInExceptionFrame(&application, kSource, [&]() -> platform::ComResult {
    platform::Variant copy;
    platform::variantInit(copy);
    // A failed copy is thrown rather than returned, which leaves the reporting to the surrounding
    // exception frame.
    const platform::ComResult copied = variantCopy(copy, *data);
    if (platform::comFailed(copied)) throw platform::ComError(copied);
    {
      VariantHelper helper(&copy);
      columns = helper.ArraySize(2);
    }
    (void)platform::variantClear(copy);
    return platform::kComOk;
  });
  if (platform::comFailed(read)) return read;
  // Name k belongs to column k, so the counts must agree. Three names sent with two columns are
  // refused here, before any series has been written.
  if (static_cast<int32_t>(list.size()) != columns) {
    return reportError(&application, platform::kComFailed, kSource,
                       std::to_string(list.size()) + " name(s) were sent with " + std::to_string(columns) +
                           " column(s) of data.");
  }
  Page* page = currentPage();
  if (page == nullptr) return noWorkfile(application, kSource);
  // The series are written one after another and the first failure ends the loop. Those already
  // written stay as they are, so a failed PutGroup can leave part of the group updated.
  for (size_t k = 0; k < list.size(); ++k) {
    const platform::ComResult hr = PutSeriesData(&application, page, list[k], data, sampleText, seriesType,
                                                 writeType, true, static_cast<int32_t>(k));
    if (platform::comFailed(hr)) return hr;
  }
  return logOutcome(application, platform::kComOk);
}

platform::ComResult listToArray(Application& application, std::string_view nameString,
                                platform::Variant* result) {
  static constexpr std::string_view kSource = "ListToArray";
  if (automationBusy()) return busyRefusal(kSource);
  const std::vector<std::string> tokens = tokensOf(nameString);
  platform::SafeArray* array = nullptr;
  // The array is made with one row per token, the shape that handOverTexts can fill in storage
  // order. The tokens keep their case, unlike the names ArrayToList returns.
  const platform::ComResult made =
      CreateVariantMatrix(array, static_cast<int32_t>(tokens.size()), 1, kSource);
  if (platform::comFailed(made)) return made;
  return handOverTexts(application, kSource, tokens, array, result);
}

// Works on its argument alone, so it has no busy test, guard or log line. The list is emptied at
// the start and filled only at the end, so it stays empty on failure.
platform::ComResult arrayToList(Application& application, const platform::Variant* nameArray,
                                std::string& list) {
  static constexpr std::string_view kSource = "ArrayToList";
  list.clear();
  platform::Variant copy;
  platform::variantInit(copy);
  if (nameArray != nullptr && platform::comFailed(platform::variantCopy(copy, *nameArray))) {
    return reportError(&application, platform::kComOutOfMemory, kSource, "An unexpected exception occurred.");
  }
  std::vector<std::string> names;
  const platform::ComResult hr = runInExceptionFrame(&application, kSource, [&]() -> platform::ComResult {
    VariantHelper helper(&copy);
    std::vector<std::string> items;
    if (helper.isArray()) {
      // An array with a single row is read across its columns and one with a single column down
      // its rows. A 1 by 1 array takes the first branch, and 2 by 2 fails.
      if (helper.ArraySize(1) == 1) {
        for (int32_t j = 0; j < helper.ArraySize(2); ++j) items.push_back(helper.GetAsString(0, j));
      } else if (helper.ArraySize(2) == 1) {
        for (int32_t i = 0; i < helper.ArraySize(1); ++i) items.push_back(helper.GetAsString(i, 0));
      } else {
        return reportError(&application, platform::kComFailed, kSource,
                           "nameArray must be a single dimensional array.");
      }
    } else if (helper.IsString(0)) {
      items = tokensOf(helper.GetAsString(0, 0));
    } else {
      return reportError(&application, platform::kComFailed, kSource,
                         "nameArray must be a single dimensional string array of names.");
    }
    for (const std::string& item : items) {
      const std::string name = cleanName(item);
      // Empty elements are left out rather than refused: "a", "", "b" gives "A B".
      if (!name.empty()) names.push_back(name);
    }
    return platform::kComOk;
  });
  (void)platform::variantClear(copy);
  if (platform::comFailed(hr)) return hr;
  list = joined(names);
  return platform::kComOk;
}

platform::ComResult get(Application& application, std::string_view name, int32_t naType,
                        std::string_view naString, platform::Variant* result) {
  if (automationBusy()) return busyRefusal("GetData");
  BusyGuard busy(&application, true);
  logCall(application, "Get", {quotedArgument(name)});
  // The page is passed on without a test, because GetData evaluates the name as an expression when
  // there is no page. This is why Get has no "No active workfile." failure of its own.
  return logOutcome(application,
                    GetData(&application, currentPage(), name, naType, naString, result, 0, false, "", true));
}

platform::ComResult put(Application& application, std::string_view name, const platform::Variant* data,
                        int32_t dataType, int32_t writeType) {
  if (automationBusy()) return busyRefusal("PutData");
  BusyGuard busy(&application, false);
  logCall(
      application, "Put",
      {quotedArgument(name), kDataArgument, plain(dataTypeText(dataType)), plain(writeTypeText(writeType))});
  Page* page = currentPage();
  if (page == nullptr) return noWorkfile(application, "Put");
  // With preferSeries set and no sample text, one-dimensional data become a series rather than a
  // vector, over the current sample.
  return logOutcome(application, PutData(&application, page, name, data, dataType, writeType, "", true, true));
}

platform::ComResult lookup(Application& application, std::string_view pattern, std::string_view typeString,
                           int32_t returnType, platform::Variant* result) {
  static constexpr std::string_view kSource = "Lookup";
  if (automationBusy()) return busyRefusal(kSource);
  BusyGuard busy(&application, true);
  logCall(application, "Lookup",
          {quotedArgument(pattern), quotedArgument(typeString), plain(lookupReturnText(returnType))});
  // The search is done by the command language. Pattern a* with type series becomes
  // =@WLookup("a*", "series"); an empty type leaves the second argument out.
  std::string expression = "=@WLookup(\"" + std::string(pattern) + "\"";
  if (!typeString.empty()) expression += ", \"" + std::string(typeString) + "\"";
  expression += ")";
  platform::Bstr text = platform::bstrFromText(expression);
  platform::Variant found;
  platform::variantInit(found);
  const platform::ComResult evaluated = Evaluate(&application, text, &found);
  // The text is freed before the outcome is tested, so the failure return below does not lose it.
  platform::bstrFree(text);
  if (platform::comFailed(evaluated)) return evaluated;
  // The plain form hands the evaluated value over as it is, and ownership moves with the
  // assignment. With nowhere to put it, the value is cleared here instead.
  if (returnType < 1 || returnType > 3) {
    if (result != nullptr) {
      *result = found;
    } else {
      (void)platform::variantClear(found);
    }
    return logOutcome(application, platform::kComOk);
  }
  std::vector<std::string> names;
  // A result that is not a text counts as no names. The tokens are copied out before found is
  // cleared, since its text goes with it.
  if (found.type == platform::kVtBstr) {
    for (const std::string& token : tokensOf(platform::bstrToText(found.bstr))) names.push_back(token);
  }
  (void)platform::variantClear(found);
  const auto n = static_cast<int32_t>(names.size());
  platform::SafeArray* array = nullptr;
  // The three shapes hold the same names in the same order: for four names a vector of 4, a 4 by 1
  // matrix or a 1 by 4 matrix.
  const platform::ComResult made = returnType == 1   ? CreateVariantVector(array, n, "")
                                   : returnType == 2 ? CreateVariantMatrix(array, n, 1, "")
                                                     : CreateVariantMatrix(array, 1, n, "");
  if (platform::comFailed(made)) return made;
  return logOutcome(application, handOverTexts(application, kSource, names, array, result));
}

// ---- dispatch ---------------------------------------------------------------------

platform::ComResult invokeDataMethod(Application& application, int32_t dispid,
                                     platform::DispatchArguments& arguments, platform::Variant* result) {
  platform::Variant local;
  platform::variantInit(local);
  // A caller that wants no result still gets the method run: the value goes into local, which is
  // cleared at the end. The caller's variant is initialised without being cleared first.
  platform::Variant* out = result != nullptr ? result : &local;
  platform::variantInit(*out);
  std::string text1;
  std::string text2;
  std::string text3;
  int32_t int1 = 0;
  int32_t int2 = 0;
  platform::ComResult hr = platform::kComMemberNotFound;
  switch (dispid) {
    case kDispidGetSeries:
      if (arguments.count < 1 || arguments.count > 4) return platform::kComBadParameterCount;
      if (!textArgument(arguments, 0, text1) || !textArgument(arguments, 1, text2) || !intArgument(arguments, 2, int1) ||
          !textArgument(arguments, 3, text3)) {
        return platform::kComTypeMismatch;
      }
      hr = getSeries(application, text1, text2, int1, text3, out);
      break;
    case kDispidPutSeries:
      if (arguments.count < 2 || arguments.count > 5) return platform::kComBadParameterCount;
      // Index 1 is the data, which is passed on as a variant and not converted. Type and write
      // type read as 0 when left out, meaning automatic kind and plain update.
      if (!textArgument(arguments, 0, text1) || !textArgument(arguments, 2, text2) || !intArgument(arguments, 3, int1) ||
          !intArgument(arguments, 4, int2)) {
        return platform::kComTypeMismatch;
      }
      hr = putSeries(application, text1, valueArgument(arguments, 1), text2, int1, int2);
      break;
    case kDispidGetGroup:
    case kDispidGetGroupEx: {
      // Both members share this case and differ in the allowed count. With at most four arguments
      // index 4 is absent, so the options read below come out empty for GetGroup.
      if (arguments.count < 1 || arguments.count > (dispid == kDispidGetGroup ? 4u : 5u))
        return platform::kComBadParameterCount;
      std::string options;
      if (!textArgument(arguments, 1, text2) || !intArgument(arguments, 2, int1) || !textArgument(arguments, 3, text3) ||
          !textArgument(arguments, 4, options)) {
        return platform::kComTypeMismatch;
      }
      // An options argument that is present but blank still counts as given, so the call is logged
      // as GetGroupEx; one left out becomes a null pointer.
      const bool withOptions = dispid == kDispidGetGroupEx && present(arguments, 4);
      hr = getGroupEx(application, valueArgument(arguments, 0), text2, int1, text3, withOptions ? &options : nullptr, out);
      break;
    }
    case kDispidPutGroup:
      if (arguments.count < 2 || arguments.count > 5) return platform::kComBadParameterCount;
      if (!textArgument(arguments, 2, text2) || !intArgument(arguments, 3, int1) || !intArgument(arguments, 4, int2)) {
        return platform::kComTypeMismatch;
      }
      hr = putGroup(application, valueArgument(arguments, 0), valueArgument(arguments, 1), text2, int1, int2);
      break;
    case kDispidListToArray:
      if (arguments.count != 1) return platform::kComBadParameterCount;
      if (!textArgument(arguments, 0, text1)) return platform::kComTypeMismatch;
      hr = listToArray(application, text1, out);
      break;
    case kDispidArrayToList: {
      if (arguments.count != 1) return platform::kComBadParameterCount;
      std::string list;
      hr = arrayToList(application, valueArgument(arguments, 0), list);
      // The text is set only on success; after a failure the result stays empty.
      if (!platform::comFailed(hr)) *out = platform::variantOfText(list);
      break;
    }
    case kDispidGet:
      if (arguments.count < 1 || arguments.count > 3) return platform::kComBadParameterCount;
      if (!textArgument(arguments, 0, text1) || !intArgument(arguments, 1, int1) || !textArgument(arguments, 2, text3)) {
        return platform::kComTypeMismatch;
      }
      hr = get(application, text1, int1, text3, out);
      break;
    case kDispidPut:
      if (arguments.count < 2 || arguments.count > 4) return platform::kComBadParameterCount;
      if (!textArgument(arguments, 0, text1) || !intArgument(arguments, 2, int1) || !intArgument(arguments, 3, int2)) {
        return platform::kComTypeMismatch;
      }
      hr = put(application, text1, valueArgument(arguments, 1), int1, int2);
      break;
    case kDispidLookup:
      if (arguments.count < 1 || arguments.count > 3) return platform::kComBadParameterCount;
      if (!textArgument(arguments, 0, text1) || !textArgument(arguments, 1, text2) || !intArgument(arguments, 2, int1)) {
        return platform::kComTypeMismatch;
      }
      hr = lookup(application, text1, text2, int1, out);
      break;
    default: return platform::kComMemberNotFound;
  }
  (void)platform::variantClear(local);
  return hr;
}

namespace {

// Gives each dispid a function of its own with the signature the registration takes, which has no
// place for the dispid; the template parameter carries it instead.
template <int32_t Dispid>
platform::ComResult servedDataMethod(Application& application, platform::DispatchArguments& arguments,
                                     platform::Variant* result) {
  return invokeDataMethod(application, Dispid, arguments, result);
}

}  // namespace

// A new data method needs both an entry here and a case in invokeDataMethod: without the case, the
// registered function would answer kComMemberNotFound.
void registerDataMethods() {
  registerApplicationMethod(kDispidGetSeries, servedDataMethod<kDispidGetSeries>);
  registerApplicationMethod(kDispidPutSeries, servedDataMethod<kDispidPutSeries>);
  registerApplicationMethod(kDispidGetGroup, servedDataMethod<kDispidGetGroup>);
  registerApplicationMethod(kDispidGetGroupEx, servedDataMethod<kDispidGetGroupEx>);
  registerApplicationMethod(kDispidPutGroup, servedDataMethod<kDispidPutGroup>);
  registerApplicationMethod(kDispidListToArray, servedDataMethod<kDispidListToArray>);
  registerApplicationMethod(kDispidArrayToList, servedDataMethod<kDispidArrayToList>);
  registerApplicationMethod(kDispidGet, servedDataMethod<kDispidGet>);
  registerApplicationMethod(kDispidPut, servedDataMethod<kDispidPut>);
  registerApplicationMethod(kDispidLookup, servedDataMethod<kDispidLookup>);
}

}  // namespace tamrix
