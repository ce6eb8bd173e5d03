#include "database/ui/database_browser.h"

#include <array>
#include <cstdio>
#include <utility>

#include "database/db_io_specification.h"
#include "database/tx_database.h"
#include "database/ui/db_window.h"
#include "dbengine/api/tx_dbase.h"
#include "platform/com/bstr.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix::gui {
namespace {

using platform::ComError;
using platform::ComResult;
using platform::ObjectPtr;
using platform::Unknown;
using platform::Variant;

// The extension's dialog hands back its field list in a buffer of this size.
constexpr int kFieldListCapacity = 200;

// An answer for an interface: kComNoInterface is "not there", any other
// failure is raised.
bool answered(ComResult result) {
  if (result == platform::kComNoInterface) return false;
  if (platform::comFailed(result)) throw ComError(result);
  return true;
}

}  // namespace

// The handler.

CDatabaseBrowserEventHandler* CDatabaseBrowserEventHandler::create(DatabaseBrowser* owner) {
  auto* handler = new CDatabaseBrowserEventHandler(owner);
  handler->addRef();
  return handler;
}

ComResult CDatabaseBrowserEventHandler::queryInterface(const platform::Guid& iid, void** object) {
  if (object == nullptr) return platform::kComNullPointer;
  if (iid == platform::kIidUnknown || iid == kIidDatabaseBrowserEvents) {
    *object = static_cast<IDatabaseBrowserEvents*>(this);
    addRef();
    return platform::kComOk;
  }
  *object = nullptr;
  return platform::kComNoInterface;
}

uint32_t CDatabaseBrowserEventHandler::release() {
  const uint32_t left = --references_;
  if (left == 0) delete this;
  return left;
}

bool CDatabaseBrowserEventHandler::advise(Unknown* browser) {
  if (browser == nullptr) return false;
  // Only the container's answer is raised; a browser without the point,
  // or one refusing the sink, simply sends no events.
  ObjectPtr<Unknown> container;
  if (!answered(browser->queryInterface(platform::kIidConnectionPointContainer, container.putVoid()))) return false;
  return connection_.connect(browser, kIidDatabaseBrowserEvents, this) == platform::kComOk;
}

void CDatabaseBrowserEventHandler::unadvise() { connection_.disconnect(); }

ComResult CDatabaseBrowserEventHandler::BrowserEvent(MessageId id, const Variant& commandArgs, Variant* result) {
  // The record may end within the event (Exit) and let go of this handler
  // and of the browser: both stay until the call returns.
  addRef();
  const ObjectPtr<Unknown> caller = ObjectPtr<Unknown>::share(connection_.source());
  const std::string text = commandArgs.type == platform::kVtBstr ? platform::bstrToText(commandArgs.bstr) : std::string();
  const bool handled = owner_ != nullptr && owner_->dispatchEvent(id, text);
  // An out value: whatever it held is not ours to clear.
  if (result != nullptr) *result = platform::variantOfText(handled ? kBrowserEventHandled : kBrowserEventFailed);
  release();
  return platform::kComOk;
}

// The record.

DatabaseBrowser::DatabaseBrowser(TDBWindow& window, txDatabase& database, Unknown* browser, std::string searchText)
    : database_(&database),
      browser_(ObjectPtr<Unknown>::share(browser)),
      events_(CDatabaseBrowserEventHandler::create(this)),
      searchText_(std::move(searchText)),
      window_(&window) {}

std::unique_ptr<DatabaseBrowser> DatabaseBrowser::open(TDBWindow& window, txDatabase& database, Unknown* browser,
                                                       std::string searchText) {
  std::unique_ptr<DatabaseBrowser> record(new DatabaseBrowser(window, database, browser, std::move(searchText)));
  // A browser that cannot report back still works.
  (void)record->events_->advise(browser);
  if (browser != nullptr) {
    ObjectPtr<Unknown> control;
    record->visual_ = answered(browser->queryInterface(kIidOleObject, control.putVoid()));
  }
  return record;
}

DatabaseBrowser::~DatabaseBrowser() {
  if (events_ != nullptr) {
    events_->unadvise();
    events_->forgetOwner();
    events_->release();
    events_ = nullptr;
  }
  browser_.reset();
}

void DatabaseBrowser::show() {
  // Never in a window of ours: the browser brings itself up.
  (void)send(MessageId::Activate, std::string_view());
}

bool DatabaseBrowser::send(MessageId id, std::string_view text) {
  if (!browser_) return false;
  ObjectPtr<IDatabaseBrowser> face;
  if (!answered(browser_->queryInterface(kIidDatabaseBrowser, face.putVoid())) || !face) return false;
  Variant argument{};
  argument.type = platform::kVtBstr;
  argument.bstr = text.empty() ? nullptr : platform::bstrFromText(text);
  Variant answer{};
  const ComResult called = face->TamrixEvent(id, argument, &answer);
  (void)platform::variantClear(argument);
  (void)platform::variantClear(answer);
  if (platform::comFailed(called)) throw ComError(called);
  return true;
}

bool DatabaseBrowser::dispatchEvent(MessageId id, std::string_view /*text*/) {
  switch (id) {
    case MessageId::Exit:
      // The window frees this record.
      window_->closeBrowserRecord();
      return true;
    case MessageId::AddSelected: {
      // The field list the dialog returned, not what the event carries.
      TDBWindow* window = window_;
      database_->runCustomSearch(searchText_, false);
      if (threadErrorPending()) showThreadError(window);
      window->refreshFrame();
      window->refreshActiveWindow(true);
      return true;
    }
    default: return false;
  }
}

// The custom query.

void runCustomQuery(TDBWindow& window, bool clearFirst) {
  txDatabase* database = window.database();
  if (database == nullptr) return;
  try {
    if (DatabaseBrowser* open = window.browserRecord()) {
      open->show();
      return;
    }
    database->setExtraColumns(true);
    // Open for the dialog when the database keeps no handle, closed after.
    struct OpenScope {
      txDatabase* database;
      bool opened = false;
      ~OpenScope() {
        if (opened) (void)database->close();
      }
    } scope{database};
    if (!database->isOpen()) {
      if (database->openDatabase(0) < 0) return;
      scope.opened = true;
    }
    std::array<char, kFieldListCapacity> fields{};
    int changed = 0;
    void* handed = nullptr;
    const int failed =
        run_custom_gui_ex(database->handle(), &changed, "", fields.data(), kFieldListCapacity, &handed);
    ObjectPtr<Unknown> browser = ObjectPtr<Unknown>::adopt(static_cast<Unknown*>(handed));
    fields.back() = '\0';
    if (failed != 0) {
      (void)database->translateEngineError();
    } else if (changed != 0) {
      // Cancelled.
    } else if (browser) {
      window.setBrowserRecord(DatabaseBrowser::open(window, *database, browser.get(), fields.data()));
      if (clearFirst) database->clearListing();
      window.browserRecord()->show();
    } else {
      database->runCustomSearch(fields.data(), clearFirst);
    }
  } catch (const ComError& failure) {
    char text[64];
    (void)std::snprintf(text, sizeof text, " the database browser failed (0x%08X)",
                        static_cast<uint32_t>(failure.code()));
    threadErrorSetWithTexts(errorcode::kDatabase, vstring(), vstring(text));
  }
}

}  // namespace tamrix::gui
