#pragma once
// The "EcoWin Query" window of an EcoWin database: it hosts the vendor's
// series browser in a wrapper control made by class id through the object
// layer, listens to the browser's events through a sink on its connection
// point, and pastes the series the user picked into the database window's
// list with their frequency, start and description. Without the wrapper
// control the pane shows its start texts; without a browser no events come.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gui/windows/base_window.h"
#include "gui/windows/sub_window.h"
#include "platform/com/bstr.h"
#include "platform/com/connection_point.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

namespace tamrix {
class txDatabase;
}

namespace tamrix::gui {

inline constexpr platform::Guid kClsidEcowinWrapper = platform::guidOf("{CAA32D14-CF48-11D3-8302-0004ACD9060E}");
inline constexpr platform::Guid kIidEcowinBrowserEvents =
    platform::guidOf("{FD02DE45-EB14-11D1-B422-00600872FE2F}");
inline constexpr platform::Guid kIidEcowinBrowserTexts = platform::guidOf("{9F5F0DD6-2263-11D2-B449-00600872FE2F}");
inline constexpr platform::Guid kIidEcowinBrowserSelection =
    platform::guidOf("{36CBACC4-F0FE-4294-9549-5B36B9DB051A}");
// The wrapper control's property that takes the browser object.
inline constexpr int32_t kWrapperBrowserProperty = 0x60020000;
inline constexpr int32_t kWrapperControlId = 10000;
inline constexpr const char* kEcowinQueryTitle = "EcoWin Query";
inline constexpr const char* kEcowinStartLine1 = "Initializing EcoWin browser control";
inline constexpr const char* kEcowinStartLine2 = "This may take some time, please be patient.";
// The fields read for each pasted series.
inline constexpr const char* kEcowinPasteFields = " Freq, Start, Description,";

// The browser's outgoing events, in slot order.
class EcowinBrowserEvents : public platform::Unknown {
 public:
  virtual platform::ComResult firstEvent() = 0;
  virtual platform::ComResult pasteSelection() = 0;
  virtual platform::ComResult closeBrowser() = 0;

 protected:
  ~EcowinBrowserEvents() = default;
};

// The browser's selection (slots 4 and 5).
class EcowinBrowserSelection : public platform::Unknown {
 public:
  virtual platform::ComResult slot3() = 0;
  virtual platform::ComResult hasSelection(int16_t* present) = 0;
  virtual platform::ComResult selection(platform::Variant* codes) = 0;

 protected:
  ~EcowinBrowserSelection() = default;
};

// The browser's two text properties (slots 11 and 12 of a dual interface).
class EcowinBrowserTexts : public platform::Dispatch {
 public:
  virtual platform::ComResult slot7() = 0;
  virtual platform::ComResult slot8() = 0;
  virtual platform::ComResult slot9() = 0;
  virtual platform::ComResult slot10() = 0;
  virtual platform::ComResult firstText(platform::Bstr* text) = 0;
  virtual platform::ComResult secondText(platform::Bstr* text) = 0;

 protected:
  ~EcowinBrowserTexts() = default;
};

// The entry name of a picked code: "ew:ABC" gives ABC, "ab:cd" AB\CD, a
// code without a colon itself; upper case.
std::string ecowinEntryName(std::string_view code);
// The fields text as an entry's attribute text: the first tab becomes the
// width marker of 4 columns, every later tab that of 10.
std::string ecowinAttributeText(std::string_view fields);
// The texts of a selection variant: an array in storage order, or a single
// text as one.
std::vector<std::string> selectionTexts(const platform::Variant& codes);
// Adds the picked codes to the database's list: codes already listed are
// skipped; the first field read that fails ends the paste with its error
// pending. The number added.
int32_t pasteEcowinCodes(txDatabase& database, const std::vector<std::string>& codes);

class TEcoWinSub;

// The "EcoWin Query" window of an EcoWin database.
class TEcoWinBase : public TBaseWindow {
 public:
  explicit TEcoWinBase(txDatabase& database);
  ~TEcoWinBase() override;
  txDatabase* database() const { return database_; }
  TEcoWinSub* browserPane() const;
  void forgetDatabase() { database_ = nullptr; }
  const char* classTag() const override { return "xEcoWin"; }
  bool needsSaving() const override { return false; }
  bool isUntitled() const override { return false; }

 private:
  txDatabase* database_;
};

// The pane of the "EcoWin Query" window that hosts the vendor's series browser.
class TEcoWinSub : public TSubWindow {
 public:
  TEcoWinSub(TEcoWinBase* window, txDatabase& database, viewObject* view);
  ~TEcoWinSub() override;

  // Hosts the browser: the control takes it, the sink connects to its
  // events and its two texts are read. A null browser leaves the control
  // empty.
  void attachBrowser(platform::Unknown* browser);
  // Disconnects the sink and lets the browser go.
  void detachBrowser();
  // The browser's second event.
  void pasteSelection();
  // The browser's third event: the window closes (later, as a posted close).
  void closeFromBrowser();

  platform::Unknown* control() const { return control_.get(); }
  platform::Unknown* browser() const { return browser_.get(); }
  bool connected() const { return events_.connected(); }
  const std::vector<std::string>& startTexts() const { return startTexts_; }

 protected:
  void paint(draw::Canvas& canvas, const Rect& update) override;
  void onDestroying() override;

 private:
  TEcoWinBase* window_;
  txDatabase* database_;
  platform::ObjectPtr<platform::Unknown> control_;
  platform::ObjectPtr<platform::Unknown> browser_;
  platform::EventConnection events_;
  platform::Unknown* sink_ = nullptr;
  std::vector<std::string> startTexts_;
};

// Opens the database's browser window (with clear, the list emptied
// first), or brings the open one up.
TEcoWinBase* openEcowinBrowser(txDatabase& database, bool clear);
TEcoWinBase* findEcowinBrowser(const txDatabase& database);
// The browser object the database's driver hands out; empty when none.
platform::ObjectPtr<platform::Unknown> databaseBrowserObject(txDatabase& database);

}  // namespace tamrix::gui
