#pragma once
// The live browser that a database extension's own selection dialog may
// hand back instead of a finished selection: the database window keeps one
// record of it, a sink on the browser's connection point takes its events,
// and the host talks to it through its one method. Picking series in the
// browser and pressing its add button runs the database's search with the
// field list the dialog returned; the browser's exit, or closing the
// database window, ends the record and lets the browser go.
//
// A browser is never embedded in a window of ours: the control of another
// program cannot be hosted here, so every request to show the browser sends
// it Activate and the browser shows itself.
//
// The two interfaces and the messages are the extension contract's, the
// declarations the engine and extensions are built from (the engine's type
// library TamrixTdx): only their layout is used here, nothing of the
// engine's library.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dbengine/server/extension_interface.h"
#include "platform/com/connection_point.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

namespace tamrix {
class txDatabase;
}

namespace tamrix::gui {

class TDBWindow;

// What an object answers for when it can be shown as a control.
inline constexpr platform::Guid kIidOleObject = platform::guidOf("{00000112-0000-0000-C000-000000000046}");

// The answers to an event: handled, or not.
inline constexpr const char* kBrowserEventHandled = "ok!";
inline constexpr const char* kBrowserEventFailed = "failed";

class DatabaseBrowser;

// The sink advised to the browser's connection point of
// IDatabaseBrowserEvents; it hands the events to its record. It frees
// itself at its last release.
class CDatabaseBrowserEventHandler final : public IDatabaseBrowserEvents {
 public:
  // A new handler with one reference.
  static CDatabaseBrowserEventHandler* create(DatabaseBrowser* owner);
  // False when the browser calls no IDatabaseBrowserEvents (or refuses the
  // advise); a failure other than kComNoInterface of its container is
  // raised as a platform::ComError.
  bool advise(platform::Unknown* browser);
  void unadvise();
  void forgetOwner() { owner_ = nullptr; }
  bool advised() const { return connection_.connected(); }

  platform::ComResult queryInterface(const platform::Guid& iid, void** object) override;
  uint32_t addRef() override { return ++references_; }
  uint32_t release() override;
  // Answers "ok!" when the record handled the event, else "failed".
  platform::ComResult BrowserEvent(MessageId id, const platform::Variant& commandArgs,
                                   platform::Variant* result) override;

 private:
  explicit CDatabaseBrowserEventHandler(DatabaseBrowser* owner) : owner_(owner) {}
  ~CDatabaseBrowserEventHandler() = default;

  // GUI thread only: the events come on it.
  uint32_t references_ = 0;
  // The browser, its point and the cookie.
  platform::EventConnection connection_;
  DatabaseBrowser* owner_;
};

// The browser record of a database window.
class DatabaseBrowser {
 public:
  // The record of the browser (its reference added) for the database's
  // window, advised to its events. COM failures other than
  // kComNoInterface raise a platform::ComError; nothing is kept then.
  static std::unique_ptr<DatabaseBrowser> open(TDBWindow& window, txDatabase& database, platform::Unknown* browser,
                                               std::string searchText);
  ~DatabaseBrowser();
  DatabaseBrowser(const DatabaseBrowser&) = delete;
  DatabaseBrowser& operator=(const DatabaseBrowser&) = delete;

  // Brings the browser up: it is sent Activate.
  void show();
  // The message to the browser, with the text as its argument (none for an
  // empty text); false when the browser has no IDatabaseBrowser. A failing
  // call raises a platform::ComError.
  bool send(MessageId id, std::string_view text);
  // The browser's event: Exit ends the record (it is freed: nothing of it
  // may be used after), AddSelected runs the database's search with the
  // dialog's field list; others are ignored. True when handled.
  bool dispatchEvent(MessageId id, std::string_view text);

  txDatabase* database() const { return database_; }
  platform::Unknown* browser() const { return browser_.get(); }
  bool visual() const { return visual_; }
  bool advised() const { return events_ != nullptr && events_->advised(); }
  const std::string& searchText() const { return searchText_; }

 private:
  DatabaseBrowser(TDBWindow& window, txDatabase& database, platform::Unknown* browser, std::string searchText);

  txDatabase* database_;
  platform::ObjectPtr<platform::Unknown> browser_;
  CDatabaseBrowserEventHandler* events_ = nullptr;
  // The browser could be shown as a control (it answers for IOleObject);
  // here it never is.
  bool visual_ = false;
  std::string searchText_;
  TDBWindow* window_;
};

// The custom query of a database whose format has its own selection dialog
// (view 30 selects anew, 31 adds): the browser of the window brought up
// when it has one, else the extension's dialog runs. Its field list becomes
// the database's search, or the browser it hands back becomes the window's
// record. Failures are left pending.
void runCustomQuery(TDBWindow& window, bool clearFirst);

}  // namespace tamrix::gui
