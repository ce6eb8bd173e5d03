#pragma once
// Foreign data into workfiles: a foreign dataset's table read into a new
// undated page, a workfile file's page or a database, then placed by the
// import engine into a new workfile, a new page or an existing page.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tamrix {

class Dataset_r;
class series;
class vstring;
class workbook;
class workfile;
struct TransferSpec;

// The import of the load commands: `text` is the source (the file or
// connection name first, then the table part and the clauses) and the
// options the command's, as typed. Failures leave the thread's error set;
// 999 is a cancel, which callers clear without a message.
void transferForeignDataset(const vstring& text, std::span<const vstring> options, workbook* destWorkbook,
                            workfile* destPage);

// Settles the transfer's table: the only data table of a dataset of one; of
// several, when none was named and a user can answer, the table dialog's
// choice; else the table part as given. The wizard step ("Next", 12324), or
// -1 with an error pending (999 after the dialog's Cancel).
int32_t chooseImportTable(Dataset_r& dataset, bool interactive = false);

// The table that the transfer names read into a new workfile of one undated
// page (which becomes current); the series made, in column order. Null
// with an error pending (1733, a truncated text, leaves the page made). The
// workfile is the import's source and opens no window: the engine opens one
// when it becomes the new workfile.
workbook* readTableIntoNewPage(Dataset_r& dataset, bool interactive, std::vector<series*>& seriesList);

// The import wizard as the load commands reach it, installed by the
// wizard's side when a window can show it: one session per command keeps
// the wizard's state across the passes that a Back of the import engine
// starts.
class ImportWizardSession {
 public:
  virtual ~ImportWizardSession() = default;
  // Whether the wizard divides this source's table.
  virtual bool applies(const TransferSpec& spec) const = 0;
  // Runs it and names the table it describes; false with an error pending
  // (999 after Cancel).
  virtual bool chooseTable(Dataset_r& dataset, bool intoExistingPage) = 0;
  // The pages of the wizard's last run (0 before one).
  virtual int32_t pageCount() const { return 0; }
  // Whether its captions counted a step after its pages (the import dialog).
  virtual bool countedNextStep() const { return false; }
  // Whether its last run ended with Finish rather than with Next on its
  // last page: the import dialog then shows only when the import cannot be
  // set up without it.
  virtual bool finished() const { return false; }
  // The place its pages leave on the screen, which the import dialog after
  // them takes over and leaves for a Back; null when it keeps none.
  virtual std::array<int32_t, 2>* dialogPlace() { return nullptr; }
};
using ImportWizardSessionFactory = std::function<std::unique_ptr<ImportWizardSession>()>;
// An empty factory: no wizard.
void installImportWizardSessions(ImportWizardSessionFactory factory);

// Installs the import and export services behind the file commands.
void installForeignTransferServices();

}  // namespace tamrix
