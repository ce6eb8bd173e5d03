#pragma once
// The provider's two property pages, "Connection" (the path, whether the
// identifier series is included, which object types are offered) and
// "Advanced" (the object and row limits and the time-out). A host hands a
// page its values in a property bag (load), shows it, and takes the edited
// values back the same way (save); the pages never touch the data source.
// The values travel under the data source's property names ("Path",
// "Include ID Series", "Object Types", "Max Objects", "Max Rows",
// "Timeout"). A page is dirty from the user's first edit until it is loaded
// or saved with the clear flag; only a dirty page reads its controls.

#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>

#include "gui/dialogs/property_sheet.h"
#include "oledb/provider_interfaces.h"
#include "platform/com/aggregation.h"

namespace tamrix::oledb {

// Control ids of the connection page (template "326").
inline constexpr int32_t kPathEdit = 201;
inline constexpr int32_t kBrowseButton = 202;
inline constexpr int32_t kPathLabel = 203;
inline constexpr int32_t kObjectTypesLabel = 204;
inline constexpr int32_t kIncludeIdSeriesCheck = 206;
inline constexpr int32_t kObjectTypesList = 207;
// Of the advanced page (template "331").
inline constexpr int32_t kMaxObjectsLabel = 208;
inline constexpr int32_t kMaxObjectsEdit = 209;
inline constexpr int32_t kMaxRowsLabel = 204;
inline constexpr int32_t kMaxRowsEdit = 205;
inline constexpr int32_t kTimeoutLabel = 206;
inline constexpr int32_t kTimeoutEdit = 207;

// The filter of the "..." button's file dialog.
inline constexpr const char* kProviderFileFilter = "Tamrix Files (*.tdb;*.wf1)|*.tdb;*.wf1|All Files (*.*)|*.*|";
// The longest path a page saves.
inline constexpr size_t kMaxPagePath = 259;

// What the two pages share: their object-layer identity, page site, dirty
// flag and widget. The widget lives in its host (a parent given to activate,
// or a sheet), so the page holds it weakly.
// A page may be aggregated (its outer object then answers for it).
class ProviderPage : public PropertyPage, public PersistPropertyBag, public platform::Aggregatable {
 public:
  ComResult queryInterface(const Guid& iid, void** object) override {
    return controllingQueryInterface(iid, object);
  }
  uint32_t addRef() override { return controllingAddRef(); }
  uint32_t release() override { return controllingRelease(); }

  ComResult setPageSite(PropertyPageSite* site) override;
  ComResult activate(void* parent, const PageRect* rect, bool modal) override;
  ComResult deactivate() override;
  ComResult getPageInfo(PageInfo* info) override;
  ComResult setObjects(uint32_t count, Unknown** objects) override;
  ComResult show(bool visible) override;
  ComResult move(const PageRect* rect) override;
  ComResult isPageDirty() override;
  ComResult apply() override;

  ComResult getClassId(Guid& clsid) override;
  ComResult initNew() override;

  // The page's widget, made with the page's values in its controls; the
  // caller's host owns it.
  std::unique_ptr<gui::PropertyPage> makeWidget();
  gui::PropertyPage* widget() const { return widget_.data(); }
  bool isDirty() const { return dirty_; }
  // Sets the flag and tells the page site when it changes.
  void setDirty(bool dirty);
  // Takes the controls' values while the page is dirty (before its host
  // destroys the widget).
  void captureControls();

 protected:
  ProviderPage(platform::Unknown* outer, const Guid& clsid, const char* templateName, const char* title);
  ~ProviderPage() override;
  void* findInterface(const Guid& iid) override;
  // Makes a page of type P for `create`.
  template <typename P>
  static ComResult make(platform::Unknown* outer, const Guid& iid, void** object);

  virtual void toControls(gui::PropertyPage& page) = 0;
  virtual void fromControls(gui::PropertyPage& page) = 0;
  // Wires the controls whose change makes the page dirty.
  virtual void watch(gui::PropertyPage& page) = 0;
  // Fills the controls without the fill counting as an edit.
  void fillControls();

 private:
  Guid clsid_;
  const char* templateName_;
  std::string title_;
  platform::ObjectPtr<PropertyPageSite> site_;
  QPointer<gui::PropertyPage> widget_;
  bool dirty_ = false;
  bool filling_ = false;

  friend class PageWidget;
};

class CMyConnTab final : public ProviderPage {
 public:
  static ComResult create(platform::Unknown* outer, const Guid& iid, void** object);

  ComResult load(PropertyBag* bag) override;
  ComResult save(PropertyBag* bag, bool clearDirty, bool saveAll) override;

  const std::string& path() const { return path_; }
  int16_t includeIdSeries() const { return includeIdSeries_; }
  const std::string& objectTypes() const { return objectTypes_; }

 private:
  friend class ProviderPage;
  explicit CMyConnTab(platform::Unknown* outer);
  void toControls(gui::PropertyPage& page) override;
  void fromControls(gui::PropertyPage& page) override;
  void watch(gui::PropertyPage& page) override;

  std::string path_;
  int16_t includeIdSeries_ = platform::kVariantTrue;
  std::string objectTypes_ = "all";
};

class CMyAdvTab final : public ProviderPage {
 public:
  static ComResult create(platform::Unknown* outer, const Guid& iid, void** object);

  ComResult load(PropertyBag* bag) override;
  ComResult save(PropertyBag* bag, bool clearDirty, bool saveAll) override;

  uint32_t maxObjects() const { return maxObjects_; }
  uint32_t maxRows() const { return maxRows_; }
  uint32_t timeout() const { return timeout_; }

 private:
  friend class ProviderPage;
  explicit CMyAdvTab(platform::Unknown* outer);
  void toControls(gui::PropertyPage& page) override;
  void fromControls(gui::PropertyPage& page) override;
  void watch(gui::PropertyPage& page) override;

  uint32_t maxObjects_ = 4000;
  uint32_t maxRows_ = 1000000;
  uint32_t timeout_ = 10000;
};

// Shows both pages on one sheet over the bag's values; when the user
// accepts, writes the edited values back: kComOk when accepted, kComAlready
// when cancelled.
ComResult editConnectionPages(PropertyBag* bag);

}  // namespace tamrix::oledb
