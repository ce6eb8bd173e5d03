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

// Without the option the workspace is "base". For an unknown word the result is false and refused
// holds the option as it was typed, for the error message.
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
  // The words are compared exactly, so the caller passes them trimmed and in lower case. The two
  // merges differ in which side wins where both have a value.
  if (m == "update" || m == "u") return writetype::kUpdate;
  if (m == "overwrite" || m == "o") return writetype::kOverwrite;
  if (m == "merge" || m == "m") return writetype::kMergePreferSource;
  if (m == "mergedest" || m == "md") return writetype::kMergePreferDestination;
  if (m == "protect" || m == "p") return writetype::kProtect;
  return -1;
}

// One XPUT to MATLAB as its options chose it.
struct MPut {
  workfile* page = nullptr;
  // Points at the list that putObjects holds on its stack, so an MPut must not outlive that call.
  const objectList* objects = nullptr;
  std::string argument;
  std::string sampleText;
  std::string workspace;
  bool useMap = false;
  bool protect = false;
  bool singleName = false;  // one name without a wildcard
  std::string mtype;        // "matrix", "cell", or empty for variables of their own
  // Set together with mtype in chooseMType: true exactly when mtype is not empty.
  bool container = false;   // one MATLAB variable holds them all
  // The name at index i belongs to object i; a container takes the first.
  std::vector<std::string> names;
};

// The mtype option's word, else a matrix or cell for one name that stands
// for several objects; false with the error set when the objects cannot
// make it (a matrix of series wants one length over the sample).
bool chooseMType(MAutomation& m, const std::string& given, const std::string& word, MPut& put) {
  const objectList& objects = *put.objects;
  std::string mtype = given;
  // given is the trimmed lower-case form used for the choice, word the option as typed, used for
  // the message.
  if (!mtype.empty() && mtype != "matrix" && mtype != "cell") {
    threadErrorSetWithTexts(2274, vstringOf(word), vstring());
    return false;
  }
  // One plain name can stand for several objects. If these are all series they become the columns
  // of a matrix, any other mix becomes a cell; a single object without the option stays a plain
  // variable.
  if (mtype.empty() && put.singleName && objects.count() >= 2)
    mtype = listIsAllSeries(objects) ? "matrix" : "cell";
  put.mtype = mtype;
  put.container = !mtype.empty();
  if (mtype != "matrix") return true;
  // A MATLAB matrix has one kind of element, so texts and numbers cannot share it. A cell can hold
  // both and has returned above.
  if (listHasText(objects, true) && listHasNumeric(objects, true)) {
    threadErrorSet(2272);
    return false;
  }
  // Once one object is a matrix, all of them must be matrices or symmetric matrices; a series or
  // scalar next to one is refused.
  if (listHasMatrix(objects)) {
    for (int32_t i = 0; i < objects.count(); ++i) {
      const int32_t t = objects.at(i)->typeCode();
      if (t != typecode::kMatrix && t != typecode::kSymmetricMatrix) {
        threadErrorSet(2276);
        return false;
      }
    }
  }
  if (listHasSeries(objects)) {
    sample* over = nullptr;
    bool created = false;
    if (platform::comFailed(ResolveSample(put.page, put.sampleText, over, created, "XPut", true, false))) {
      m.reportComError("sample object: " + put.sampleText);
      m.logOutput(std::string(formatThreadErrorMessage(false).view()), true);
      return false;
    }
    // created tells whether the sample was made for this call. Only then is it deleted here;
    // otherwise it belongs to someone else.
    std::unique_ptr<sample> owned(created ? over : nullptr);
    // Series stand side by side in the matrix, so each must give the same number of rows over the
    // sample.
    if (!listHasSameLength(objects, over)) {
      threadErrorSet(2273);
      return false;
    }
  }
  return true;
}

// The MATLAB names: the name option's (a pattern with * for each object's
// name, or the names themselves), else the argument's one name, else each
// object's; false with the error set.
bool chooseMNames(MAutomation& m, const std::string& nameOption, MPut& put) {
  const objectList& objects = *put.objects;
  std::vector<std::string>& names = put.names;
  if (!nameOption.empty()) {
    const std::vector<std::string> given = commandTokens(nameOption);
    if (nameOption.find('*') != std::string::npos) {
      // A pattern already yields a name for every object, so a second word next to it has no
      // object to belong to.
      if (given.size() > 1) {
        threadErrorSet(errorcode::kWildcardWithNames);
        return false;
      }
      for (int32_t i = 0; i < objects.count(); ++i) {
        // The case rule is applied to the object's name before it goes into the pattern, so the
        // pattern's own letters keep their case up to that point.
        const std::string made = m.applyNameCase(objects.at(i)->name());
        names.push_back(m.makeTargetName(namePatternFor(given[0], made), "tx_obj", true, false));
      }
    } else {
      if (put.container && given.size() > 1) {
        threadErrorSet(2281);
        return false;
      }
      // Names and objects are paired by position, so the counts must agree: two names for three
      // objects are refused with "(2 name(s) / 3 object(s))". One name is enough for a container,
      // which is a single variable however many objects it gathers.
      if (given.size() != static_cast<size_t>(objects.count()) &&
          !(given.size() == 1 && (put.singleName || put.container))) {
        threadErrorSetWithTexts(errorcode::kNameCountMismatch, vstring(),
                                vstringOf("(" + std::to_string(given.size()) + " name(s) / " +
                                          std::to_string(objects.count()) + " object(s))"));
        return false;
      }
      names = given;
    }
  } else if (put.singleName) {
    names.push_back(m.applyNameCase(m.makeTargetName(put.argument, "tx_obj", false, true)));
  } else if (put.container && objects.count() >= 2) {
    // With mtype=matrix and the argument "x y" no single name suggests itself for the result, so
    // the name option is required.
    threadErrorSet(2275);
    return false;
  } else {
    for (int32_t i = 0; i < objects.count(); ++i)
      names.push_back(m.applyNameCase(m.makeTargetName(objects.at(i)->name(), "tx_obj", true, false)));
  }
  return true;
}

// Every name valid and, with protect, none taken in the workspace; false
// with the error set.
bool mNamesAreFree(MAutomation& m, const MPut& put) {
  std::string taken;
  int32_t takenCount = 0;
  // An invalid name ends the check at once, while names in use are collected so that one message
  // lists them all, as in 'A', 'B'. No object has been sent at this point.
  for (const std::string& n : put.names) {
    bool exists = false;
    if (!m.ObjectNameIsValid(n, exists)) {
      threadErrorSetWithTexts(errorcode::kNotAValidName, vstringOf("'" + n + "'"), vstring());
      return false;
    }
    if (put.protect && exists) {
      taken += (taken.empty() ? "'" : ", '") + n + "'";
      ++takenCount;
    }
  }
  if (takenCount > 0) {
    // 2270 speaks of several names, 2271 of one.
    threadErrorSetWithTexts(takenCount > 1 ? 2270 : 2271, vstringOf(taken), vstring());
    return false;
  }
  return true;
}

// Each object into the workspace: a variable of its own name, or a
// temporary one the container gathers; false with the error set and the
// temporaries cleared.
bool sendMObjects(MAutomation& m, const MPut& put, std::vector<std::string>& temporaries) {
  const objectList& objects = *put.objects;
  const std::vector<std::string>& names = put.names;
  for (int32_t i = 0; i < objects.count(); ++i) {
    auto* o = static_cast<nobject*>(objects.at(i));
    VariantValue value;
    // Clears what an earlier call left, so that the report below speaks of this conversion.
    platform::comClearErrorInfo();
    if (GetVariantValue(put.page, o, value.get(), put.sampleText, natype::kAsEmpty, "", shapecode::kAny,
                        "XPut", 0, put.useMap, true, false) != kComOk) {
      m.reportComError(o->name());
      m.logOutput(std::string(formatThreadErrorMessage(false).view()), true);
      m.clearVariables(temporaries);
      return false;
    }
    std::string target;
    if (put.container) {
      // The objects of a container first become variables of their own, because the command that
      // joins them can only refer to names in the workspace.
      target = "temp_Tamrix_" + m.makeTargetName(o->name(), "01", true, true);
    } else {
      target = names[std::min<size_t>(static_cast<size_t>(i), names.size() - 1)];
      if (names.size() == 1 && i > 0) target = m.makeTargetName(names[0], "tx_obj", true, false);
    }
    bool exists = false;
    // Checked again right before writing, since the objects sent so far may have taken a name.
    // With protect and the name option "a a", the first object creates a and the second is refused
    // with 2271. exists is true only for a valid name, so it also tells the two errors apart.
    if (!m.ObjectNameIsValid(target, exists) || (put.protect && exists)) {
      threadErrorSetWithTexts(exists ? 2271 : 2221, vstringOf("'" + target + "'"), vstring());
      m.clearVariables(temporaries);
      return false;
    }
    if (put.mtype == "matrix") {
      VariantHelper helper(&value.get());
      // The rows of a character matrix must be equally long. A cell takes texts of any length, so
      // the check is made for a matrix only.
      if (helper.IsString(0) && !helper.HasUniformStringLength()) {
        threadErrorSet(2277);
        m.clearVariables(temporaries);
        return false;
      }
    }
    platform::comClearErrorInfo();
    if (m.putWorkspaceData(target, put.workspace, value.get()) != kComOk) {
      m.reportComError("XPUT");
      m.logOutput(std::string(formatThreadErrorMessage(false).view()), true);
      m.clearVariables(temporaries);
      return false;
    }
    std::string output;
    // An array of variants arrives as a cell, and cell2mat turns it into a plain matrix. The
    // command runs inside the condition, for such an array under any mtype, but its failure is an
    // error only for a matrix; otherwise the variable stays the cell that was sent. Moving the
    // mtype test to the front would skip the conversion for the other kinds.
    if ((value.get().type & platform::kVtArray) != 0 && value.get().array != nullptr &&
        value.get().array->elementType == platform::kVtVariant &&
        m.execute(target + " = cell2mat(" + target + ");", output) != kComOk && put.mtype == "matrix") {
      threadErrorSetWithTexts(2278, vstringOf(o->name()), vstring());
      m.clearVariables(temporaries);
      return false;
    }
    if (put.container) {
      // Remembered so that a later failure, or buildMContainer at its end, can clear it from the
      // workspace.
      temporaries.push_back(target);
    } else {
      m.addTempName(target);
      m.logOutputTrimmed("'" + target + "' created.", true);
    }
  }
  return true;
}

// The matrix or cell of the temporaries under the one name; the
// temporaries go either way.
void buildMContainer(MAutomation& m, const MPut& put, std::vector<std::string>& temporaries) {
  // The conditional yields a string of its own, which the reference keeps alive to the end of the
  // function.
  const std::string& target = put.names.empty() ? std::string() : put.names[0];
  std::string output;
  if (put.mtype == "matrix") {
    std::string joined;
    // Blanks between the names put the parts side by side: T1 and T2 give "X = [T1 T2];", with the
    // columns of T1 first. The order is that of the objects.
    for (const std::string& t : temporaries) joined += (joined.empty() ? "" : " ") + t;
    const std::string command = target + " = [" + joined + "];";
    if (m.execute(command, output) != kComOk) {
      m.logOutput("Attempt to create matrix failed.", true);
      m.logFailure(command, output);
      m.clearVariables(temporaries);
      return;
    }
  } else {
    // The cell is made at full size and then filled, counting from 1 as MATLAB does. Two
    // temporaries give "X = cell(2,1);", "X{1,1} = T1;" and "X{2,1} = T2;".
    std::vector<std::string> commands{target + " = cell(" + std::to_string(temporaries.size()) + ",1);"};
    for (size_t i = 0; i < temporaries.size(); ++i)
      commands.push_back(target + "{" + std::to_string(i + 1) + ",1} = " + temporaries[i] + ";");
    for (const std::string& command : commands) {
      if (m.execute(command, output) != kComOk) {
        m.logFailure(command, output);
        m.clearVariables(temporaries);
        return;
      }
    }
  }
  m.addTempName(target);
  // The commands above read the temporaries, so they can go only now. MATLAB assigns by value, so
  // the container keeps its contents.
  m.clearVariables(temporaries);
  const std::string done = "'" + target + "' created.";
  ui::setStatusText(done);
  m.logOutputTrimmed(done, true);
}

}  // namespace

// Works in an order that keeps failures cheap: the options are checked before the server is asked
// for the value, and the value is fetched and checked before any workfile or page is made. An
// error up to that point leaves the workfiles as they were.
void MAutomation::getObjects(XOptionParser& parser) {
  if (!requireOpen(true)) return;
  if (!isAlive()) {
    threadErrorSetWithTexts(errorcode::kInstanceGone, vstring("MATLAB"), vstring());
    return;
  }
  echoCommand(parser.view());
  // Options and keywords are taken out first; what the parser's view then holds is the expression.
  parser.parseOptions("name type wf page mode workspace", true);
  parser.parseKeywords("smpl");
  vstring text = vstringOf(trimmedText(parser.view(), BlankSet::kTextBlank));
  text.unquoteDoubled();
  const std::string expression(text.view());
  if (expression.empty()) {
    threadErrorSetWithTexts(errorcode::kMustBeSpecified, vstring("MATLAB expression"), vstring());
    return;
  }
  std::string workspace;
  std::string refused;
  if (!workspaceOf(parser, workspace, refused)) {
    threadErrorSetWithTexts(2280, vstringOf(refused), vstring());
    return;
  }
  // Without the option the transfer merges, and the values from MATLAB win.
  int32_t mode = writetype::kMergePreferSource;
  if (parser.hasOption("mode", false)) {
    mode = writeTypeOfMode(asciiLowerCopy(trimmedText(parser.optionValue("mode"), BlankSet::kTextBlank)));
    if (mode < 0) {
      threadErrorSetWithTexts(errorcode::kUnrecognizedMode, vstringOf(parser.optionValue("mode")), vstring());
      return;
    }
  }
  // Type 0 is "auto", the same as leaving the option out.
  int32_t type = 0;
  if (parser.hasOption("type", false)) {
    type = typeCodeOfWord(asciiLowerCopy(trimmedText(parser.optionValue("type"), BlankSet::kTextBlank)));
    if (type < 0) {
      threadErrorSetWithTexts(errorcode::kUnrecognizedType, vstringOf("'" + parser.optionValue("type") + "'"),
                              vstring());
      return;
    }
  }
  std::string name;
  if (parser.hasOption("name", false)) {
    name = asciiUpperCopy(trimmedText(parser.optionValue("name"), BlankSet::kTextBlank));
    // A name given by the user is refused when it is illegal, while one derived from the
    // expression is repaired below.
    if (isValidObjectName(vstringOf(name), false) != 0) {
      threadErrorSetWithTexts(errorcode::kIllegalName, vstringOf(name), vstring());
      return;
    }
  } else {
    vstring made = vstringOf(
        asciiUpperCopy(trimmedText(makeTargetName(expression, "mobj", true, true), BlankSet::kTextBlank)));
    (void)made.makeValidName(true, false);
    // Whatever making the name left pending must go, because prepareLinkDestination takes a
    // pending error for the failure of its command lines.
    threadErrorClear();
    name = std::string(made.view());
  }
  // Starts from the active page and lets wf= and page= override it. The pointers then tell
  // prepareLinkDestination what to do: no book asks for a new workfile, a book without a page for
  // a new page, and both for nothing but activation.
  LinkDestination d;
  d.page = activePage();
  d.book = d.page != nullptr ? d.page->workbookOf() : nullptr;
  if (d.book != nullptr) d.workfileName = d.book->name();
  if (parser.hasOption("wf", false)) {
    d.workfileName = parser.optionValue("wf");
    if (isIllegalPageName(vstringOf(d.workfileName), false)) {
      threadErrorSetWithTexts(errorcode::kIllegalName, vstringOf(d.workfileName), vstring());
      return;
    }
    d.book = openWorkbookNamed(d.workfileName);
    d.page = d.book != nullptr ? d.book->currentPage() : nullptr;
    // A workfile still to be made gets a page of its own name unless page= gives another: wf=sales
    // alone leads to "wfcreate(wf=sales, page=sales)" with the observation count.
    if (d.book == nullptr) d.pageName = d.workfileName;
  }
  if (parser.hasOption("page", false)) {
    d.pageName = parser.optionValue("page");
    if (isIllegalPageName(vstringOf(d.pageName), false)) {
      threadErrorSetWithTexts(errorcode::kIllegalName, vstringOf(d.pageName), vstring());
      return;
    }
    // Null when the workfile is not open or lacks the page, which marks the page as one to be made
    // under d.pageName.
    d.page =
        d.book != nullptr && !d.pageName.empty() ? d.book->findPageByName(vstringOf(d.pageName)) : nullptr;
  }
  const std::string sampleText = parser.keywordValue("@smpl");

  VariantValue value;
  // A failure here is written to the log only and sets no thread error, as with a failed command
  // in runCommand.
  if (getWorkspaceData(expression, workspace, value.get()) != kComOk) {
    platform::comClearErrorInfo();
    logOutput("GetWorkspaceData returned an error.", true);
    return;
  }
  // A char matrix arrives as one text: its rows become the elements.
  if (value.get().type == platform::kVtBstr) {
    int32_t rows = 0;
    int32_t columns = 0;
    // The size is asked for because the text alone does not show where its rows end. If the query
    // fails or there is one row, the value stays a single text.
    if (querySize(expression, rows, columns) == kComOk && rows > 1 && columns >= 1) {
      const std::u16string all(platform::bstrView(value.get().bstr));
      // The rows may or may not be parted by a line feed, seen from the character right behind the
      // first row. Two rows of three as "abc\ndef" start at 0 and 4 (u = 1), as "abcdef" at 0 and
      // 3 (u = 0).
      const size_t u = all.size() > static_cast<size_t>(columns) && all[static_cast<size_t>(columns)] == u'\n' ? 1 : 0;
      platform::SafeArray* array = platform::safeArrayCreate(platform::kVtVariant, {{static_cast<uint32_t>(rows), 0}});
      if (array != nullptr) {
        void* data = nullptr;
        (void)platform::safeArrayLock(array, &data);
        for (int32_t i = 0; i < rows; ++i) {
          const size_t at = static_cast<size_t>(i) * (static_cast<size_t>(columns) + u);
          auto& e = static_cast<Variant*>(data)[i];
          e.type = platform::kVtBstr;
          // A row that would start beyond the end of the text becomes an empty string, since
          // substr would throw there.
          e.bstr = platform::bstrAlloc(at < all.size() ? std::u16string_view(all).substr(at, columns) : u"");
        }
        (void)platform::safeArrayUnlock(array);
        (void)platform::variantClear(value.get());
        // The old text was cleared just before, as type and array overwrite the variant's content.
        // From here on the value holds the new array.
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
        threadErrorSetWithTexts(2279, vstringOf(expression), vstring());
        return;
      }
    }
  }
  const ActivePageRestore restore;
  // The length for a workfile or page that has to be made: the count of the array's first bound,
  // so 12 for a vector of twelve, and 1 for a single value.
  const int32_t n = (value.get().type & platform::kVtArray) != 0 && value.get().array != nullptr
                        ? static_cast<int32_t>(value.get().array->bounds[0].count)
                        : 1;
  // This changes the active page, which is why the ActivePageRestore stands before it.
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

// Goes through fixed stages: options, source page, selection of the objects, shape, names,
// sending, and for a container the joining. Later stages rely on what earlier ones put into the
// MPut, and nothing is sent before shape and names have been accepted.
void MAutomation::putObjects(XOptionParser& parser) {
  if (!requireOpen(true)) return;
  if (!isAlive()) {
    threadErrorSetWithTexts(errorcode::kInstanceGone, vstring("MATLAB"), vstring());
    return;
  }
  echoCommand(parser.view());
  parser.parseKeywords("drop smpl");
  parser.parseOptions("name mtype mode wf page workspace map", true);
  if (!parser.unrecognizedOptions().empty()) {
    threadErrorSetWithTexts(errorcode::kUnrecognizedOptions, vstring(),
                            vstringOf(parser.unrecognizedOptionsText()));
    return;
  }
  MPut put;
  if (!putModeProtects(parser, put.protect)) {
    threadErrorSetWithTexts(errorcode::kUnrecognizedMode, vstringOf(parser.optionValue("mode")), vstring());
    return;
  }
  std::string refused;
  if (!workspaceOf(parser, put.workspace, refused)) {
    threadErrorSetWithTexts(2280, vstringOf(refused), vstring());
    return;
  }
  put.useMap = parser.hasOption("map", true);
  put.sampleText = parser.keywordValue("@smpl");
  int32_t code = 0;
  std::string subject;
  // When there is no page, code and subject carry the error, so that the wording of the failure is
  // decided in one place for its callers.
  put.page = putSourcePage(parser, code, subject);
  if (put.page == nullptr) {
    threadErrorSetWithTexts(code, vstringOf(subject), vstring());
    return;
  }
  // collectPutSelection is given no page, so the guard has to be in place before the names are
  // looked up.
  const PageGuard guard(put.page, true);

  put.argument = std::string(parser.view());
  objectList objects;
  objectList results;
  // Declared after results, so on each return below it is destroyed while the list it refers to
  // still exists.
  const PutResults freeResults{results};
  series_list group(30);
  if (!collectPutSelection(put.argument, parser.keywordValue("@drop"), objects, group, results)) {
    logOutput(std::string(formatThreadErrorMessage(false).view()), true);
    return;
  }
  const std::vector<std::string> tokens = commandTokens(put.argument);
  // True for "grp", false for "x*" and "x y". The one name may still stand for several objects,
  // which is what makes chooseMType pick a container.
  put.singleName = tokens.size() == 1 && tokens[0].find('*') == std::string::npos;
  if (objects.count() == 0) {
    threadErrorSetWithTexts(errorcode::kMustBeSpecified, vstring("At least one Tamrix object"), vstring());
    return;
  }
  put.objects = &objects;

  // Must come before the names are chosen, because how many names are allowed depends on
  // put.container.
  if (!chooseMType(*this, asciiLowerCopy(trimmedText(parser.optionValue("mtype"), BlankSet::kTextBlank)),
                   parser.optionValue("mtype"), put))
    return;
  clearNames();
  if (!chooseMNames(*this, trimmedText(parser.optionValue("name"), BlankSet::kTextBlank), put)) return;
  if (!mNamesAreFree(*this, put)) return;

  std::vector<std::string> temporaries;
  // The temporaries have already been cleared when this fails, so returning is enough.
  if (!sendMObjects(*this, put, temporaries)) return;
  if (put.container) {
    // Reports its own success or failure, so the count message below is for separate variables
    // only.
    buildMContainer(*this, put, temporaries);
    return;
  }
  const std::string done = "Created " + std::to_string(objects.count()) + " objects successfully.";
  ui::setStatusText(done);
  logOutputTrimmed(done, true);
}

}  // namespace tamrix
