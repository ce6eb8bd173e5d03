#pragma once
// A workfile as the user sees it: an ordered list of pages of which one is
// active. The workbook is a page itself and mirrors its active page (object
// lists, range, structure, built-in objects, sample), so that every command
// that works on the current page reaches the active page's content. Pages
// are named (1 to 24 letters, digits, "_" or "$", no reserved word) and are
// referred to as "workfile::page".

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "objects/object_list.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "workfile/active_page.h"
#include "workfile/links/link_index_cache.h"

namespace tamrix {

class DenseTable;
class workbook;

// Errors of pages.
inline constexpr int32_t kPageNameMissingError = 865;
inline constexpr int32_t kIllegalPageNameError = 867;
// Longest page name.
inline constexpr int32_t kMaxPageNameLength = 24;

// The pages of a workbook in their order (capacity 20, not sorted). The
// workbook owns them.
class workfileList : public objectList {
 public:
  workfileList() : objectList(20, false) {}
  workfile* pageAt(int32_t i) const { return static_cast<workfile*>(at(i)); }
  // The first page with a sample range whose name equals the name without
  // case (128 characters at most); null when none, error 866 with the name
  // when asked to report.
  workfile* findPageByName(const vstring& name, bool report) const;
};

// An object of a page that links to a series of another page, named by its
// page; renaming that page renames the link's source.
class PageLinkSource {
 public:
  virtual ~PageLinkSource() = default;
  virtual const vstring& sourcePageName() const = 0;
  virtual void setSourcePageName(const vstring& name) = 0;
};

// Runs the command processor's dialog of a command word ("PAGERENAME") for
// the workbook. Start-up installs the command processor's; without one the
// request is an internal error.
using CommandDialogRunner = std::function<void(const char* word, workbook& book)>;
void installCommandDialogRunner(CommandDialogRunner runner);

// View codes of a workbook.
namespace workbookview {
inline constexpr int32_t kDefault = 0;
inline constexpr int32_t kLinkManager = 10;
inline constexpr int32_t kStatistics = 15;
inline constexpr int32_t kFilter = 17;
inline constexpr int32_t kPaste = 27;
}  // namespace workbookview

// The workfile as the user sees it: an ordered list of pages, one active.
class workbook : public workfile {
 public:
  // A workbook with the page as its first (null: none). It is listed among
  // the open workfiles while it lives.
  explicit workbook(workfile* firstPage = nullptr);
  // Clears the mirror and destroys every page.
  ~workbook() override;

  // The workbook's name text (its file name), its name in lists.
  const vstring& bookName() const { return bookName_; }
  // The window's title follows the name and the file.
  void setBookName(const vstring& name) {
    bookName_ = name;
    setListWindowRefresh(true);
  }
  vstring& nameTempString() const override;

  // Mirrored operations: set on the active page and in the mirror.
  void setOverrideList(objectList* list) override;
  void setFrontList(objectList* list) override;
  void setPlaceholderList(objectList* list) override;
  void setThisObject(nobject* object) override;
  nobject* thisObject() const override;
  void setDefaultEquation(nobject* equation) override;
  int32_t pageCount() const override { return pages_.count(); }
  workfile* pageOf() override { return active_; }
  // A null page clears the active page and the mirror; another becomes
  // active (a running program is told), and the window's list refreshes.
  void activatePage(workfile* page) override;
  // The page becomes active and the mirror takes its fields.
  void switchToPage(workfile* page) override;

  workfileList& pages() { return pages_; }
  workfile* currentPage() const { return active_; }
  // Index of the active page; 0 when not found.
  int32_t activePageIndex() const;

  // Names the page uniquely, takes it into the list and activates it.
  void addPage(workfile* page);
  // Takes the page at the index out of the list (not destroyed); null for
  // an index outside the list or when its windows refuse to close.
  workfile* removePageAt(int32_t index);
  // Moves the page at `from` to index `to` (the others keep their order)
  // and makes it active; false for an index out of range.
  bool movePage(int32_t from, int32_t to);
  // Deletes the named page (empty: the active one, error 865 inside
  // programs or without a window; 866 for an unknown name), asking first
  // when confirm is set outside programs. Deleting the only page closes
  // the workfile, which destroys this workbook when it is registered open.
  bool deletePage(const vstring& name, bool confirm);
  // Renames a page (empty old name: the active one); the links of other
  // pages follow. Errors 865, 866, 867 and 8.
  bool renamePage(const vstring& oldName, const vstring& newName);
  workfile* findPageByName(const vstring& name) const { return pages_.findPageByName(name, false); }
  // The page when it belongs to this workbook and was created at the
  // time (0 and no storage also match); else null.
  workfile* confirmPage(workfile* page, int32_t creationTime) const;
  void nextPage();
  void previousPage();
  // "Untitled" for an empty name; the first 24 characters, or the first 23
  // and a counter when another page has that name.
  void setUniquePageName(workfile* page, const vstring& name);
  // Every link of another page whose source page is the old name (without
  // case) takes the new one.
  void renameLinkSources(const vstring& oldName, const vstring& newName);

  // The page a reference names: "page", "workfile::page" or "workfile"
  // (its active page). With ownOnly, another workfile gives null.
  workfile* resolvePageSpec(const vstring& text, bool ownOnly);

  // Workfile files (page_records.cpp). Saves every page as a section of one
  // file; a workbook without pages writes nothing.
  void saveToFile(const vstring& path) override;
  // Reads every page section of the file into new pages. Formula and linked
  // series are refreshed; those that could not be are named by error 1788.
  // Answers the stored active page index (files after version 800612) and
  // makes that page active; -1 when none was stored or after an error.
  int32_t loadFromFile(const vstring& path, bool withOptions, bool addToRecent);
  // Replaces the workbook's labels by the label text the file's current
  // section names (files of version 800510 on; older ones carry none).
  void restoreLabelFromFile(workIOFile& file);

  // Opening and saving by file type (files/workfile_files.cpp). Loads the
  // file into this workbook: the earlier product's forms (types 3 and 5) as a
  // new page, workfile files (4 and 15) page by page; any other type is
  // error 47. False with the error pending on failure.
  bool loadByFileType(const vstring& path, int32_t type, std::span<const vstring> options);
  // Reads an earlier-product file into a new page and adds it; error 500 for
  // another type. The previous current page is restored after an error other
  // than 456.
  bool loadLegacyWorkfile(const vstring& path, int32_t type);
  // The save entry of the workfile window and the save command: proposes a
  // name from the source text or the window's path, then saveAsWithDialog.
  // Nonzero on success.
  int32_t saveWithDialog(std::span<const vstring> options, std::span<const vstring> extraOptions);
  // After the whole workfile was saved as a workfile file: it belongs to
  // that file now, which gives its window's path, its path, its name (the
  // file's base name) and its unchanged state.
  void takeSavedFile(const vstring& path);
  // The file name the workfile's window shows (empty: none yet).
  const vstring& windowPath() const { return windowPath_; }
  void setWindowPath(const vstring& path) {
    windowPath_ = path;
    setListWindowRefresh(true);
  }
  // Set when the workfile was read from the earlier product's forms, so that
  // a save proposes the workfile format.
  bool convertedFromLegacy() const { return convertedFromLegacy_; }
  void setConvertedFromLegacy(bool converted) { convertedFromLegacy_ = converted; }
  // The text the workfile was made from (a database or file name list).
  const vstring& sourceText() const { return sourceText_; }
  void setSourceText(const vstring& text) { sourceText_ = text; }

  // Every page that needs it is brought up to date; the active page stays.
  void updatePages();
  // The "Workfile Statistics" table; the caller owns it.
  std::unique_ptr<DenseTable> statisticsTable();
  // Views: the statistics table, the default view and command dialogs.
  viewObject* runView(int32_t code, int32_t flags) override;
  // Opens the workbook's window through the installed opener; 1 when it
  // has one afterwards.
  int32_t createWindow() override;

  LinkIndexCache& linkIndexes() { return linkIndexes_; }
  void dropLinkIndexesOfPage(const workfile* page) { linkIndexes_.dropIndexesOfPage(page); }
  void dropLinkIndexesOfSeries(const nobject* series) { linkIndexes_.dropIndexesOfSeries(series); }

 private:
  friend class workfile;
  // The page an empty name means: the active one, which needs a window and
  // no running program (865).
  workfile* namedOrActivePage(const vstring& name);

  workfileList pages_;
  workfile* active_ = nullptr;
  LinkIndexCache linkIndexes_{this};
  vstring bookName_;
  vstring windowPath_;
  vstring sourceText_;
  bool convertedFromLegacy_ = false;
};

// Illegal: empty, 25 characters or longer, a reserved word, or another
// character than letters, digits, "_" and "$". With report, error 867 names
// the text without blanks (or "An empty string").
bool isIllegalPageName(const vstring& text, bool report);
// Splits a page reference into workfile and page; 1 when a page part was
// found.
int32_t splitPageSpec(const vstring& text, vstring& workfileName, vstring& pageName);
// workfile + "::" + page + "\\", or the workfile alone; a temporary.
vstring& makePageSpec(const vstring& workfileName, const vstring& pageName);

// The open workfiles, in the order they were opened.
std::span<workbook* const> openWorkbooks();
// Registers the workbook among the open workfiles, which own it, and makes
// it the current page.
workbook* openWorkbook(std::unique_ptr<workbook> book);
// What opens a workbook's window (workbook::createWindow): the windowed
// program installs it; without one no window opens.
using WorkbookWindowOpener = std::function<void(workbook& book)>;
WorkbookWindowOpener installWorkbookWindowOpener(WorkbookWindowOpener opener);
// Closes the workfile: its window closes, and a registered workbook is
// destroyed (the current page moves to another open workfile, or none).
void closeWorkbook(workbook* book);

}  // namespace tamrix
