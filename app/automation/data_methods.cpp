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

using namespace platform;

namespace {

constexpr int32_t kMaxGroupOptions = 20;

ComResult noWorkfile(Application& application, std::string_view source) {
  return reportError(&application, kComFailed, source, "No active workfile.");
}

// The blank-separated tokens of a text; quoted texts and parenthesised
// groups stay whole.
std::vector<std::string> tokensOf(std::string_view text) {
  command c(vstring(std::string(text).c_str()));
  const int32_t count = c.countTokens();
  c.rewind();
  std::vector<std::string> tokens;
  for (int32_t k = 0; k < count; ++k) tokens.emplace_back(c.nextToken().view());
  return tokens;
}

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
bool readNameList(Application& application, const Variant* names, const NameListTexts& texts,
                  std::string_view source, std::vector<std::string>& out, ComResult& failure) {
  Variant copy;
  variantInit(copy);
  failure = names != nullptr ? variantCopy(copy, *names) : kComOk;
  if (comFailed(failure)) {
    failure = reportError(&application, failure, source, "An unexpected exception occurred.");
    return false;
  }
  failure = runInExceptionFrame(&application, source, [&]() -> ComResult {
    VariantHelper helper(&copy);
    if (helper.isMissing() && helper.isScalar()) return reportError(&application, kComFailed, source, "seriesNames was empty.");
    if (helper.isArray()) {
      const int32_t rows = helper.ArraySize(1);
      const int32_t columns = helper.ArraySize(2);
      if (rows != 1 && columns != 1) return reportError(&application, kComFailed, source, texts.notOneDimensional);
      const int32_t n = rows == 1 ? columns : rows;
      for (int32_t k = 0; k < n; ++k) {
        const std::string name = cleanName(rows == 1 ? helper.GetAsString(0, k) : helper.GetAsString(k, 0));
        if (name.empty()) {
          return reportError(&application, kComFailed, source, "One of the seriesNames in the array was empty.");
        }
        out.push_back(name);
      }
      return kComOk;
    }
    if (!helper.IsString(0)) return reportError(&application, kComFailed, source, texts.notText);
    for (const std::string& token : tokensOf(helper.GetAsString(0, 0))) {
      const std::string name = cleanName(token);
      if (!name.empty()) out.push_back(name);
    }
    return kComOk;
  });
  (void)variantClear(copy);
  return !comFailed(failure);
}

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
LoggedArgument quoted(std::string_view text) { return {std::string(text), true}; }
LoggedArgument plain(std::string_view text) { return {std::string(text), false}; }
const LoggedArgument kDataArgument{"<data>", false};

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
ComResult logOutcome(Application& application, ComResult result) {
  if (!comFailed(result)) application.logResult("ok");
  return result;
}

std::string naTypeText(int32_t value) {
  return value == 1 ? "NATypeAsString" : value == 2 ? "NATypeAsExcelNA" : "NATypeAsEmpty";
}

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
bool present(const DispatchArguments& arguments, uint32_t i) {
  if (i >= arguments.count) return false;
  const Variant& v = arguments.values[i];
  const uint16_t type = (v.type & kVtByRef) != 0 && (v.type & kVtTypeMask) == kVtVariant && v.byref != nullptr
                            ? static_cast<const Variant*>(v.byref)->type
                            : v.type;
  return type != kVtEmpty && type != kVtError;
}

bool textArgument(const DispatchArguments& arguments, uint32_t i, std::string& out) {
  out.clear();
  if (!present(arguments, i)) return true;
  Variant text;
  variantInit(text);
  if (comFailed(variantChangeType(text, arguments.values[i], kVtBstr))) return false;
  out = bstrToText(text.bstr);
  (void)variantClear(text);
  return true;
}

bool intArgument(const DispatchArguments& arguments, uint32_t i, int32_t& out) {
  out = 0;
  if (!present(arguments, i)) return true;
  Variant number;
  variantInit(number);
  if (comFailed(variantChangeType(number, arguments.values[i], kVtI4))) return false;
  out = number.i4;
  return true;
}

const Variant* valueArgument(const DispatchArguments& arguments, uint32_t i) {
  static const Variant kEmpty{};
  return i < arguments.count ? &arguments.values[i] : &kEmpty;
}

// Fills a new array of values (a vector, a column or a row: the storage
// order is the texts' order in each) and hands it to the caller.
ComResult handOverTexts(Application& application, std::string_view source, const std::vector<std::string>& texts,
                        SafeArray* array, Variant* result) {
  Variant* data = nullptr;
  if (comFailed(safeArrayLock(array, reinterpret_cast<void**>(&data)))) {
    (void)safeArrayDestroy(array);
    return reportError(&application, kComFailed, source, "Call to SafeArrayPutElement failed.");
  }
  for (size_t k = 0; k < texts.size(); ++k) data[k] = variantOfText(texts[k]);
  (void)safeArrayUnlock(array);
  if (result == nullptr) {
    (void)safeArrayDestroy(array);
    return kComOk;
  }
  variantInit(*result);
  result->type = kVtArray | kVtVariant;
  result->array = array;
  return kComOk;
}

}  // namespace

ComResult getSeries(Application& application, std::string_view name, std::string_view sampleText, int32_t naType,
                    std::string_view naString, Variant* result) {
  if (automationBusy()) return busyRefusal("GetSeries");
  BusyGuard busy(&application, true);
  logCall(application, "GetSeries", {quoted(name), quoted(sampleText)});
  Page* page = currentPage();
  if (page == nullptr) return noWorkfile(application, "GetSeries");
  return logOutcome(application, GetSeriesData(&application, page, name, sampleText, naType, naString, result, 0,
                                               false, true, false, false, false));
}

ComResult putSeries(Application& application, std::string_view name, const Variant* data, std::string_view sampleText,
                    int32_t seriesType, int32_t writeType) {
  if (automationBusy()) return busyRefusal("PutSeriesData");
  BusyGuard busy(&application, false);
  logCall(application, "PutSeries",
          {quoted(name), kDataArgument, quoted(sampleText), plain(seriesTypeText(seriesType)),
           plain(writeTypeText(writeType))});
  Page* page = currentPage();
  if (page == nullptr) return noWorkfile(application, "PutSeries");
  return logOutcome(application,
                    PutSeriesData(&application, page, name, data, sampleText, seriesType, writeType, true, 0));
}

ComResult getGroupEx(Application& application, const Variant* names, std::string_view sampleText, int32_t naType,
                     std::string_view naString, const std::string* groupOptions, Variant* result) {
  static constexpr std::string_view kSource = "GetGroupEx";
  if (automationBusy()) return busyRefusal(kSource);
  std::vector<std::string> list;
  ComResult failure = kComOk;
  const NameListTexts texts{"seriesNames must be a single dimensional string array.",
                            "seriesNames must be a single dimensional string array or a space delimited string of "
                            "series names."};
  if (!readNameList(application, names, texts, kSource, list, failure)) return failure;
  bool pad = false;
  bool transpose = false;
  if (groupOptions != nullptr) {
    std::string unknown;
    for (const std::string& option : splitOptions(*groupOptions)) {
      if (option.empty()) continue;
      const size_t equals = option.find('=');
      const std::string word = asciiLowerCopy(trimmedText(option.substr(0, equals), BlankSet::kUpToSpace));
      const std::string value =
          equals == std::string::npos ? std::string() : trimmedText(option.substr(equals + 1), BlankSet::kUpToSpace);
      if (word == "badname") {
        pad = asciiEqualsNoCase(value, "pad");
      } else if (word == "transpose") {
        transpose = true;
      } else {
        if (!unknown.empty()) unknown += ' ';
        unknown += option;
      }
    }
    if (!unknown.empty()) {
      return reportError(&application, kComInvalidArgument, kSource,
                         "The following options are not recognized: " + unknown);
    }
  }
  BusyGuard busy(&application, true);
  if (groupOptions != nullptr) {
    logCall(application, "GetGroupEx",
            {quoted(joined(list)), quoted(sampleText), plain(naTypeText(naType)), quoted(naString),
             quoted(*groupOptions)});
  } else {
    logCall(application, "GetGroup",
            {quoted(joined(list)), quoted(sampleText), plain(naTypeText(naType)), quoted(naString)});
  }
  Page* page = currentPage();
  if (page == nullptr) return noWorkfile(application, kSource);
  return logOutcome(application, GetSeriesData(&application, page, joined(list), sampleText, naType, naString, result,
                                               0, false, true, true, pad, transpose));
}

ComResult putGroup(Application& application, const Variant* names, const Variant* data, std::string_view sampleText,
                   int32_t seriesType, int32_t writeType) {
  static constexpr std::string_view kSource = "PutGroup";
  if (automationBusy()) return busyRefusal(kSource);
  BusyGuard busy(&application, true);
  std::vector<std::string> list;
  ComResult failure = kComOk;
  const NameListTexts texts{"seriesNames must be a single dimensional array.",
                            "seriesNames must be a single dimensional array or a space delimited string of series "
                            "names."};
  if (!readNameList(application, names, texts, kSource, list, failure)) return failure;
  std::string logged;
  for (const std::string& name : list) logged += name + " ";
  logCall(application, "PutGroup",
          {quoted(logged), kDataArgument, quoted(trimmedText(sampleText, BlankSet::kUpToSpace)),
           plain(seriesTypeText(seriesType)), plain(writeTypeText(writeType))});
  int32_t columns = 0;
  const ComResult read = runInExceptionFrame(&application, kSource, [&]() -> ComResult {
    Variant copy;
    variantInit(copy);
    const ComResult copied = variantCopy(copy, *data);
    if (comFailed(copied)) throw ComError(copied);
    {
      VariantHelper helper(&copy);
      columns = helper.ArraySize(2);
    }
    (void)variantClear(copy);
    return kComOk;
  });
  if (comFailed(read)) return read;
  if (static_cast<int32_t>(list.size()) != columns) {
    return reportError(&application, kComFailed, kSource,
                       std::to_string(list.size()) + " name(s) were sent with " + std::to_string(columns) +
                           " column(s) of data.");
  }
  Page* page = currentPage();
  if (page == nullptr) return noWorkfile(application, kSource);
  for (size_t k = 0; k < list.size(); ++k) {
    const ComResult hr = PutSeriesData(&application, page, list[k], data, sampleText, seriesType, writeType, true,
                                       static_cast<int32_t>(k));
    if (comFailed(hr)) return hr;
  }
  return logOutcome(application, kComOk);
}

ComResult listToArray(Application& application, std::string_view nameString, Variant* result) {
  static constexpr std::string_view kSource = "ListToArray";
  if (automationBusy()) return busyRefusal(kSource);
  const std::vector<std::string> tokens = tokensOf(nameString);
  SafeArray* array = nullptr;
  const ComResult made = CreateVariantMatrix(array, static_cast<int32_t>(tokens.size()), 1, kSource);
  if (comFailed(made)) return made;
  return handOverTexts(application, kSource, tokens, array, result);
}

ComResult arrayToList(Application& application, const Variant* nameArray, std::string& list) {
  static constexpr std::string_view kSource = "ArrayToList";
  list.clear();
  Variant copy;
  variantInit(copy);
  if (nameArray != nullptr && comFailed(variantCopy(copy, *nameArray))) {
    return reportError(&application, kComOutOfMemory, kSource, "An unexpected exception occurred.");
  }
  std::vector<std::string> names;
  const ComResult hr = runInExceptionFrame(&application, kSource, [&]() -> ComResult {
    VariantHelper helper(&copy);
    std::vector<std::string> items;
    if (helper.isArray()) {
      if (helper.ArraySize(1) == 1) {
        for (int32_t j = 0; j < helper.ArraySize(2); ++j) items.push_back(helper.GetAsString(0, j));
      } else if (helper.ArraySize(2) == 1) {
        for (int32_t i = 0; i < helper.ArraySize(1); ++i) items.push_back(helper.GetAsString(i, 0));
      } else {
        return reportError(&application, kComFailed, kSource, "nameArray must be a single dimensional array.");
      }
    } else if (helper.IsString(0)) {
      items = tokensOf(helper.GetAsString(0, 0));
    } else {
      return reportError(&application, kComFailed, kSource, "nameArray must be a single dimensional string array of names.");
    }
    for (const std::string& item : items) {
      const std::string name = cleanName(item);
      if (!name.empty()) names.push_back(name);
    }
    return kComOk;
  });
  (void)variantClear(copy);
  if (comFailed(hr)) return hr;
  list = joined(names);
  return kComOk;
}

ComResult get(Application& application, std::string_view name, int32_t naType, std::string_view naString,
              Variant* result) {
  if (automationBusy()) return busyRefusal("GetData");
  BusyGuard busy(&application, true);
  logCall(application, "Get", {quoted(name)});
  return logOutcome(application,
                    GetData(&application, currentPage(), name, naType, naString, result, 0, false, "", true));
}

ComResult put(Application& application, std::string_view name, const Variant* data, int32_t dataType,
              int32_t writeType) {
  if (automationBusy()) return busyRefusal("PutData");
  BusyGuard busy(&application, false);
  logCall(application, "Put",
          {quoted(name), kDataArgument, plain(dataTypeText(dataType)), plain(writeTypeText(writeType))});
  Page* page = currentPage();
  if (page == nullptr) return noWorkfile(application, "Put");
  return logOutcome(application, PutData(&application, page, name, data, dataType, writeType, "", true, true));
}

ComResult lookup(Application& application, std::string_view pattern, std::string_view typeString, int32_t returnType,
                 Variant* result) {
  static constexpr std::string_view kSource = "Lookup";
  if (automationBusy()) return busyRefusal(kSource);
  BusyGuard busy(&application, true);
  logCall(application, "Lookup", {quoted(pattern), quoted(typeString), plain(lookupReturnText(returnType))});
  std::string expression = "=@WLookup(\"" + std::string(pattern) + "\"";
  if (!typeString.empty()) expression += ", \"" + std::string(typeString) + "\"";
  expression += ")";
  Bstr text = bstrFromText(expression);
  Variant found;
  variantInit(found);
  const ComResult evaluated = Evaluate(&application, text, &found);
  bstrFree(text);
  if (comFailed(evaluated)) return evaluated;
  if (returnType < 1 || returnType > 3) {
    if (result != nullptr) {
      *result = found;
    } else {
      (void)variantClear(found);
    }
    return logOutcome(application, kComOk);
  }
  std::vector<std::string> names;
  if (found.type == kVtBstr) {
    for (const std::string& token : tokensOf(bstrToText(found.bstr))) names.push_back(token);
  }
  (void)variantClear(found);
  const auto n = static_cast<int32_t>(names.size());
  SafeArray* array = nullptr;
  const ComResult made = returnType == 1   ? CreateVariantVector(array, n, "")
                         : returnType == 2 ? CreateVariantMatrix(array, n, 1, "")
                                           : CreateVariantMatrix(array, 1, n, "");
  if (comFailed(made)) return made;
  return logOutcome(application, handOverTexts(application, kSource, names, array, result));
}

// ---- dispatch ---------------------------------------------------------------------

int32_t dataMethodDispid(std::u16string_view name) {
  static constexpr std::pair<std::u16string_view, int32_t> kMembers[] = {
      {u"getseries", kDispidGetSeries}, {u"putseries", kDispidPutSeries},   {u"getgroup", kDispidGetGroup},
      {u"getgroupex", kDispidGetGroupEx}, {u"putgroup", kDispidPutGroup},   {u"listtoarray", kDispidListToArray},
      {u"arraytolist", kDispidArrayToList}, {u"get", kDispidGet},           {u"put", kDispidPut},
      {u"lookup", kDispidLookup}};
  std::u16string lower(name);
  for (char16_t& c : lower) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  for (const auto& [member, id] : kMembers) {
    if (member == lower) return id;
  }
  return -1;
}

ComResult invokeDataMethod(Application& application, int32_t dispid, DispatchArguments& arguments, Variant* result) {
  Variant local;
  variantInit(local);
  Variant* out = result != nullptr ? result : &local;
  variantInit(*out);
  std::string text1;
  std::string text2;
  std::string text3;
  int32_t int1 = 0;
  int32_t int2 = 0;
  ComResult hr = kComMemberNotFound;
  switch (dispid) {
    case kDispidGetSeries:
      if (arguments.count < 1 || arguments.count > 4) return kComBadParameterCount;
      if (!textArgument(arguments, 0, text1) || !textArgument(arguments, 1, text2) || !intArgument(arguments, 2, int1) ||
          !textArgument(arguments, 3, text3)) {
        return kComTypeMismatch;
      }
      hr = getSeries(application, text1, text2, int1, text3, out);
      break;
    case kDispidPutSeries:
      if (arguments.count < 2 || arguments.count > 5) return kComBadParameterCount;
      if (!textArgument(arguments, 0, text1) || !textArgument(arguments, 2, text2) || !intArgument(arguments, 3, int1) ||
          !intArgument(arguments, 4, int2)) {
        return kComTypeMismatch;
      }
      hr = putSeries(application, text1, valueArgument(arguments, 1), text2, int1, int2);
      break;
    case kDispidGetGroup:
    case kDispidGetGroupEx: {
      if (arguments.count < 1 || arguments.count > (dispid == kDispidGetGroup ? 4u : 5u)) return kComBadParameterCount;
      std::string options;
      if (!textArgument(arguments, 1, text2) || !intArgument(arguments, 2, int1) || !textArgument(arguments, 3, text3) ||
          !textArgument(arguments, 4, options)) {
        return kComTypeMismatch;
      }
      const bool withOptions = dispid == kDispidGetGroupEx && present(arguments, 4);
      hr = getGroupEx(application, valueArgument(arguments, 0), text2, int1, text3, withOptions ? &options : nullptr, out);
      break;
    }
    case kDispidPutGroup:
      if (arguments.count < 2 || arguments.count > 5) return kComBadParameterCount;
      if (!textArgument(arguments, 2, text2) || !intArgument(arguments, 3, int1) || !intArgument(arguments, 4, int2)) {
        return kComTypeMismatch;
      }
      hr = putGroup(application, valueArgument(arguments, 0), valueArgument(arguments, 1), text2, int1, int2);
      break;
    case kDispidListToArray:
      if (arguments.count != 1) return kComBadParameterCount;
      if (!textArgument(arguments, 0, text1)) return kComTypeMismatch;
      hr = listToArray(application, text1, out);
      break;
    case kDispidArrayToList: {
      if (arguments.count != 1) return kComBadParameterCount;
      std::string list;
      hr = arrayToList(application, valueArgument(arguments, 0), list);
      if (!comFailed(hr)) *out = variantOfText(list);
      break;
    }
    case kDispidGet:
      if (arguments.count < 1 || arguments.count > 3) return kComBadParameterCount;
      if (!textArgument(arguments, 0, text1) || !intArgument(arguments, 1, int1) || !textArgument(arguments, 2, text3)) {
        return kComTypeMismatch;
      }
      hr = get(application, text1, int1, text3, out);
      break;
    case kDispidPut:
      if (arguments.count < 2 || arguments.count > 4) return kComBadParameterCount;
      if (!textArgument(arguments, 0, text1) || !intArgument(arguments, 2, int1) || !intArgument(arguments, 3, int2)) {
        return kComTypeMismatch;
      }
      hr = put(application, text1, valueArgument(arguments, 1), int1, int2);
      break;
    case kDispidLookup:
      if (arguments.count < 1 || arguments.count > 3) return kComBadParameterCount;
      if (!textArgument(arguments, 0, text1) || !textArgument(arguments, 1, text2) || !intArgument(arguments, 2, int1)) {
        return kComTypeMismatch;
      }
      hr = lookup(application, text1, text2, int1, out);
      break;
    default: return kComMemberNotFound;
  }
  (void)variantClear(local);
  return hr;
}

namespace {

template <int32_t Dispid>
ComResult servedDataMethod(Application& application, DispatchArguments& arguments, Variant* result) {
  return invokeDataMethod(application, Dispid, arguments, result);
}

}  // namespace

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
