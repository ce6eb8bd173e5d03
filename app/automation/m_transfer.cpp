// XGET and XPUT of the MATLAB link: variables of the MATLAB workspace into
// the workfile and workfile objects into the workspace, through the
// server's GetWorkspaceData and PutWorkspaceData.

#include <memory>
#include <string>
#include <vector>

#include "app/automation/call_guards.h"
#include "app/automation/link_destination.h"
#include "app/automation/m_automation.h"
#include "app/automation/data_exchange.h"
#include "app/automation/variant_helper.h"
#include "app/automation/x_option_parser.h"
#include "objects/nobject.h"
#include "objects/object_list.h"
#include "objects/object_names.h"
#include "platform/com/bstr.h"
#include "platform/com/error_info.h"
#include "platform/com/safe_array.h"
#include "platform/ui/ui_port.h"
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

vstring vtext(std::string_view text) { return vstring(std::string(text).c_str()); }

using VariantValue = platform::OwnedVariant;

bool workspaceOf(const XOptionParser& parser, std::string& workspace, std::string& refused) {
  workspace = "base";
  if (!parser.hasOption("workspace", false)) return true;
  const std::string w = asciiLowerCopy(trimmedText(parser.optionValue("workspace"), BlankSet::kTextBlank));
  if (w == "base" || w == "b") return true;
  if (w == "global" || w == "g") {
    workspace = "global";
    return true;
  }
  refused = parser.optionValue("workspace");
  return false;
}

// The write type of a mode word; -1 for another word.
int32_t writeTypeOfMode(const std::string& m) {
  if (m == "update" || m == "u") return writetype::kUpdate;
  if (m == "overwrite" || m == "o") return writetype::kOverwrite;
  if (m == "merge" || m == "m") return writetype::kMergePreferSource;
  if (m == "mergedest" || m == "md") return writetype::kMergePreferDestination;
  if (m == "protect" || m == "p") return writetype::kProtect;
  return -1;
}

}  // namespace

void MAutomation::getObjects(XOptionParser& parser) {
  if (!requireOpen(true)) return;
  if (!isAlive()) {
    threadErrorSetWithTexts(2294, vstring("MATLAB"), vstring());
    return;
  }
  echoCommand(parser.view());
  parser.parseOptions("name type wf page mode workspace", true);
  parser.parseKeywords("smpl");
  vstring text = vtext(trimmedText(parser.view(), BlankSet::kTextBlank));
  text.unquoteDoubled();
  const std::string expression(text.view());
  if (expression.empty()) {
    threadErrorSetWithTexts(2210, vstring("MATLAB expression"), vstring());
    return;
  }
  std::string workspace;
  std::string refused;
  if (!workspaceOf(parser, workspace, refused)) {
    threadErrorSetWithTexts(2280, vtext(refused), vstring());
    return;
  }
  int32_t mode = writetype::kMergePreferSource;
  if (parser.hasOption("mode", false)) {
    mode = writeTypeOfMode(asciiLowerCopy(trimmedText(parser.optionValue("mode"), BlankSet::kTextBlank)));
    if (mode < 0) {
      threadErrorSetWithTexts(2224, vtext(parser.optionValue("mode")), vstring());
      return;
    }
  }
  int32_t type = 0;
  if (parser.hasOption("type", false)) {
    type = typeCodeOfWord(asciiLowerCopy(trimmedText(parser.optionValue("type"), BlankSet::kTextBlank)));
    if (type < 0) {
      threadErrorSetWithTexts(2223, vtext("'" + parser.optionValue("type") + "'"), vstring());
      return;
    }
  }
  std::string name;
  if (parser.hasOption("name", false)) {
    name = asciiUpperCopy(trimmedText(parser.optionValue("name"), BlankSet::kTextBlank));
    if (isValidObjectName(vtext(name), false) != 0) {
      threadErrorSetWithTexts(17, vtext(name), vstring());
      return;
    }
  } else {
    vstring made = vtext(asciiUpperCopy(trimmedText(makeTargetName(expression, "mobj", true, true), BlankSet::kTextBlank)));
    (void)made.makeValidName(true, false);
    threadErrorClear();
    name = std::string(made.view());
  }
  LinkDestination d;
  d.page = activePage();
  d.book = d.page != nullptr ? d.page->workbookOf() : nullptr;
  if (d.book != nullptr) d.workfileName = d.book->name();
  if (parser.hasOption("wf", false)) {
    d.workfileName = parser.optionValue("wf");
    if (isIllegalPageName(vtext(d.workfileName), false)) {
      threadErrorSetWithTexts(17, vtext(d.workfileName), vstring());
      return;
    }
    d.book = openWorkbookNamed(d.workfileName);
    d.page = d.book != nullptr ? d.book->currentPage() : nullptr;
    if (d.book == nullptr) d.pageName = d.workfileName;
  }
  if (parser.hasOption("page", false)) {
    d.pageName = parser.optionValue("page");
    if (isIllegalPageName(vtext(d.pageName), false)) {
      threadErrorSetWithTexts(17, vtext(d.pageName), vstring());
      return;
    }
    d.page = d.book != nullptr && !d.pageName.empty() ? d.book->findPageByName(vtext(d.pageName)) : nullptr;
  }
  const std::string sampleText = parser.keywordValue("@smpl");

  VariantValue value;
  if (getWorkspaceData(expression, workspace, value.get()) != kComOk) {
    platform::comClearErrorInfo();
    logOutput("GetWorkspaceData returned an error.", true);
    return;
  }
  // A char matrix arrives as one text: its rows become the elements.
  if (value.get().type == platform::kVtBstr) {
    int32_t rows = 0;
    int32_t columns = 0;
    if (querySize(expression, rows, columns) == kComOk && rows > 1 && columns >= 1) {
      const std::u16string all(platform::bstrView(value.get().bstr));
      const size_t u = all.size() > static_cast<size_t>(columns) && all[static_cast<size_t>(columns)] == u'\n' ? 1 : 0;
      platform::SafeArray* array = platform::safeArrayCreate(platform::kVtVariant, {{static_cast<uint32_t>(rows), 0}});
      if (array != nullptr) {
        void* data = nullptr;
        (void)platform::safeArrayLock(array, &data);
        for (int32_t i = 0; i < rows; ++i) {
          const size_t at = static_cast<size_t>(i) * (static_cast<size_t>(columns) + u);
          auto& e = static_cast<Variant*>(data)[i];
          e.type = platform::kVtBstr;
          e.bstr = platform::bstrAlloc(at < all.size() ? std::u16string_view(all).substr(at, columns) : u"");
        }
        (void)platform::safeArrayUnlock(array);
        (void)platform::variantClear(value.get());
        value.get().type = platform::kVtArray | platform::kVtVariant;
        value.get().array = array;
      }
    }
  }
  // A cell holding arrays is refused.
  if (value.get().type == (platform::kVtArray | platform::kVtVariant)) {
    const auto* elements = static_cast<const Variant*>(value.get().array->data);
    const uint64_t n = platform::safeArrayElementCount(value.get().array);
    for (uint64_t i = 0; i < n; ++i) {
      if ((elements[i].type & platform::kVtArray) != 0) {
        threadErrorSetWithTexts(2279, vtext(expression), vstring());
        return;
      }
    }
  }
  const ActivePageRestore restore;
  const int32_t n = (value.get().type & platform::kVtArray) != 0 && value.get().array != nullptr
                        ? static_cast<int32_t>(value.get().array->bounds[0].count)
                        : 1;
  if (!prepareLinkDestination(*this, d, n)) return;
  platform::comClearErrorInfo();
  if (PutData(nullptr, d.page, name, &value.get(), type, mode, sampleText, false, true) != kComOk) {
    reportComError(expression);
    logOutput(std::string(formatThreadErrorMessage(false).view()), true);
    return;
  }
  const std::string done = "'" + expression + "' loaded into '" + name + "' successfully.";
  ui::setStatusText(done);
  logOutputTrimmed(done, true);
}

void MAutomation::putObjects(XOptionParser& parser) {
  if (!requireOpen(true)) return;
  if (!isAlive()) {
    threadErrorSetWithTexts(2294, vstring("MATLAB"), vstring());
    return;
  }
  echoCommand(parser.view());
  parser.parseKeywords("drop smpl");
  parser.parseOptions("name mtype mode wf page workspace map", true);
  if (!parser.unrecognizedOptions().empty()) {
    threadErrorSetWithTexts(2215, vstring(), vtext(parser.unrecognizedOptionsText()));
    return;
  }
  bool protect = false;
  if (parser.hasOption("mode", false)) {
    const std::string m = asciiLowerCopy(trimmedText(parser.optionValue("mode"), BlankSet::kTextBlank));
    if (m == "protect" || m == "p") {
      protect = true;
    } else if (m != "overwrite" && m != "o") {
      threadErrorSetWithTexts(2224, vtext(parser.optionValue("mode")), vstring());
      return;
    }
  }
  std::string workspace;
  std::string refused;
  if (!workspaceOf(parser, workspace, refused)) {
    threadErrorSetWithTexts(2280, vtext(refused), vstring());
    return;
  }
  const bool useMap = parser.hasOption("map", true);
  const std::string sampleText = parser.keywordValue("@smpl");
  workfile* page = activePage();
  workbook* book = page != nullptr ? page->workbookOf() : nullptr;
  if (parser.hasOption("wf", false)) {
    book = openWorkbookNamed(parser.optionValue("wf"));
    if (book == nullptr) {
      threadErrorSetWithTexts(2214, vtext(parser.optionValue("wf")), vstring());
      return;
    }
    page = book->currentPage();
  } else if (page == nullptr) {
    threadErrorSet(20);
    return;
  }
  if (parser.hasOption("page", false)) {
    page = book != nullptr ? book->findPageByName(vtext(parser.optionValue("page"))) : nullptr;
    if (page == nullptr) {
      threadErrorSetWithTexts(2214, vtext(parser.optionValue("page")), vstring());
      return;
    }
  }
  const PageGuard guard(page, true);

  const std::string argument(parser.view());
  objectList objects;
  objectList results;
  struct Results {
    objectList& list;
    ~Results() {
      for (int32_t i = 0; i < list.count(); ++i) delete list.at(i);
    }
  } freeResults{results};
  series_list group(30);
  if (!collectPutObjects(argument, objects, &group, results)) {
    logOutput(std::string(formatThreadErrorMessage(false).view()), true);
    return;
  }
  const std::vector<std::string> tokens = commandTokens(argument);
  const bool singleName = tokens.size() == 1 && tokens[0].find('*') == std::string::npos;
  if (const std::string drop = parser.keywordValue("@drop"); !drop.empty()) {
    objectList dropped;
    series_list droppedGroup(30);
    if (!collectPutObjects(drop, dropped, &droppedGroup, results)) {
      logOutput(std::string(formatThreadErrorMessage(false).view()), true);
      return;
    }
    for (int32_t i = 0; i < dropped.count(); ++i) (void)objects.remove(dropped.at(i), false);
  }
  if (objects.count() == 0) {
    threadErrorSetWithTexts(2210, vstring("At least one Tamrix object"), vstring());
    return;
  }

  std::string mtype = asciiLowerCopy(trimmedText(parser.optionValue("mtype"), BlankSet::kTextBlank));
  if (!mtype.empty() && mtype != "matrix" && mtype != "cell") {
    threadErrorSetWithTexts(2274, vtext(parser.optionValue("mtype")), vstring());
    return;
  }
  if (mtype.empty() && singleName && objects.count() >= 2) mtype = listIsAllSeries(objects) ? "matrix" : "cell";
  const bool container = !mtype.empty();
  if (mtype == "matrix") {
    if (listHasText(objects, true) && listHasNumeric(objects, true)) {
      threadErrorSet(2272);
      return;
    }
    if (listHasMatrix(objects)) {
      for (int32_t i = 0; i < objects.count(); ++i) {
        const int32_t t = objects.at(i)->typeCode();
        if (t != typecode::kMatrix && t != typecode::kSymmetricMatrix) {
          threadErrorSet(2276);
          return;
        }
      }
    }
    if (listHasSeries(objects)) {
      sample* over = nullptr;
      bool created = false;
      if (platform::comFailed(ResolveSample(page, sampleText, over, created, "XPut", true, false))) {
        reportComError("sample object: " + sampleText);
        logOutput(std::string(formatThreadErrorMessage(false).view()), true);
        return;
      }
      std::unique_ptr<sample> owned(created ? over : nullptr);
      if (!listHasSameLength(objects, over)) {
        threadErrorSet(2273);
        return;
      }
    }
  }
  clearNames();

  std::vector<std::string> names;
  const std::string nameOption = trimmedText(parser.optionValue("name"), BlankSet::kTextBlank);
  if (!nameOption.empty()) {
    const std::vector<std::string> given = commandTokens(nameOption);
    if (nameOption.find('*') != std::string::npos) {
      if (given.size() > 1) {
        threadErrorSet(2220);
        return;
      }
      for (int32_t i = 0; i < objects.count(); ++i) {
        std::string t = given[0];
        const std::string made = applyNameCase(objects.at(i)->name());
        for (size_t at = t.find('*'); at != std::string::npos; at = t.find('*', at + made.size())) t.replace(at, 1, made);
        names.push_back(makeTargetName(t, "tx_obj", true, false));
      }
    } else {
      if (container && given.size() > 1) {
        threadErrorSet(2281);
        return;
      }
      if (given.size() != static_cast<size_t>(objects.count()) && !(given.size() == 1 && (singleName || container))) {
        threadErrorSetWithTexts(2219, vstring(), vtext("(" + std::to_string(given.size()) + " name(s) / " +
                                                        std::to_string(objects.count()) + " object(s))"));
        return;
      }
      names = given;
    }
  } else if (singleName) {
    names.push_back(applyNameCase(makeTargetName(argument, "tx_obj", false, true)));
  } else if (container && objects.count() >= 2) {
    threadErrorSet(2275);
    return;
  } else {
    for (int32_t i = 0; i < objects.count(); ++i)
      names.push_back(applyNameCase(makeTargetName(objects.at(i)->name(), "tx_obj", true, false)));
  }
  std::string taken;
  int32_t takenCount = 0;
  for (const std::string& n : names) {
    bool exists = false;
    if (!ObjectNameIsValid(n, exists)) {
      threadErrorSetWithTexts(2221, vtext("'" + n + "'"), vstring());
      return;
    }
    if (protect && exists) {
      taken += (taken.empty() ? "'" : ", '") + n + "'";
      ++takenCount;
    }
  }
  if (takenCount > 0) {
    threadErrorSetWithTexts(takenCount > 1 ? 2270 : 2271, vtext(taken), vstring());
    return;
  }

  std::vector<std::string> temporaries;
  for (int32_t i = 0; i < objects.count(); ++i) {
    auto* o = static_cast<nobject*>(objects.at(i));
    VariantValue value;
    platform::comClearErrorInfo();
    if (GetVariantValue(page, o, value.get(), sampleText, natype::kAsEmpty, "", shapecode::kAny, "XPut", 0, useMap,
                        true, false) != kComOk) {
      reportComError(o->name());
      logOutput(std::string(formatThreadErrorMessage(false).view()), true);
      clearVariables(temporaries);
      return;
    }
    std::string target;
    if (container) {
      target = "temp_Tamrix_" + makeTargetName(o->name(), "01", true, true);
    } else {
      target = names[std::min<size_t>(static_cast<size_t>(i), names.size() - 1)];
      if (names.size() == 1 && i > 0) target = makeTargetName(names[0], "tx_obj", true, false);
    }
    bool exists = false;
    if (!ObjectNameIsValid(target, exists) || (protect && exists)) {
      threadErrorSetWithTexts(exists ? 2271 : 2221, vtext("'" + target + "'"), vstring());
      clearVariables(temporaries);
      return;
    }
    if (mtype == "matrix") {
      VariantHelper helper(&value.get());
      if (helper.IsString(0) && !helper.HasUniformStringLength()) {
        threadErrorSet(2277);
        clearVariables(temporaries);
        return;
      }
    }
    platform::comClearErrorInfo();
    if (putWorkspaceData(target, workspace, value.get()) != kComOk) {
      reportComError("XPUT");
      logOutput(std::string(formatThreadErrorMessage(false).view()), true);
      clearVariables(temporaries);
      return;
    }
    std::string output;
    if ((value.get().type & platform::kVtArray) != 0 && value.get().array != nullptr &&
        value.get().array->elementType == platform::kVtVariant &&
        execute(target + " = cell2mat(" + target + ");", output) != kComOk && mtype == "matrix") {
      threadErrorSetWithTexts(2278, vtext(o->name()), vstring());
      clearVariables(temporaries);
      return;
    }
    if (container) {
      temporaries.push_back(target);
    } else {
      addTempName(target);
      logOutputTrimmed("'" + target + "' created.", true);
    }
  }
  if (container) {
    const std::string& target = names.empty() ? std::string() : names[0];
    std::string output;
    if (mtype == "matrix") {
      std::string joined;
      for (const std::string& t : temporaries) joined += (joined.empty() ? "" : " ") + t;
      const std::string command = target + " = [" + joined + "];";
      if (execute(command, output) != kComOk) {
        logOutput("Attempt to create matrix failed.", true);
        logFailure(command, output);
        clearVariables(temporaries);
        return;
      }
    } else {
      std::vector<std::string> commands{target + " = cell(" + std::to_string(temporaries.size()) + ",1);"};
      for (size_t i = 0; i < temporaries.size(); ++i)
        commands.push_back(target + "{" + std::to_string(i + 1) + ",1} = " + temporaries[i] + ";");
      for (const std::string& command : commands) {
        if (execute(command, output) != kComOk) {
          logFailure(command, output);
          clearVariables(temporaries);
          return;
        }
      }
    }
    addTempName(target);
    clearVariables(temporaries);
    const std::string done = "'" + target + "' created.";
    ui::setStatusText(done);
    logOutputTrimmed(done, true);
    return;
  }
  const std::string done = "Created " + std::to_string(objects.count()) + " objects successfully.";
  ui::setStatusText(done);
  logOutputTrimmed(done, true);
}

}  // namespace tamrix
