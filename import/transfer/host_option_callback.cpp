/*
 * Answers the queries that the dataset library sends back to the program, and passes its status
 * and warning texts on to the user. A query enters at hostOptionCallback, is split into a word and
 * an argument, and is answered either from the global settings or, through workfileQuery, from the
 * open workbooks. The workfile words first resolve the argument to a page, and some also to an
 * object on it, then write text or raw bytes into the caller's buffer. No state is kept between
 * calls: what counts as active is looked up anew each time. installDatasetLibraryCallbacks must
 * run before the library can reach these functions.
 */
#include "import/transfer/host_option_callback.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/matrix/vec_alpha.h"
#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "data/string/string_object.h"
#include "dataset/api/dataset_exports.h"
#include "objects/label_record.h"
#include "objects/nv_matrix.h"
#include "objects/object_list.h"
#include "objects/status_message.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_text.h"
#include "runtime/settings/settings.h"
#include "runtime/text/command.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/text/wildcard_pattern.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"
#include "workfile/pages/workbook.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

// Used for dated pages and for update stamps; dateText puts "P" in its place on undated pages.
constexpr const char* kDatePicture = "YYYY-MM-DD[T]HH:MI:SS";

// The text answer of a workfile query: 0 when it fits with its NUL, else
// the complement of its length.
int answerText(char* buffer, int capacity, const std::string& text) {
  // The negative result is also minus the buffer size needed: "ab" with a capacity of 2 gives -3,
  // so a caller can negate it and ask again. An empty text still needs one byte, and a null buffer
  // gives -1 for it.
  const auto n = static_cast<int>(text.size());
  if (buffer == nullptr || n + 1 > capacity) return -(n + 1);
  std::memcpy(buffer, text.data(), text.size());
  buffer[n] = 0;
  return 0;
}

// Quotes the name only when it holds a blank or, with quoteColons, a "::"; other names come back
// unchanged. Inside the quotes each quote is doubled, so my "x" becomes "my ""x""", the form that
// trimmedUnquoted reads back.
std::string quotedName(const std::string& name, bool quoteColons) {
  const bool blank = name.find_first_of(" \t") != std::string::npos;
  if (!blank && !(quoteColons && name.find("::") != std::string::npos)) return name;
  std::string out = "\"";
  for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string trimmed(std::string text) { return trimmedText(text, BlankSet::kSpaceTab); }

// Trimmed; a text in double quotes without them, each doubled quote inside made one.
std::string trimmedUnquoted(std::string text) {
  text = trimmed(std::move(text));
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    std::string out;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
      out += text[i];
      // Steps over the second quote of a pair, as the first has just been copied.
      if (text[i] == '"' && text[i + 1] == '"') ++i;
    }
    return out;
  }
  return text;
}

// Null when no page is active, so callers must test the result.
workbook* activeBook() {
  workfile* page = activePage();
  return page != nullptr ? page->workbookOf() : nullptr;
}

std::string bookName(const workbook& book) { return std::string(book.bookName().view()); }

// A workfile and page reference: "wf::page", "wf" or empty for the active one.
workfile* pageOfReference(const std::string& reference) {
  // Splits at the first "::". Only the workfile part is unquoted; the page part is just trimmed.
  // "::p2" leaves the workfile part empty and so means page p2 of the active workbook, while "wf"
  // alone means the current page of wf.
  std::string wf = reference, page;
  const size_t colons = reference.find("::");
  if (colons != std::string::npos) {
    wf = reference.substr(0, colons);
    page = trimmed(reference.substr(colons + 2));
  }
  wf = trimmedUnquoted(wf);
  workbook* book = nullptr;
  if (wf.empty()) {
    book = activeBook();
  } else {
    // The loop doesn't stop at a match: of several open workbooks with the same name, ignoring
    // case, the last one is taken.
    for (workbook* b : openWorkbooks())
      if (vstring(bookName(*b).c_str()).equalsIgnoreCase(wf.c_str())) book = b;
  }
  if (book == nullptr) return nullptr;
  if (page.empty()) return book->currentPage();
  return book->findPageByName(vstring(page.c_str()));
}

// The page of a reference ending in an object name (after a backslash or a
// "::"), and that name upper-cased.
workfile* resolvePageReference(const std::string& argument, std::string* objectName) {
  // An empty argument means the active workbook's current page and leaves objectName as the caller
  // set it. For NAMES that is an empty name, which lists the whole page.
  if (argument.empty()) {
    workbook* book = activeBook();
    return book != nullptr ? book->currentPage() : nullptr;
  }
  // With no object name wanted, the whole argument is a workfile and page reference, so a lone "x"
  // names a workfile here and not an object.
  if (objectName == nullptr) return pageOfReference(argument);
  const size_t slash = argument.rfind('\\');
  const size_t colons = argument.rfind("::");
  std::string pagePart;
  bool pageNamed = false;
  // The separator that comes last splits off the object name. It also decides what a lone part
  // before it means: in "p\x" p is a page of the active workbook, but in "p::x" p is a workfile,
  // whose current page is used. "wf::p\x" and "wf::p::x" both give page p of wf.
  if (slash != std::string::npos && (colons == std::string::npos || slash > colons)) {
    *objectName = argument.substr(slash + 1);
    pagePart = argument.substr(0, slash);
    pageNamed = pagePart.find("::") == std::string::npos;
  } else if (colons != std::string::npos) {
    *objectName = argument.substr(colons + 2);
    pagePart = argument.substr(0, colons);
  } else {
    *objectName = argument;
  }
  for (char& c : *objectName) c = textchars::asciiUpper(c);
  // A bare object name, with neither separator, is looked up on the active workbook's current
  // page.
  if (pagePart.empty() && slash == std::string::npos && colons == std::string::npos) {
    workbook* book = activeBook();
    return book != nullptr ? book->currentPage() : nullptr;
  }
  if (pageNamed) {
    workbook* book = activeBook();
    return book != nullptr ? book->findPageByName(vstring(trimmed(pagePart).c_str())) : nullptr;
  }
  return pageOfReference(pagePart);
}

std::string dateText(DatePair date, bool undated) {
  // The buffer starts zeroed and its last byte is withheld from the formatter, so the text ends in
  // a NUL.
  char text[64] = {};
  (void)formatDateByPicture(date, undated ? "P" : kDatePicture, text, sizeof text - 1);
  return text;
}

// Copies the pointers, not the objects, so the result is good only while the page keeps its
// objects.
std::vector<object*> objectsOf(workfile& page) {
  std::vector<object*> out;
  const objectList& list = page.objects();
  for (int32_t i = 0; i < list.count(); ++i) out.push_back(list.at(i));
  return out;
}

// Writes the frequency, the first date and the last date, parted by blanks. Unlike answerText, a
// buffer too small gives a fixed -120 and not the length, and so does a frequency text that can't
// be made. A null page gives 1.
int pageFrequency(char* buffer, int capacity, workfile* page) {
  if (page == nullptr) return 1;
  const WFStructure& st = page->structure();
  char frequency[120] = {};
  int32_t written = 0;
  if (!st.calendar().frequencyText(frequency, sizeof frequency - 1, &written, false, false)) return -120;
  const bool undated = st.isUndated() || st.isNumberedUndated();
  const std::string text = std::string(frequency) + " " + dateText(st.obsDate(0, false), undated) + " " +
                           dateText(st.obsDate(std::max(page->obsCount() - 1, 0), false), undated);
  if (buffer == nullptr || static_cast<int>(text.size()) + 1 > capacity) return -120;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return 0;
}

// Builds one line of "[Key] value" fields, each field followed by a tab. Which fields appear
// depends on the object's class, and a field without a value is left out, so a reader should go by
// the key and not by position.
int objectAttributes(char* buffer, int capacity, workfile& page, nobject& o) {
  std::string text = "[Type] " + std::string(o.typeName().view()) + "\t";
  DatePair changed;
  if (dateFromCTime(o.stamp().seconds, changed)) text += "[Last_Update] " + dateText(changed, false) + "\t";
  const WFStructure& st = page.structure();
  const bool undated = st.isUndated() || st.isNumberedUndated();
  if (dynamic_cast<series*>(&o) != nullptr) {
    char frequency[120] = {};
    int32_t written = 0;
    (void)st.calendar().frequencyText(frequency, sizeof frequency - 1, &written, false, false);
    // The "U" marks the start and end of an undated page as positions rather than dates.
    const std::string prefix = undated ? "U" : "";
    text += "[FreqEx] " + std::string(frequency) + "\t";
    text += "[Start] " + prefix + dateText(st.obsDate(0, false), undated) + "\t";
    // On a dated page obsDate gets true here but false for [Start] and in pageFrequency, so this
    // end need not equal the last date that PAGEFREQ answers. The max keeps an empty page at index
    // 0 instead of -1.
    text += "[End] " + prefix + dateText(st.obsDate(std::max(page.obsCount() - 1, 0), !undated), undated) + "\t";
    text += "[Obs] " + std::to_string(page.obsCount()) + "\t";
  } else if (auto* m = dynamic_cast<nvMatrix*>(&o)) {
    // The type code is tested before the general shape: a symmetric matrix of 3 rows counts 3 * 4
    // / 2 = 6 elements and a scalar 1, while other matrices give "rows x columns".
    if (o.typeCode() == typecode::kSymmetricMatrix)
      text += "[Obs] " + std::to_string(m->rows() * (m->rows() + 1) / 2) + "\t";
    else if (o.typeCode() == typecode::kScalar)
      text += "[Obs] 1\t";
    else
      text += "[Obs] " + std::to_string(m->rows()) + " x " + std::to_string(m->columns()) + "\t";
  }
  if (auto* s = dynamic_cast<series*>(&o)) {
    // Stays null for a series of another kind, which then gets no dependency fields.
    const char* dependency = s->kind() == serieskind::kFormula        ? "formula"
                             : s->kind() == serieskind::kLink         ? "pagelink"
                             : s->kind() == serieskind::kDatabaseLink ? "dblink"
                                                                      : nullptr;
    if (dependency != nullptr) {
      text += "[DepType] " + std::string(dependency) + "\t";
      const std::string spec(o.headerSpecText().view());
      if (!spec.empty()) text += "[DepSpec] " + spec + "\t";
    }
  }
  if (const LabelRecord* labels = o.labelRecord()) {
    const std::string fields(labels->attributeText(true).view());
    if (!fields.empty()) text += fields + "\t";
  }
  return answerText(buffer, capacity, text);
}

// DATAATTR (attributesOnly) and DATA of an object.
int objectData(char* buffer, int capacity, nobject& o, bool attributesOnly) {
  // The defaults describe numeric data: 8-byte values in one column. The branches for text set
  // kind 4 and their own cell size. seriesAlpha is tried before series, so an alpha series can't
  // end in the numeric branch.
  int32_t kind = 2, size = 8, rows = 0, columns = 1;
  std::vector<char> bytes;
  if (auto* alpha = dynamic_cast<seriesAlpha*>(&o)) {
    kind = 4;
    // A negative width counts as 0, and then no cell is read.
    size = std::max(alpha->cellWidth(), 0);
    rows = alpha->obsCount();
    if (!attributesOnly)
      for (int32_t i = 0; i < rows && size > 0; ++i)
        bytes.insert(bytes.end(), alpha->cellAddress(i), alpha->cellAddress(i) + size);
  } else if (auto* text = dynamic_cast<StringObj*>(&o)) {
    // The characters without a NUL.
    kind = 4;
    // The whole string is one cell as wide as its length: "abc" is described as 4, 3, 1, 1.
    const std::string value(text->textValue().view());
    size = static_cast<int32_t>(value.size());
    rows = 1;
    if (!attributesOnly) bytes.assign(value.begin(), value.end());
  } else if (auto* strings = dynamic_cast<vecAlpha*>(&o)) {
    // Fixed-width cells, width x count bytes.
    kind = 4;
    size = std::max(strings->cellWidth(), 0);
    rows = strings->cellCount();
    if (!attributesOnly && size > 0 && strings->cellBytes() != nullptr)
      bytes.assign(strings->cellBytes(), strings->cellBytes() + static_cast<size_t>(size) * rows);
  } else if (auto* s = dynamic_cast<series*>(&o)) {
    rows = s->obsCount();
    if (!attributesOnly)
      for (int32_t i = 0; i < rows; ++i) {
        const double v = s->valueAt(i);
        const auto* p = reinterpret_cast<const char*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof v);
      }
  } else if (auto* m = dynamic_cast<BaseMatrix*>(&o)) {
    rows = m->rows();
    columns = m->columns();
    // A symmetric matrix still reports its full rows and columns, but its data is the shorter
    // packed form: 3 x 3 gives 6 values, 48 bytes, not 72. The count is taken in 64 bits so that
    // the product can't overflow.
    int64_t count = o.typeCode() == typecode::kSymmetricMatrix ? int64_t{rows} * (rows + 1) / 2
                                                                : int64_t{rows} * columns;
    if (o.typeCode() == typecode::kScalar) rows = columns = 1, count = 1;
    if (!attributesOnly && m->elements() != nullptr) {
      const auto* p = reinterpret_cast<const char*>(m->elements());
      bytes.assign(p, p + count * 8);
    }
  } else {
    // Tells an object that has no data form from one not found, which workfileQuery answers with
    // 1.
    return 2;
  }
  if (attributesOnly) {
    // The description is four 32-bit words, 16 bytes in all; a numeric series of 100 observations
    // gives 2, 8, 100, 1.
    if (buffer == nullptr || capacity < 16) return -16;
    const int32_t words[4] = {kind, size, rows, columns};
    std::memcpy(buffer, words, sizeof words);
    return 0;
  }
  // Raw bytes get no NUL, so the size needed is n itself: 100 numeric observations take 800 bytes,
  // and a capacity of 799 gives -800. With no data the result is 0 even without a buffer enough to
  // ask for more.
  const auto n = static_cast<int>(bytes.size());
  if (buffer == nullptr || n > capacity) return -n;
  if (n > 0) std::memcpy(buffer, bytes.data(), bytes.size());
  return 0;
}

// Results are 0 when answered, negative when the buffer is too small, 1 when the page or object
// isn't found and 2 when the object has no data form. A pattern that matches nothing is no
// failure: it answers an empty text with 0.
int workfileQuery(const std::string& word, const std::string& argument, char* buffer, int capacity) {
  if (word == "WORKBOOKS") {
    std::string text;
    if (argument.empty()) {
      if (workbook* book = activeBook()) text = quotedName(bookName(*book), false);
    } else {
      for (workbook* b : openWorkbooks())
        if (wildcardMatch(bookName(*b), argument, true))
          text += (text.empty() ? "" : " ") + quotedName(bookName(*b), false);
    }
    return answerText(buffer, capacity, text);
  }
  if (word == "PAGES") {
    // A pattern without "::" selects workfiles and lists all their pages; "::p*" has an empty
    // workfile part and lists the active workbook's pages that match p*.
    std::string wfPattern = argument, pagePattern;
    const size_t colons = argument.find("::");
    if (colons != std::string::npos) {
      wfPattern = argument.substr(0, colons);
      pagePattern = argument.substr(colons + 2);
    }
    wfPattern = trimmedUnquoted(wfPattern);
    std::vector<workbook*> books;
    if (wfPattern.empty()) {
      if (workbook* book = activeBook()) books.push_back(book);
    } else {
      for (workbook* b : openWorkbooks())
        if (wildcardMatch(bookName(*b), wfPattern, true)) books.push_back(b);
    }
    std::string text;
    for (workbook* b : books)
      for (int32_t i = 0; i < b->pageCount(); ++i) {
        const std::string page(b->pages().pageAt(i)->name());
        if (!pagePattern.empty() && !wildcardMatch(page, pagePattern, true)) continue;
        text += (text.empty() ? "" : " ") + quotedName(bookName(*b), false) + "::" + page;
      }
    return answerText(buffer, capacity, text);
  }
  if (word == "PAGESPEC") {
    workfile* page = resolvePageReference(argument, nullptr);
    if (page == nullptr || page->workbookOf() == nullptr) {
      (void)answerText(buffer, capacity, "");
      return 1;
    }
    // The only answer that also quotes a name for holding "::", which keeps such a name apart from
    // the separator before the page.
    return answerText(buffer, capacity,
                      quotedName(bookName(*page->workbookOf()), true) + "::" + std::string(page->name()));
  }
  if (word == "PAGEFREQ") return pageFrequency(buffer, capacity, resolvePageReference(argument, nullptr));
  if (word == "PAGEIDS") {
    workfile* page = resolvePageReference(argument, nullptr);
    if (page == nullptr) return 1;
    vstring cross, date;
    page->structure().idSeriesNames(cross, date);
    std::string text(cross.view());
    // The date series is wrapped to set it apart from the other ids: ids "firm" and "day" give
    // "firm @date(day)", and a date series alone gives "@date(day)".
    if (!date.isEmpty()) text += (text.empty() ? "" : " ") + std::string("@date(") + std::string(date.view()) + ")";
    return answerText(buffer, capacity, text);
  }
  // The words from here on take an object name, or for NAMES a pattern, after the page.
  std::string name;
  workfile* page = resolvePageReference(argument, &name);
  if (page == nullptr) return 1;
  if (word == "NAMES") {
    std::string text;
    for (object* o : objectsOf(*page)) {
      auto* n = dynamic_cast<nobject*>(o);
      if (n == nullptr) continue;
      const std::string objectName(n->name());
      // Objects without a name and those whose name begins with "&" are kept out of the list.
      if (objectName.empty() || objectName[0] == '&') continue;
      if (!name.empty() && !wildcardMatch(objectName, name, true)) continue;
      text += (text.empty() ? "" : " ") + objectName;
    }
    return answerText(buffer, capacity, text);
  }
  nobject* o = page->findObject(vstring(name.c_str()), 0, false);
  // A failed lookup is reported by the result 1, not by a pending error.
  if (threadErrorPending()) threadErrorClear();
  if (o == nullptr) return 1;
  if (word == "ATTR") return objectAttributes(buffer, capacity, *page, *o);
  if (word == "DATAATTR") return objectData(buffer, capacity, *o, true);
  if (word == "DATA") return objectData(buffer, capacity, *o, false);
  return 0;
}

// "Mon dd yyyy" as "YYYY-MM-DD".
std::string buildDate() {
  // Works from the day this file was compiled, so the answer is the same for the life of a build.
  // __DATE__ pads a day below 10 with a blank, which atoi skips: "Mar  5 yyyy" gives "yyyy-03-05".
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::string text(__DATE__);
  int month = 1;
  for (int i = 0; i < 12; ++i)
    if (text.compare(0, 3, kMonths[i]) == 0) month = i + 1;
  const int day = std::atoi(text.c_str() + 4);
  char out[16];
  std::snprintf(out, sizeof out, "%s-%02d-%02d", text.substr(7, 4).c_str(), month, day);
  return out;
}

int datasetStatus(const char* text) {
  if (text != nullptr && *text != 0) showStatusMessage(vstring(text));
  return 0;
}

int datasetWarning(const char* text) {
  if (text != nullptr && *text != 0) importNotice(text);
  return 0;
}

// The words answered here return 1 when answered and 0 when the buffer is missing or too small,
// with no size given. Words handed to workfileQuery keep its own results, where 0 is success and 1
// is not found, so a caller must read the result by the word it sent.
int answerHostQuery(char* buffer, int capacity, const char* query) {
  command tokens(query);
  const std::string word(tokens.nextToken().view());
  vstring argumentToken(tokens.nextToken());
  std::string argument = trimmedUnquoted(std::string(argumentToken.view()));
  if (word == "APPINFO") {
    const std::string text = "Tamrix7 " + buildDate() + " (pid=" + std::to_string(getpid()) + ")";
    if (buffer == nullptr || static_cast<int>(text.size()) + 1 > capacity) return 0;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 1;
  }
  if (word == "GETTEMPDIR") {
    const std::string& folder = globalSettings().tempFolder;
    if (buffer == nullptr || static_cast<int>(folder.size()) + 1 > capacity) return 0;
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return 1;
  }
  if (word == "DATESTYLE") {
    if (buffer == nullptr || capacity < 4) return 0;
    // Clears the whole buffer first, since only 4 bytes are written below; at a capacity of
    // exactly 4 they cover it all.
    if (capacity > 4) std::memset(buffer, 0, static_cast<size_t>(capacity));
    const int32_t style = globalSettings().dayFirstDates;
    std::memcpy(buffer, &style, sizeof style);
    return 1;
  }
  if (word == "GETDEFDISPLAYFORMAT") {
    if (buffer == nullptr || capacity < 16) return 0;
    std::memset(buffer, 0, static_cast<size_t>(capacity));
    const DisplayFormat& format = globalSettings().defaultDisplayFormat;
    // Copies at most 16 bytes; a shorter format leaves the rest zero from the memset above.
    std::memcpy(buffer, &format, std::min<size_t>(sizeof format, 16));
    return 1;
  }
  // Only words listed here reach workfileQuery, so a new workfile word must be added both here and
  // there.
  static constexpr const char* kWorkfileWords[] = {"WORKBOOKS", "PAGES", "PAGESPEC", "PAGEFREQ", "PAGEIDS",
                                                   "NAMES",     "ATTR",  "DATAATTR", "DATA"};
  for (const char* w : kWorkfileWords)
    if (word == w) return workfileQuery(word, argument, buffer, capacity);
  return 0;
}

}  // namespace

extern "C" int hostOptionCallback(char* buffer, int capacity, const char* query) {
  if (query == nullptr) return 0;
  // The callback reports by its result alone: an error the query raised (an
  // unclosed quote, a name not found) is dropped, and one pending before
  // stays as it was.
  const ThreadErrorScope kept;
  const int answered = answerHostQuery(buffer, capacity, query);
  // Must come while kept is still in scope: it drops the query's own error before the scope ends
  // and the earlier state returns.
  threadErrorClear();
  return answered;
}

// The handlers carry no context argument of their own, so they work from the active page and the
// global settings at the time of each call.
void installDatasetLibraryCallbacks() {
  (void)DsSetOptionCallback(hostOptionCallback);
  (void)DsSetStatusMessageHandler(datasetStatus);
  (void)DsSetWarningMessageHandler(datasetWarning);
}

void importNotice(const std::string& text) {
  showStatusMessage(vstring(text.c_str()));
  if (!ui::canAskUser()) (void)ui::messageBox("MSG_EXCLAMATION", text);
}

}  // namespace tamrix
