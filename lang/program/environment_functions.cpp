// Workfile, page, file, version, program-state, data-member and dialog
// @-functions of the command-language evaluator.

#include "lang/program/environment_functions.h"
#include "lang/eval/function_support.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "data/scalar/scalar.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/string/string_object.h"
#include "dataset/api/dataset_exports.h"
#include "lang/command/object_location.h"
#include "lang/eval/evaluator.h"
#include "lang/eval/node_value.h"
#include "lang/eval/series_argument.h"
#include "lang/eval/user_dialog_functions.h"
#include "lang/keywords/expression_keywords.h"
#include "lang/parser/parse_node.h"
#include "lang/parser/program_symbols.h"
#include "lang/program/program.h"
#include "lang/program/program_run_context.h"
#include "lang/program/run_commands.h"
#include "objects/nobject.h"
#include "objects/sample_range.h"
#include "platform/ui/active_window.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/external_connection.h"
#include "runtime/files/file_names.h"
#include "runtime/files/file_types.h"
#include "runtime/member_value.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/program_state.h"
#include "runtime/settings/edition.h"
#include "runtime/settings/settings.h"
#include "runtime/text/command_options.h"
#include "runtime/text/page_lookup.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "runtime/whole_number.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

using evalfn::checkCount;
using evalfn::fail;
using evalfn::numberResult;
using evalfn::pending;

// Raised by evaluateDataMember when no object is named and the page has no default equation.
inline constexpr int32_t kNoEquation = 25;
// Raised by datasetFailure with the file's path and the dataset library's message.
inline constexpr int32_t kForeignFileError = 906;
// What a dataset opened for its table names reads to tell its format.
inline constexpr int32_t kRowsToScan = 10;
inline constexpr int32_t kColumnsToScan = 30;
// The buffers the table names and descriptions are read into (a NUL more
// than they take, since the library adds none to a text that fills them).
inline constexpr int kTableNameCapacity = 64;
inline constexpr int kTableDescriptionCapacity = 256;

// A pending error wins over the text, so a handler may compute its text and return through here
// without testing for an error first.
NodeValue textResult(std::string_view s) {
  if (pending()) return {};
  return NodeValue::text(s);
}

// The page, or error 20.
workfile* activePageOrFail() {
  workfile* page = activePage();
  if (page == nullptr) fail(errorcode::kNoWorkfile);
  return page;
}

// The page itself: the workbook's active page, or the page when it stands alone.
workfile* ownPage(workfile* page) {
  // A workbook is itself a workfile, so the cast tells the two cases apart. A workbook without a
  // current page is returned itself, which keeps the result non-null for a non-null argument.
  if (auto* book = dynamic_cast<workbook*>(page))
    return book->currentPage() != nullptr ? book->currentPage() : page;
  return page;
}

// A null object and a null name both become an empty string, because a std::string must not be
// built from a null pointer.
std::string nameOf(const object* o) {
  const char* n = o != nullptr ? o->name() : nullptr;
  return n != nullptr ? std::string(n) : std::string();
}

// ---- workfile and page queries ---------------------------------------------

NodeValue evaluateWorkfileName(ParseNode& n) {
  if (!checkCount(n, 0, 0)) return {};
  workbook* book = activeWorkbook();
  // Having no workbook gives an empty text here, not error 20 as in the path and page-name
  // functions. The book's own name comes first and the object name is the fallback.
  if (book == nullptr) return textResult("");
  if (!book->bookName().isEmpty()) return textResult(book->bookName().view());
  return textResult(nameOf(book));
}

NodeValue evaluateWorkfilePath(ParseNode& n) {
  if (!checkCount(n, 0, 0)) return {};
  workfile* page = activePageOrFail();
  if (page == nullptr) return {};
  vstring path = page->path();
  // For a workbook without a path this tries its current page. For a page that stands alone
  // ownPage returns the same object, so the second try changes nothing.
  if (path.isEmpty()) path = ownPage(page)->path();
  const vstring folder(getFileDirectory(path));
  return textResult(folder.view());
}

NodeValue evaluatePageName(ParseNode& n) {
  if (!checkCount(n, 0, 0)) return {};
  workfile* page = activePageOrFail();
  if (page == nullptr) return {};
  return textResult(nameOf(ownPage(page)));
}

NodeValue evaluatePageSample(ParseNode& n) {
  if (!checkCount(n, 0, 0)) return {};
  workfile* page = activePageOrFail();
  if (page == nullptr) return {};
  return textResult(page->currentSampleText().view());
}

NodeValue evaluatePageFrequency(ParseNode& n) {
  if (!checkCount(n, 0, 0)) return {};
  workfile* page = activePageOrFail();
  if (page == nullptr) return {};
  char buffer[128] = {};
  int32_t written = 0;
  // The length is taken from the written count, not from a terminating NUL. A false return or a
  // negative count becomes 0, since a negative number cast to size_t would be a huge length.
  if (!page->range().calendar().frequencyText(buffer, sizeof buffer, &written, false, false)) written = 0;
  return textResult(std::string_view(buffer, static_cast<size_t>(written > 0 ? written : 0)));
}

NodeValue evaluatePageIds(ParseNode& n) {
  if (!checkCount(n, 0, 0)) return {};
  workfile* page = activePageOrFail();
  if (page == nullptr) return {};
  const WFStructure& structure = page->structure();
  // An indexed page answers with its ID series: cross "id" and date "year" give "id year", and a
  // date series alone gives "year" without a leading blank. An unindexed page answers "@date" if
  // it has a dated frequency and an empty text if not.
  if (structure.isIndexed()) {
    vstring cross, date;
    structure.idSeriesNames(cross, date);
    std::string out(cross.view());
    if (!date.isEmpty()) {
      if (!out.empty()) out += ' ';
      out += date.view();
    }
    return textResult(out);
  }
  const int32_t frequency = page->range().frequency();
  if (frequency == kUndatedCode || frequency == kNoFrequency) return textResult("");
  return textResult("@date");
}

NodeValue evaluatePageCount(ParseNode& n) {
  if (!checkCount(n, 0, 0)) return {};
  workbook* book = activeWorkbook();
  // Pages are counted through the workbook, so without one the answer is 0 and no error is raised.
  return numberResult(book != nullptr ? book->pageCount() : 0);
}

NodeValue evaluatePageList(ParseNode& n) {
  if (!checkCount(n, 0, 0)) return {};
  workfile* page = activePageOrFail();
  if (page == nullptr) return {};
  // Every name is preceded by a blank, so the list starts with one: pages A and B give " A B". The
  // branch for a lone page and workfilePageNames keep the same form.
  std::string out;
  if (workbook* book = activeWorkbook()) {
    for (int32_t i = 0; i < book->pageCount(); ++i) {
      out += ' ';
      out += nameOf(book->pages().pageAt(i));
    }
  } else {
    out = ' ' + nameOf(page);
  }
  return textResult(out);
}

NodeValue evaluatePageExists(ParseNode& n) {
  if (!checkCount(n, 1, 1)) return {};
  const std::string name = n.textArgument(0, true);
  if (pending()) return {};
  workbook* book = activeWorkbook();
  // Without a workbook there is nothing to search, and the answer is 0, not an error.
  if (book == nullptr) return numberResult(0);
  return numberResult(book->findPageByName(vstring(name.c_str())) != nullptr ? 1 : 0);
}

NodeValue evaluateIsPanel(ParseNode& n) {
  if (!checkCount(n, 0, 0)) return {};
  Page* page = currentPage();
  // No current page counts as not a panel.
  return numberResult(page != nullptr && page->isPanel() ? 1 : 0);
}

NodeValue evaluateObsRange(ParseNode& n) {
  if (!checkCount(n, 0, 0)) return {};
  Page* page = currentPage();
  return numberResult(page != nullptr ? page->obsCount() : 0);
}

NodeValue evaluateObsSample(ParseNode& n) {
  if (!checkCount(n, 0, 0)) return {};
  Page* page = currentPage();
  if (page == nullptr) return numberResult(0);
  // Only a vsample can count its own observations. A current sample that is null or of another
  // type fails the cast, and the count of the page's range is used in its place.
  if (auto* current = dynamic_cast<vsample*>(page->currentSample()))
    return numberResult(current->includedCount());
  return numberResult(page->range().includedCount());
}

NodeValue evaluateIsObject(ParseNode& n) {
  if (!checkCount(n, 1, 1)) return {};
  const std::string name = n.textArgument(0, true);
  if (pending()) return {};
  workfile* page = activePageOrFail();
  if (page == nullptr) return {};
  vstring upper(name.c_str());
  upper.upperCaseAll();
  // An empty name is never looked up and counts as not found.
  const bool found = !upper.isEmpty() && page->findObjectOfType(upper, 0, false) != nullptr;
  // The question must end in 1 or 0, so an error left by the lookup is dropped. An error from
  // reading the argument is not lost by this, since it has already ended the call above.
  threadErrorClear();
  return numberResult(found ? 1 : 0);
}

NodeValue evaluateThisType(ParseNode& n) {
  if (!checkCount(n, 0, 0)) return {};
  workfile* page = activePage();
  nobject* current = page != nullptr ? page->thisObject() : nullptr;
  // A missing page and a page without a current object both answer "NONE"; neither is an error.
  if (current == nullptr) return textResult("NONE");
  const vstring type(current->typeName());
  return textResult(type.view());
}

NodeValue evaluateActive(ParseNode& n) {
  if (!checkCount(n, 0, 0)) return {};
  return textResult(ui::activeWindowObjectName());
}

// The date argument of @ELEM: a text, or a number written as a date (a year).
std::string dateArgumentText(ParseNode& n, int32_t i) {
  NodeValue v = n.argument(i, true);
  if (pending()) return std::string();
  if (v.isText()) return v.asText();
  if (v.kind() == typecode::kScalar) {
    // The fifteen-digit format writes 1990 as "1990", which the date reader can take as a year;
    // std::to_string would give "1990.000000".
    char buffer[40];
    formatCNumber(buffer, sizeof buffer, cformat::kFifteenDigits, v.asNumber());
    return buffer;
  }
  fail(errorcode::kNonNumericArgument, v.name());
  return std::string();
}

// Finds the series first, then the date's observation on the active page, then reads the value
// there. Each step can leave an error pending, so each is followed by a test before its result is
// used.
NodeValue evaluateElementAtDate(ParseNode& n) {
  if (!checkCount(n, 2, 2)) return {};
  // A series expression is read at the observation, as in a series assignment.
  NodeValue target;
  ParseNode* first = n.child(0);
  const bool compiled =
      first != nullptr && evalfn::isSeriesExpression(*first) && evalfn::seriesOfExpression(*first, target);
  // The ordinary evaluation is the fallback for an argument that is no series expression or was
  // not compiled as one. If compiling left an error, it is skipped and the next line returns.
  if (!compiled && !pending()) target = n.argument(0, true);
  if (pending()) return {};
  // The pointer refers to the object held by target, so target has to stay alive until the value
  // has been read at the end.
  auto* values = dynamic_cast<series*>(target.obj);
  if (values == nullptr) {
    fail(errorcode::kExpecting, target.name(), "series");
    return {};
  }
  const std::string date = dateArgumentText(n, 1);
  if (pending()) return {};
  workfile* page = activePageOrFail();
  if (page == nullptr) return {};
  const int32_t obs = page->range().obsOfDateText(vstring(date.c_str()), false);
  if (pending()) return {};
  // Observations count from 0: on a page of 100, 99 is the last valid one, and 100 or a negative
  // number is out of range.
  if (obs < 0 || obs >= page->obsCount()) {
    fail(errorcode::kMatrixIndexOutOfRange);
    return {};
  }
  // An alpha series also passes the cast to series above, so its text must be picked out before
  // the numeric read.
  if (auto* alpha = dynamic_cast<seriesAlpha*>(values)) return textResult(alpha->textAt(obs));
  return numberResult(values->valueAt(obs));
}

// ---- files and folders -----------------------------------------------------

NodeValue evaluateFileExists(ParseNode& n) {
  if (!checkCount(n, 1, 1)) return {};
  const std::string name = n.textArgument(0, true);
  if (pending()) return {};
  vstring path(resolveFilePath(vstring(name.c_str()), vstring()));
  if (pending()) return {};
  path.stripQuotes();
  bool readable = false;
  // Folders are ruled out first, because on some platforms fopen opens a folder for reading
  // without an error.
  if (!isDirectory(path)) {
    if (std::FILE* f = std::fopen(path.text(), "rb")) {
      readable = true;
      std::fclose(f);
    }
  }
  return numberResult(readable ? 1 : 0);
}

// A folder as the path functions give it: with its final separator.
std::string folderText(std::string folder) {
  // An empty folder stays empty, since adding the separator would turn it into the root "/".
  // Either kind of separator counts as final: "/tmp" becomes "/tmp/" and "/tmp/" is left alone.
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

NodeValue evaluateTempPath(ParseNode& n) {
  if (!checkCount(n, 0, 0)) return {};
  // Works with or without a running program, because the folder comes from the global settings.
  return textResult(folderText(globalSettings().tempFolder));
}

NodeValue evaluateInstallPath(ParseNode& n) {
  if (!checkCount(n, 0, 0)) return {};
  return textResult(folderText(globalSettings().programFolder));
}

NodeValue evaluateAddinsPath(ParseNode& n) {
  if (!checkCount(n, 0, 0)) return {};
  const vstring folder(addInsFolder());
  return textResult(folderText(std::string(folder.view())));
}

NodeValue evaluateDataPath(ParseNode& n) {
  if (!checkCount(n, 0, 0)) return {};
  const vstring folder(defaultDirectory());
  return textResult(folderText(std::string(folder.view())));
}

NodeValue evaluateRunPath(ParseNode& n) {
  if (!checkCount(n, 0, 0)) return {};
  ProgramRun* run = activeProgramRun();
  // No run and a run without a folder give the same empty text.
  if (run == nullptr || run->programFolder().empty()) return textResult("");
  return textResult(folderText(std::string(run->programFolder())));
}

NodeValue evaluateLinePath(ParseNode& n) {
  if (!checkCount(n, 0, 0)) return {};
  // currentProgramRunContext returns a reference, which cannot stand for "no run", so the run is
  // tested before it is asked for.
  if (activeProgramRun() == nullptr) return textResult("");
  Program* program = currentProgramRunContext().program();
  // The folder is passed on as the program holds it, without going through folderText.
  return textResult(program != nullptr ? program->folder() : std::string());
}

// ---- version and program state -------------------------------------------

NodeValue evaluateVersionNumber(ParseNode& n) {
  if (!checkCount(n, 0, 0)) return {};
  return numberResult(kProgramVersionNumber);
}

NodeValue evaluateVersionText(ParseNode& n) {
  if (!checkCount(n, 0, 0)) return {};
  return textResult("Tamrix " + editionName() + " Edition");
}

bool programRuns() { return activeProgramRun() != nullptr; }

// The error count and its maximum can be read at any time, unlike the last error below, which
// needs a running program.
NodeValue evaluateErrorCount(ParseNode& n) {
  if (!checkCount(n, 0, 0)) return {};
  return numberResult(programErrorCounter().errorCount);
}

NodeValue evaluateMaxErrorCount(ParseNode& n) {
  if (!checkCount(n, 0, 0)) return {};
  return numberResult(programErrorCounter().maxErrors);
}

// Serves both last-error functions: asText selects the name shown in the error as well as the
// field returned. Reading does not reset the counter, so a program can ask for the code and the
// message in either order.
NodeValue lastError(ParseNode& n, bool asText) {
  if (!checkCount(n, 0, 0)) return {};
  if (!programRuns()) {
    fail(errorcode::kOnlyInPrograms, asText ? "@LASTERRSTR" : "@LASTERRNUM");
    return {};
  }
  const ProgramErrorCounter& counter = programErrorCounter();
  if (asText) return textResult(counter.lastMessage.view());
  return numberResult(counter.lastCode);
}

NodeValue evaluateLastErrorText(ParseNode& n) { return lastError(n, true); }
NodeValue evaluateLastErrorNumber(ParseNode& n) { return lastError(n, false); }

// The options of the latest RUN as the option helpers read them.
std::array<vstring, 10> runOptionTexts() {
  std::array<vstring, 10> out;
  const std::array<std::string, 10>& options = programRunOptions();
  for (size_t i = 0; i < options.size(); ++i) out[i] = vstring(options[i].c_str());
  return out;
}

NodeValue evaluateOption(ParseNode& n) {
  if (!checkCount(n, 1, 1)) return {};
  const double x = n.numberArgument(0, NA, true);
  if (pending()) return {};
  if (!programRuns() || isNA(x)) return textResult("");
  const double k = std::trunc(x);
  // Options are numbered from 1 and stored from 0: 2.9 truncates to 2 and reads index 1, while 0.5
  // and 11 give an empty text. The range is tested on the double, because casting a negative or
  // huge one to size_t is undefined.
  if (k < 1 || k > 10) return textResult("");
  vstring option(programRunOptions()[static_cast<size_t>(k) - 1].c_str());
  option.stripQuotes();
  return textResult(option.view());
}

NodeValue evaluateHasOption(ParseNode& n) {
  if (!checkCount(n, 1, 1)) return {};
  const std::string name = n.textArgument(0, true);
  if (pending()) return {};
  // Outside a program no option is set, so the answer is 0; @EQUALOPTION and @OPTION give an empty
  // text in the same case.
  if (!programRuns()) return numberResult(0);
  const std::array<vstring, 10> options = runOptionTexts();
  return numberResult(hasOptionWord(options.data(), 10, name.c_str()) ? 1 : 0);
}

NodeValue evaluateEqualOption(ParseNode& n) {
  if (!checkCount(n, 1, 1)) return {};
  const std::string name = n.textArgument(0, true);
  if (pending()) return {};
  if (!programRuns()) return textResult("");
  const std::array<vstring, 10> options = runOptionTexts();
  const vstring value(optionValue(name.c_str(), options.data(), 10));
  return textResult(value.view());
}

// ---- data members of estimated objects ---------------------------------------

NodeValue memberResult(MemberValue& value) {
  if (pending()) return {};
  // release() gives up the MemberValue's hold on the object, so the NodeValue must take it over;
  // without that, the object would be left with no owner.
  if (value.value != nullptr) return NodeValue(value.value.release(), true);
  if (value.text != nullptr) return textResult(value.text->view());
  if (value.number.has_value()) return numberResult(*value.number);
  return {};
}

// Child 0 is the object and the children after it are the member's arguments. The arguments are
// written back into a text that the object itself interprets, so this handler needs no knowledge
// of the single members.
NodeValue evaluateDataMember(ParseNode& n) {
  if (pending()) return {};
  // This test also protects the default-equation branch below, which uses activePage() without
  // testing it for null.
  if (activePageOrFail() == nullptr) return {};
  if (n.childCount() > 3) {
    fail(errorcode::kTooManyArguments);
    return {};
  }
  // Rebuilds the member word: a symbol "@cov" with arguments 1 and 3 becomes "@cov(1,3)". With no
  // argument after the object no parentheses are written.
  std::string text = n.symbol != nullptr ? n.symbol->name : std::string();
  if (n.childCount() > 1) {
    text += '(';
    for (int32_t i = 1; i < n.childCount(); ++i) {
      NodeValue v = n.argument(i, true);
      if (pending()) return {};
      if (i > 1) text += ',';
      if (v.kind() == typecode::kScalar) {
        const double x = v.asNumber();
        // Numbers are written as whole numbers, since std::to_string on the double would add
        // decimals. NA has no whole number and is written as the word.
        text += isNA(x) ? std::string("NA") : std::to_string(truncatedInt32(x));
      } else if (v.isText()) {
        text += v.asText();
      } else {
        fail(errorcode::kNonNumericArgument, v.name());
        return {};
      }
    }
    text += ')';
  }
  nobject* target = nullptr;
  // Declared outside the branch because target points to the object it holds, which must live
  // until the member has been evaluated.
  NodeValue holder;
  if (n.childCount() > 0 && n.child(0) != nullptr) {
    holder = n.argument(0, true);
    if (pending()) return {};
    // A number, a text or anything else that is not an nobject has no members to ask for and is
    // refused by name.
    target = dynamic_cast<nobject*>(holder.obj);
    if (target == nullptr) {
      fail(errorcode::kNonNumericArgument, holder.name());
      return {};
    }
  } else {
    // With the object left out, the member is taken from the page's default equation.
    target = activePage()->defaultEquation();
    if (target == nullptr) {
      fail(kNoEquation);
      return {};
    }
  }
  MemberValue value;
  // The outcome comes back in value and through the thread error; memberResult tests the error
  // before it looks at the value.
  target->evaluateMemberByWord(value, vstring(text.c_str()));
  return memberResult(value);
}

// ---- tables of a file and the external connection ---------------------------

// Restores the active workfile page when it goes, whatever happened meanwhile.
class ActivePageRestorer {
 public:
  // The page is only remembered, not owned, so it must still exist when the restorer goes. Null is
  // remembered too, which restores the state of having no page.
  ActivePageRestorer() : saved_(currentPage()) {}
  ~ActivePageRestorer() { (void)setCurrentPage(saved_); }
  // A copy would set the page a second time, at the end of its own life.
  ActivePageRestorer(const ActivePageRestorer&) = delete;
  ActivePageRestorer& operator=(const ActivePageRestorer&) = delete;

 private:
  Page* saved_;
};

// Decides the reader in evaluateTableNames: these types are loaded as workbooks, all others go to
// the dataset library.
bool isWorkfileType(int32_t type) {
  return type == filetype::kOldWorkfile || type == filetype::kWorkfile ||
         type == filetype::kMacintoshWorkfile || type == filetype::kWorkfile2;
}

// The pages of a workfile file, read into a workbook of its own that goes
// away again; the active workfile and page are restored on every path.
std::string workfilePageNames(const vstring& path) {
  std::string out;
  // Stands before the inner block so that the temporary workbook is destroyed first and the
  // restore comes last. The other way round, a change of the active page made by the workbook's
  // end would remain.
  const ActivePageRestorer restorer;
  {
    auto book = std::make_unique<workbook>();
    (void)book->loadFromFile(path, false, false);
    // The load's own result is ignored and the thread error decides. After a failure the list
    // stays empty, and textResult in the caller then returns an empty value because of the pending
    // error.
    if (!pending()) {
      for (int32_t i = 0; i < book->pageCount(); ++i) {
        out += ' ';
        out += nameOf(book->pages().pageAt(i));
      }
    }
  }
  return out;
}

// The dataset library's last error as the thread error: its user abort is
// the silent error, anything else names the file and the library's message.
// The library's error is cleared once taken over.
void datasetFailure(const vstring& path) {
  // The code has to be fetched before the library's error is cleared below.
  const int code = DsGetErrno();
  // One character longer than the limit and zeroed, so the message ends in a NUL even when it
  // fills the limit.
  char text[DS_ERROR_MESSAGE_LIMIT + 1] = {};
  (void)DsGetErrMsg(text, DS_ERROR_MESSAGE_LIMIT, nullptr);
  (void)DsClearError();
  if (code == DS_ERROR_USER_ABORT) {
    fail(errorcode::kSilentStop);
    return;
  }
  fail(kForeignFileError, std::string(path.view()), text);
}

// The tables of a foreign file by the dataset library, in order, without
// the tables that only describe others and the spreadsheet's "<data table>".
std::string foreignTableNames(const vstring& path) {
  Dataset* dataset = nullptr;
  if (DsOpenDataset(&dataset, DS_FORMAT_DETECT, path.text(), DS_DISPOSITION_OPEN, DS_ACCESS_READ_ONLY, "", "",
                    "", kRowsToScan, kColumnsToScan, 0) != 0) {
    datasetFailure(path);
    return std::string();
  }
  int count = 0;
  // Each push needs its pop, so the cursor is put back before the result of the count is looked
  // at.
  ui::BusyCursor::push();
  int failed = DsGetTableCount(dataset, &count);
  ui::BusyCursor::pop();
  std::string out;
  // Testing failed here covers both calls: a failed count never enters the loop, and a failed
  // table read ends it at the next test.
  for (int i = 0; failed == 0 && i < count; ++i) {
    char name[kTableNameCapacity + 1] = {};
    char description[kTableDescriptionCapacity + 1] = {};
    int kind = 0;
    failed =
        DsGetTableInfo(dataset, name, kTableNameCapacity, description, kTableDescriptionCapacity, &kind, i);
    // A failed read also leaves through this continue, before its unfinished name could join the
    // list; the loop condition then stops.
    if (failed != 0 || kind == DS_TABLE_DESCRIPTION || std::string_view(name) == "<data table>") continue;
    vstring word(name);
    // Names are quoted for command use because the list is separated by blanks, and a table name
    // may contain one.
    word.quoteForCommand();
    // The separator goes only between names, so this list has no leading blank, unlike the list of
    // page names.
    if (!out.empty()) out += ' ';
    out += word.view();
  }
  (void)DsCloseDataset(dataset);
  // A failure part of the way through drops the names gathered so far, so the list is either
  // complete or empty.
  if (failed != 0) {
    datasetFailure(path);
    return std::string();
  }
  return out;
}

NodeValue evaluateTableNames(ParseNode& n) {
  if (!checkCount(n, 1, 1)) return {};
  const std::string name = n.textArgument(0, true);
  if (pending()) return {};
  vstring path(resolveFilePath(vstring(name.c_str()), vstring()));
  if (pending()) return {};
  path.stripQuotes();
  // The type is found from the resolved path with its quotes removed, the same path that the
  // chosen reader then opens.
  const int32_t type = fileTypeOf(path, false, {});
  if (pending()) return {};
  const std::string names = isWorkfileType(type) ? workfilePageNames(path) : foreignTableNames(path);
  return textResult(names);
}

NodeValue evaluateExternalNames(ParseNode& n) {
  if (!checkCount(n, 0, 0)) return {};
  ExternalConnection* connection = openExternalConnection();
  // A missing connection is an error and not an empty list, so a program can tell it from a
  // connection without objects.
  if (connection == nullptr) {
    fail(errorcode::kNoExternalConnection);
    return {};
  }
  std::string names;
  if (!connection->objectNames(names)) return {};
  return textResult(names);
}

// ---- dialogs of programs -------------------------------------------------------

// The message-box style of a @UIPROMPT style text: "O" (the default) OK,
// "OC" OK and Cancel, "YN" Yes and No, "YNC" Yes, No and Cancel; the
// letter may be preceded by "Q" for the question sign.
std::string_view promptStyle(std::string_view styleText) {
  std::string style = asciiUpperCopy(styleText);
  const bool question = !style.empty() && style[0] == 'Q';
  if (question) style.erase(0, 1);
  if (style == "OC") return "MSG_EXCLAMATION_OC";
  if (style == "YN") return "MSG_QUESTION_YN";
  if (style == "YNC") return question ? "MSG_QUESTION_YNC" : "MSG_EXCLAMATION_YNC";
  return "MSG_EXCLAMATION";
}

NodeValue evaluatePrompt(ParseNode& n) {
  if (!checkCount(n, 1, 2)) return {};
  const std::string prompt = n.textArgument(0, true);
  std::string style;
  // The second argument may be missing or left empty; the style then stays empty and promptStyle
  // chooses the default.
  if (n.childCount() > 1 && n.child(1) != nullptr) style = n.textArgument(1, true);
  // One test covers both arguments, and it must come before the box opens so that the user is not
  // asked on behalf of a call that has failed.
  if (pending()) return {};
  const std::string_view styleName = promptStyle(style);
  // The box gets no owner window. The style's default answer is looked up from the same style
  // name, so the two always match.
  const int32_t answer = ui::messageBoxFor(nullptr, styleName, prompt, ui::defaultAnswerOf(styleName));
  return numberResult(answer);
}

}  // namespace

// Must run before expressions use these functions. It installs one handler for each code in the
// table and then has the user dialog functions register themselves.
void registerEnvironmentFunctions() {
  struct Entry {
    int32_t code;
    EvaluatorFamily handler;
  };
  // Built once, at the first call, which is when the function names are turned into codes; later
  // calls install the same entries again. The three member node codes share one handler because it
  // works from the number of children. A new function needs only its handler and a row here.
  static const Entry entries[] = {
      {kMemberArgNode, evaluateDataMember},
      {kMemberNode, evaluateDataMember},
      {kMemberTwoNode, evaluateDataMember},
      {expressionFunctionId("@OBSRANGE"), evaluateObsRange},
      {expressionFunctionId("@OBSSMPL"), evaluateObsSample},
      {expressionFunctionId("@DATAPATH"), evaluateDataPath},
      {expressionFunctionId("@LINEPATH"), evaluateLinePath},
      {expressionFunctionId("@TXPATH"), evaluateInstallPath},
      {expressionFunctionId("@VERNUM"), evaluateVersionNumber},
      {expressionFunctionId("@VERSTR"), evaluateVersionText},
      {expressionFunctionId("@WFPATH"), evaluateWorkfilePath},
      {expressionFunctionId("@WFNAME"), evaluateWorkfileName},
      {expressionFunctionId("@ISPANEL"), evaluateIsPanel},
      {expressionFunctionId("@PAGESMPL"), evaluatePageSample},
      {expressionFunctionId("@PAGEFREQ"), evaluatePageFrequency},
      {expressionFunctionId("@PAGEIDS"), evaluatePageIds},
      {expressionFunctionId("@PAGENAME"), evaluatePageName},
      {expressionFunctionId("@ACTIVE"), evaluateActive},
      {expressionFunctionId("@LASTERRSTR"), evaluateLastErrorText},
      {expressionFunctionId("@LASTERRNUM"), evaluateLastErrorNumber},
      {expressionFunctionId("@GETTHISTYPE"), evaluateThisType},
      {expressionFunctionId("@RUNPATH"), evaluateRunPath},
      {expressionFunctionId("@TEMPPATH"), evaluateTempPath},
      {expressionFunctionId("@ADDINSPATH"), evaluateAddinsPath},
      {expressionFunctionId("@EQUALOPTION"), evaluateEqualOption},
      {expressionFunctionId("@HASOPTION"), evaluateHasOption},
      {expressionFunctionId("@OPTION"), evaluateOption},
      {expressionFunctionId("@XPUTNAMES"), evaluateExternalNames},
      {expressionFunctionId("@UIPROMPT"), evaluatePrompt},
      {expressionFunctionId("@ELEM"), evaluateElementAtDate},
      {expressionFunctionId("@ERRORCOUNT"), evaluateErrorCount},
      {expressionFunctionId("@MAXERRCOUNT"), evaluateMaxErrorCount},
      {expressionFunctionId("@ISOBJECT"), evaluateIsObject},
      {expressionFunctionId("@FILEEXIST"), evaluateFileExists},
      {expressionFunctionId("@PAGEEXIST"), evaluatePageExists},
      {expressionFunctionId("@PAGECOUNT"), evaluatePageCount},
      {expressionFunctionId("@TABLENAMES"), evaluateTableNames},
      {expressionFunctionId("@PAGELIST"), evaluatePageList},
  };
  for (const Entry& e : entries) (void)installEvaluatorFunction(e.code, e.handler);
  registerUserDialogFunctions();
}

}  // namespace tamrix
