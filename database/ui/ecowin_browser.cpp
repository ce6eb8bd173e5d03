#include "database/ui/ecowin_browser.h"

#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "database/tx_database.h"
#include "database/ui/db_window.h"
#include "dbengine/api/tx_dbase.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/pane_factory.h"
#include "objects/view_object.h"
#include "platform/com/class_registry.h"
#include "platform/com/safe_array.h"
#include "platform/draw/canvas.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix::gui {
namespace {

using platform::ComResult;
using platform::ObjectPtr;
using platform::Unknown;
using platform::Variant;

constexpr int32_t kEcowinQueryViewType = 251;
constexpr size_t kFieldLimit = 4095;

// What the query window shows: nothing of its own but the database it
// serves; its pane owns it.
class EcowinQueryView final : public viewObject {
 public:
  explicit EcowinQueryView(txDatabase& database) : database_(&database) { setOwnedByPane(true); }
  int32_t typeCode() const override { return kEcowinQueryViewType; }
  txDatabase* database() const { return database_; }

 private:
  txDatabase* database_;
};

TSubWindow* makeEcowinPane(TBaseWindow& owner, viewObject& view) {
  auto* window = dynamic_cast<TEcoWinBase*>(&owner);
  auto* query = dynamic_cast<EcowinQueryView*>(&view);
  if (window == nullptr || query == nullptr || query->database() == nullptr) return new TSubWindow(&owner, &view);
  return new TEcoWinSub(window, *query->database(), &view);
}

// The sink on the browser's connection point; it frees itself at its last
// release.
class BrowserEventSink final : public EcowinBrowserEvents {
 public:
  explicit BrowserEventSink(TEcoWinSub* pane) : pane_(pane) {}
  void forgetPane() { pane_ = nullptr; }

  ComResult queryInterface(const platform::Guid& iid, void** object) override {
    if (iid == platform::kIidUnknown || iid == kIidEcowinBrowserEvents) {
      *object = static_cast<EcowinBrowserEvents*>(this);
      addRef();
      return platform::kComOk;
    }
    *object = nullptr;
    return platform::kComNoInterface;
  }
  uint32_t addRef() override { return ++references_; }
  uint32_t release() override {
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }
  ComResult firstEvent() override { return platform::kComOk; }
  ComResult pasteSelection() override {
    if (pane_ != nullptr) pane_->pasteSelection();
    return platform::kComOk;
  }
  ComResult closeBrowser() override {
    if (pane_ != nullptr) pane_->closeFromBrowser();
    return platform::kComOk;
  }

 private:
  ~BrowserEventSink() = default;
  std::atomic<uint32_t> references_{1};
  TEcoWinSub* pane_;
};

}  // namespace

std::string ecowinEntryName(std::string_view code) {
  std::string name(code);
  if (const size_t colon = name.find(':'); colon != std::string::npos) {
    const std::string prefix = name.substr(0, colon);
    const std::string rest = name.substr(colon + 1);
    name = asciiEqualsNoCase(prefix, "ew") ? rest : prefix + "\\" + rest;
  }
  return asciiUpperCopy(name);
}

std::string ecowinAttributeText(std::string_view fields) {
  std::string out;
  bool first = true;
  for (const char c : fields) {
    if (c != '\t') {
      out.push_back(c);
      continue;
    }
    out.push_back('\x01');
    out.push_back(first ? '\x04' : '\x0A');
    first = false;
  }
  return out;
}

std::vector<std::string> selectionTexts(const Variant& codes) {
  std::vector<std::string> texts;
  if ((codes.type & platform::kVtArray) == 0) {
    if (codes.type == platform::kVtBstr) texts.push_back(platform::bstrToText(codes.bstr));
    return texts;
  }
  platform::SafeArray* array = codes.array;
  void* data = nullptr;
  if (array == nullptr || platform::comFailed(platform::safeArrayLock(array, &data))) return texts;
  const uint64_t count = platform::safeArrayElementCount(array);
  for (uint64_t i = 0; i < count; ++i) {
    if (array->elementType == platform::kVtBstr) {
      texts.push_back(platform::bstrToText(static_cast<platform::Bstr*>(data)[i]));
    } else if (array->elementType == platform::kVtVariant) {
      const Variant& v = static_cast<const Variant*>(data)[i];
      texts.push_back(v.type == platform::kVtBstr ? platform::bstrToText(v.bstr) : std::string());
    }
  }
  (void)platform::safeArrayUnlock(array);
  return texts;
}

int32_t pasteEcowinCodes(txDatabase& database, const std::vector<std::string>& codes) {
  int32_t added = 0;
  for (const std::string& code : codes) {
    if (threadErrorPending() || pumpMessagesAndCheckBreak() != 0) break;
    const std::string name = ecowinEntryName(code);
    if (name.empty()) continue;
    const std::vector<dbEntry*> listed = database.entries();
    if (std::any_of(listed.begin(), listed.end(), [&](const dbEntry* e) { return asciiEqualsNoCase(e->name(), name); }))
      continue;
    std::string fields = database.objectFields(name, kEcowinPasteFields, "\t", false);
    if (threadErrorPending()) return added;
    if (fields.size() > kFieldLimit) fields.resize(kFieldLimit);
    fields = trimmedText(fields, BlankSet::kSpaceTabLine);
    if (database.addListedEntry(name, 44, ecowinAttributeText(fields))) ++added;
    else threadErrorClear();
  }
  database.contentsChanged();
  return added;
}

// The window.

TEcoWinBase::TEcoWinBase(txDatabase& database)
    : TBaseWindow(kEcowinQueryTitle, "", nullptr, 0), database_(&database) {}

TEcoWinBase::~TEcoWinBase() = default;

TEcoWinSub* TEcoWinBase::browserPane() const { return dynamic_cast<TEcoWinSub*>(pane()); }

// The pane.

TEcoWinSub::TEcoWinSub(TEcoWinBase* window, txDatabase& database, viewObject* view)
    : TSubWindow(window, view), window_(window), database_(&database) {
  startTexts_ = {kEcowinQueryTitle, kEcowinStartLine1, kEcowinStartLine2};
  if (!platform::comInitialised()) (void)platform::comInitialise();
  // The wrapper control, by its class; on this platform it exists only
  // where a server library registers it.
  if (platform::comFailed(platform::createInstance(kClsidEcowinWrapper, nullptr, platform::kIidUnknown,
                                                   control_.putVoid())))
    control_.reset();
  attachBrowser(databaseBrowserObject(database).get());
}

TEcoWinSub::~TEcoWinSub() { detachBrowser(); }

void TEcoWinSub::attachBrowser(Unknown* browser) {
  detachBrowser();
  if (browser == nullptr) return;
  browser_ = ObjectPtr<Unknown>::share(browser);
  // The control shows the browser.
  if (auto dispatch = control_.query<platform::Dispatch>(platform::kIidDispatch)) {
    Variant argument{};
    argument.type = platform::kVtUnknown;
    argument.object = browser;
    platform::DispatchArguments arguments{&argument, 1};
    (void)dispatch->invoke(kWrapperBrowserProperty, platform::Guid{}, 0, platform::kDispatchPropertyPut, arguments,
                           nullptr);
  }
  // The events: the sink on the browser's connection point.
  auto* sink = new BrowserEventSink(this);
  sink_ = sink;
  (void)events_.connect(browser_.get(), kIidEcowinBrowserEvents, sink_);
  // The two texts are read and let go; a browser without them skips this.
  if (auto texts = browser_.query<EcowinBrowserTexts>(kIidEcowinBrowserTexts)) {
    platform::Bstr first = nullptr;
    platform::Bstr second = nullptr;
    (void)texts->firstText(&first);
    (void)texts->secondText(&second);
    platform::bstrFree(first);
    platform::bstrFree(second);
  }
}

void TEcoWinSub::detachBrowser() {
  events_.disconnect();
  if (sink_ != nullptr) {
    static_cast<BrowserEventSink*>(static_cast<EcowinBrowserEvents*>(sink_))->forgetPane();
    sink_->release();
    sink_ = nullptr;
  }
  browser_.reset();
}

void TEcoWinSub::onDestroying() {
  detachBrowser();
  TSubWindow::onDestroying();
}

void TEcoWinSub::pasteSelection() {
  if (database_ == nullptr || !browser_) return;
  TDBWindow* list = findDatabaseWindow(*database_);
  if (list != nullptr) {
    (void)list->activate(false);
    if (list->listPane() != nullptr) list->listPane()->update();
  }
  auto selection = browser_.query<EcowinBrowserSelection>(kIidEcowinBrowserSelection);
  if (!selection) {
    threadErrorSetWithTexts(errorcode::kDatabase, vstring(),
                            vstring(" the EcoWin browser gives no selection"));
    showThreadError(list);
    return;
  }
  ui::pushBusyCursor();
  int16_t present = 0;
  if (!platform::comFailed(selection->hasSelection(&present)) && present != 0) {
    Variant codes{};
    if (!platform::comFailed(selection->selection(&codes)) && codes.type != platform::kVtEmpty)
      (void)pasteEcowinCodes(*database_, selectionTexts(codes));
    (void)platform::variantClear(codes);
  }
  if (threadErrorPending()) showThreadError(list);
  ui::popBusyCursor();
  if (list != nullptr) list->refreshFrame();
}

void TEcoWinSub::closeFromBrowser() {
  if (window_ == nullptr) return;
  // Later, once the browser's call has returned.
  QPointer<QWidget> alive(window_);
  TEcoWinBase* window = window_;
  QMetaObject::invokeMethod(
      window_,
      [alive, window] {
        if (alive && window->canClose()) window->closeWindow();
      },
      Qt::QueuedConnection);
}

void TEcoWinSub::paint(draw::Canvas& canvas, const Rect& /*update*/) {
  canvas.setTextColour(draw::Rgb{0, 0, 0});
  canvas.drawText(10, 15, startTexts_[0]);
  canvas.drawText(10, 50, startTexts_[1]);
  canvas.drawText(10, 70, startTexts_[2]);
}

// Opening.

TEcoWinBase* findEcowinBrowser(const txDatabase& database) {
  for (TBaseWindow* window : openWindows())
    if (auto* e = dynamic_cast<TEcoWinBase*>(window); e != nullptr && e->database() == &database) return e;
  return nullptr;
}

TEcoWinBase* openEcowinBrowser(txDatabase& database, bool clear) {
  static const bool registered = [] {
    (void)registerPaneMaker(kEcowinQueryViewType, &makeEcowinPane);
    return true;
  }();
  (void)registered;
  database.setExtraColumns(true);
  if (clear) database.clearListing();
  if (TEcoWinBase* open = findEcowinBrowser(database)) {
    if (open->subWindow() != nullptr) open->subWindow()->raise();
    return open;
  }
  ui::pushBusyCursor();
  database.setQueryHeader("EcoWin selected");
  TBaseWindow* opened =
      openObjectWindow(std::make_unique<TEcoWinBase>(database), new EcowinQueryView(database), true);
  ui::popBusyCursor();
  auto* window = dynamic_cast<TEcoWinBase*>(opened);
  if (window != nullptr && window->pane() != nullptr) window->pane()->repaint();
  return window;
}

ObjectPtr<Unknown> databaseBrowserObject(txDatabase& database) {
  ObjectPtr<Unknown> browser;
  const bool wasOpen = database.isOpen();
  if (!wasOpen && database.openDatabase(0) < 0) {
    threadErrorClear();
    return browser;
  }
  void* object = nullptr;
  if (get_custom_gui(database.handle(), &object, 0) != 0) {
    (void)database.translateEngineError();
    threadErrorClear();
    object = nullptr;
  }
  if (!wasOpen) (void)database.close();
  return ObjectPtr<Unknown>::adopt(static_cast<Unknown*>(object));
}

}  // namespace tamrix::gui
