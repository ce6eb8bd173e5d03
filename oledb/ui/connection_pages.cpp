/*
 * Builds two provider property pages and moves their values between a property bag, the page's
 * fields and the widget's controls. Loading goes bag to fields to controls; saving goes controls
 * to fields to bag. The shared base class handles the widget, page site and dirty flag, while each
 * derived page supplies the control mapping and the bag names. Because the fields outlive the
 * widget, values captured when a sheet is accepted can still be saved after the sheet is gone.
 * editConnectionPages runs that whole cycle for both pages at once.
 */
#include "oledb/ui/connection_pages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <charconv>

#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/file_chooser.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/template_controls.h"
#include "gui/layout/dialog_units.h"
#include "platform/ui/qt/qt_text.h"

namespace tamrix::oledb {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using platform::kComOk;
using platform::Unknown;

constexpr const char* kConnectionTemplate = "326";
constexpr const char* kAdvancedTemplate = "331";

// Control ids need to be unique only within one template, since lookups go through a given page.
// For example, 207 is the object-type list here and the time-out edit in the advanced template.
const ControlTemplate kConnectionControls[] = {
    {kPathLabel, ControlKind::Static, "Path:", {27, 31, 21, 8}},
    {kPathEdit, ControlKind::Edit, "", {55, 29, 151, 14}},
    {kBrowseButton, ControlKind::Button, "...", {211, 30, 12, 12}},
    {kIncludeIdSeriesCheck, ControlKind::CheckBox, "Include ID Series", {56, 45, 106, 10}},
    {kObjectTypesLabel, ControlKind::Static, "Object Types:", {3, 68, 45, 9}},
    {kObjectTypesList, ControlKind::ComboBox, "", {55, 66, 151, 49}},
};
const gui::DialogTemplate kConnectionPage{
    kConnectionTemplate, "Connection", {234, 133}, "MS Sans Serif", 8, kConnectionControls};

const ControlTemplate kAdvancedControls[] = {
    {kMaxObjectsLabel, ControlKind::Static, "Max Objects:", {44, 22, 56, 8}},
    {kMaxObjectsEdit, ControlKind::Edit, "", {102, 20, 67, 14}},
    {kMaxRowsLabel, ControlKind::Static, "Max Row Limit:", {51, 38, 49, 8}},
    {kMaxRowsEdit, ControlKind::Edit, "", {102, 36, 67, 14}},
    {kTimeoutLabel, ControlKind::Static, "Timeout:", {51, 55, 49, 8}},
    {kTimeoutEdit, ControlKind::Edit, "", {102, 52, 67, 14}},
};
const gui::DialogTemplate kAdvancedPage{kAdvancedTemplate, "Advanced", {230, 105}, "MS Sans Serif", 8,
                                        kAdvancedControls};

// Objects at file scope are constructed in the order they are defined, so the registrations have
// to stay below the templates they refer to. getPageInfo later looks a template up by name and
// fails when it finds none.
const gui::DialogTemplateRegistration kConnectionRegistered{kConnectionPage};
const gui::DialogTemplateRegistration kAdvancedRegistered{kAdvancedPage};

// The object-type list: shown text and stored value by position.
struct ObjectTypeEntry {
  const char* shown;
  const char* stored;
};
// The position ties the combo box to the stored value: watch adds the items in this order, and
// toControls and fromControls use the combo index as the array index. Choosing "Vector/Matrix"
// gives index 2 and so stores "vector". Entry 0 is also what is shown for a stored value that
// matches no entry.
constexpr ObjectTypeEntry kObjectTypes[] = {{"All", "all"}, {"Series/Alpha", "series"}, {"Vector/Matrix", "vector"}};

QLineEdit* editOf(gui::PropertyPage& page, int32_t id) { return qobject_cast<QLineEdit*>(page.item(id)); }

void rightAlign(gui::PropertyPage& page, std::initializer_list<int32_t> ids) {
  for (const int32_t id : ids) {
    if (auto* label = qobject_cast<QLabel*>(page.item(id))) label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
}

// Reads a value from the bag as the type given; a name the bag lacks keeps
// the page's value, any other failure is the bag's.
ComResult readValue(PropertyBag& bag, const char* name, uint16_t type, Variant& value) {
  value = Variant{};
  value.type = type;
  const ComResult read = bag.read(name, value);
  if (read == platform::kComInvalidArgument) {
    value = Variant{};
    return kComOk;
  }
  return read;
}

// The text of an edit as a signed number; text that is no number reads as 0.
int32_t signedNumberOf(const QLineEdit* edit) {
  if (edit == nullptr) return 0;
  const std::string text = edit->text().trimmed().toStdString();
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace

// The page's widget: the template's controls, with the sheet's OK and Apply
// taking the controls' values into the page before the sheet goes.
class PageWidget final : public gui::PropertyPage {
 public:
  PageWidget(ProviderPage& owner, const char* templateName) : gui::PropertyPage(templateName), owner_(owner) {
    // Closing must not destroy the widget, because its lifetime belongs to the host or to the
    // provider page that deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
  }
  void onApply() override { owner_.captureControls(); }

 protected:
  void onCommand(int32_t id) override;

 private:
  ProviderPage& owner_;
};

// Both pages use this widget class, but only the connection template has a control with the browse
// id, so the advanced page ignores its commands here. A cancelled file dialog leaves the choice
// empty and changes nothing.
void PageWidget::onCommand(int32_t id) {
  if (id != kBrowseButton) return;
  ui::FileDialogRequest request;
  request.open = true;
  gui::FileChoice choice;
  (void)gui::runModalDialog(std::make_unique<gui::FileChooser>(this, kProviderFileFilter, request, &choice));
  if (choice.chosen.empty()) return;
  if (QLineEdit* edit = editOf(*this, kPathEdit)) edit->setText(ui::qt::toQString(choice.chosen.front()));
  // Setting the same path again emits no textChanged, so the page is marked dirty explicitly. When
  // the text did change, this second call has no effect.
  owner_.setDirty(true);
}

ProviderPage::ProviderPage(Unknown* outer, const Guid& clsid, const char* templateName, const char* title)
    : Aggregatable(outer), clsid_(clsid), templateName_(templateName), title_(title) {}

ProviderPage::~ProviderPage() {
  // A widget the page made for its own parent goes with it; one in a sheet
  // belongs to the sheet.
  if (widget_ && widget_->sheet() == nullptr) delete widget_.data();
}

// The casts matter because the page has several base classes at different addresses, and a void
// pointer must hold the address of the very base that was asked for. Null means that the page has
// no such interface of its own.
void* ProviderPage::findInterface(const Guid& iid) {
  if (iid == kIidPropertyPage) return static_cast<PropertyPage*>(this);
  if (iid == kIidPersistPropertyBag) return static_cast<PersistPropertyBag*>(this);
  return nullptr;
}

template <typename P>
ComResult ProviderPage::make(Unknown* outer, const Guid& iid, void** object) {
  if (object == nullptr) return platform::kComNullPointer;
  *object = nullptr;
  // An outer object asks for the inner unknown and nothing else.
  if (outer != nullptr && iid != platform::kIidUnknown) return platform::kComNoAggregation;
  return (new P(outer))->handOut(iid, object);
}

// A null site drops the current one. A second site is refused until the first has been cleared
// that way, so a host that swaps sites has to pass null in between.
ComResult ProviderPage::setPageSite(PropertyPageSite* site) {
  if (site == nullptr) {
    site_.reset();
    return kComOk;
  }
  if (site_) return platform::kComUnexpected;
  site_ = platform::ObjectPtr<PropertyPageSite>::share(site);
  return kComOk;
}

// The order matters. fillControls does nothing until widget_ is set, and watch must add the combo
// box items before toControls can select one. The signals are already connected during the fill,
// which is why fillControls raises filling_.
std::unique_ptr<gui::PropertyPage> ProviderPage::makeWidget() {
  auto page = std::make_unique<PageWidget>(*this, templateName_);
  widget_ = page.get();
  watch(*page);
  fillControls();
  return page;
}

// setText and setChecked emit the same signals as a user's edit. While filling_ is set, setDirty
// ignores requests to become dirty, so showing loaded values does not count as a change.
void ProviderPage::fillControls() {
  if (!widget_) return;
  filling_ = true;
  toControls(*widget_);
  filling_ = false;
}

ComResult ProviderPage::activate(void* parent, const PageRect* rect, bool) {
  if (rect == nullptr) return platform::kComNullPointer;
  std::unique_ptr<gui::PropertyPage> page = makeWidget();
  page->setParent(static_cast<QWidget*>(parent));
  page->setGeometry(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  // Once the widget has a parent, Qt's parent ownership takes over from the unique_ptr, hence the
  // release. setParent also hides a widget, so it must be shown explicitly.
  page.release()->show();
  return kComOk;
}

ComResult ProviderPage::deactivate() {
  // Only a widget outside a sheet is deleted here; for one in a sheet the page merely forgets its
  // pointer.
  if (widget_ && widget_->sheet() == nullptr) delete widget_.data();
  widget_ = nullptr;
  return kComOk;
}

// The template sizes are in dialog units, which depend on the font, so the template's own font is
// measured before converting to pixels. No widget is needed, so a host can ask for the size before
// activate.
ComResult ProviderPage::getPageInfo(PageInfo* info) {
  if (info == nullptr) return platform::kComNullPointer;
  const gui::DialogTemplate* found = gui::findDialogTemplate(templateName_);
  if (found == nullptr) return platform::kComUnexpected;
  const gui::DialogBaseUnits units = gui::measureBaseUnits(gui::templateFont(*found));
  info->title = title_;
  info->docString = "Your Help String";
  info->helpFile = "Help File Name";
  info->width = gui::horizontalPixels(found->size.width, units);
  info->height = gui::verticalPixels(found->size.height, units);
  info->helpContext = 0;
  return kComOk;
}

// The objects are not used; only a null array with a nonzero count is rejected.
ComResult ProviderPage::setObjects(uint32_t count, Unknown** objects) {
  if (count != 0 && objects == nullptr) return platform::kComNullPointer;
  return kComOk;
}

ComResult ProviderPage::show(bool visible) {
  if (!widget_) return platform::kComUnexpected;
  widget_->setVisible(visible);
  return kComOk;
}

ComResult ProviderPage::move(const PageRect* rect) {
  if (rect == nullptr) return platform::kComNullPointer;
  if (!widget_) return platform::kComUnexpected;
  widget_->setGeometry(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  return kComOk;
}

// Here kComOk means dirty and kComAlready means clean, so a caller must compare the code and not
// just test for success.
ComResult ProviderPage::isPageDirty() { return dirty_ ? kComOk : platform::kComAlready; }

// Values leave a page only through save.
ComResult ProviderPage::apply() {
  setDirty(false);
  return kComOk;
}

ComResult ProviderPage::getClassId(Guid& clsid) {
  clsid = clsid_;
  return kComOk;
}

// The fields keep their present values, which on a new page are the defaults. Marking the page
// dirty makes a later save read the controls if a widget exists.
ComResult ProviderPage::initNew() {
  setDirty(true);
  return kComOk;
}

// Clearing the flag works even during a fill; only setting it is suppressed. The site hears about
// real changes only, so typing ten characters into a clean page sends one notification.
void ProviderPage::setDirty(bool dirty) {
  if (filling_ && dirty) return;
  if (dirty_ == dirty) return;
  dirty_ = dirty;
  if (site_) (void)site_->onStatusChange(dirty ? kPageStatusDirty : kPageStatusClean);
}

// The fields are already current when the page is clean, and there is nothing to read once the
// widget is gone. In the second case the fields keep what an earlier capture stored, such as the
// one from onApply.
void ProviderPage::captureControls() {
  if (dirty_ && widget_) fromControls(*widget_);
}

CMyConnTab::CMyConnTab(Unknown* outer) : ProviderPage(outer, kClsidMyConnTab, kConnectionTemplate, "Connection") {}

ComResult CMyConnTab::create(platform::Unknown* outer, const Guid& iid, void** object) {
  return make<CMyConnTab>(outer, iid, object);
}

void CMyConnTab::watch(gui::PropertyPage& page) {
  auto* combo = qobject_cast<QComboBox*>(page.item(kObjectTypesList));
  if (combo != nullptr && combo->count() == 0) {
    for (const ObjectTypeEntry& e : kObjectTypes) combo->addItem(e.shown);
  }
  const auto dirty = [this] { setDirty(true); };
  if (QLineEdit* edit = editOf(page, kPathEdit)) {
    edit->setMaxLength(static_cast<int>(kMaxPagePath));
    // The widget is the connection's context object, so the connection ends when the widget is
    // destroyed.
    QObject::connect(edit, &QLineEdit::textChanged, &page, dirty);
  }
  if (auto* check = qobject_cast<QAbstractButton*>(page.item(kIncludeIdSeriesCheck))) {
    QObject::connect(check, &QAbstractButton::toggled, &page, dirty);
  }
  // activated fires only when the user picks an item, so setCurrentIndex in toControls does not
  // raise it.
  if (combo != nullptr) QObject::connect(combo, &QComboBox::activated, &page, dirty);
  rightAlign(page, {kPathLabel, kObjectTypesLabel});
}

void CMyConnTab::toControls(gui::PropertyPage& page) {
  if (QLineEdit* edit = editOf(page, kPathEdit)) edit->setText(ui::qt::toQString(path_));
  if (auto* check = qobject_cast<QAbstractButton*>(page.item(kIncludeIdSeriesCheck))) {
    check->setChecked(includeIdSeries_ == platform::kVariantTrue);
  }
  if (auto* combo = qobject_cast<QComboBox*>(page.item(kObjectTypesList))) {
    // An exact comparison: "Series" is none of the stored values.
    int index = 0;
    for (int i = 0; i < static_cast<int>(std::size(kObjectTypes)); ++i) {
      if (objectTypes_ == kObjectTypes[i].stored) index = i;
    }
    combo->setCurrentIndex(index);
  }
}

void CMyConnTab::fromControls(gui::PropertyPage& page) {
  if (QLineEdit* edit = editOf(page, kPathEdit)) {
    path_ = ui::qt::fromQString(edit->text());
    if (path_.size() > kMaxPagePath) path_.resize(kMaxPagePath);
  }
  if (auto* check = qobject_cast<QAbstractButton*>(page.item(kIncludeIdSeriesCheck))) {
    includeIdSeries_ = check->isChecked() ? platform::kVariantTrue : platform::kVariantFalse;
  }
  if (auto* combo = qobject_cast<QComboBox*>(page.item(kObjectTypesList))) {
    const int index = combo->currentIndex();
    if (index >= 0 && index < static_cast<int>(std::size(kObjectTypes))) objectTypes_ = kObjectTypes[index].stored;
  }
}

// All three values are read before any field changes, so a failed read leaves the page as it was.
// The string variants are cleared on both the failing and the successful path.
ComResult CMyConnTab::load(PropertyBag* bag) {
  if (bag == nullptr) return platform::kComNullPointer;
  Variant path;
  Variant include;
  Variant types;
  ComResult read = readValue(*bag, "Path", platform::kVtBstr, path);
  if (read == kComOk) read = readValue(*bag, "Include ID Series", platform::kVtBool, include);
  if (read == kComOk) read = readValue(*bag, "Object Types", platform::kVtBstr, types);
  if (platform::comFailed(read)) {
    for (Variant* v : {&path, &include, &types}) (void)platform::variantClear(*v);
    return read;
  }
  if (path.type == platform::kVtBstr) path_ = platform::bstrToText(path.bstr);
  if (include.type == platform::kVtBool) includeIdSeries_ = include.boolean;
  if (types.type == platform::kVtBstr) objectTypes_ = platform::bstrToText(types.bstr);
  for (Variant* v : {&path, &include, &types}) (void)platform::variantClear(*v);
  fillControls();
  // The page may have been dirty before the load, and the fill only avoids setting the flag, so it
  // is cleared here.
  setDirty(false);
  return kComOk;
}

ComResult CMyConnTab::save(PropertyBag* bag, bool clearDirty, bool) {
  if (bag == nullptr) return platform::kComNullPointer;
  captureControls();
  Variant path = platform::variantOfText(path_);
  // A null string is an allocation failure only when there was text to copy; an empty path may go
  // on.
  if (path.bstr == nullptr && !path_.empty()) return platform::kComOutOfMemory;
  const Variant include = platform::variantOfBool(includeIdSeries_ == platform::kVariantTrue);
  Variant types = platform::variantOfText(objectTypes_);
  ComResult result = bag->write("Path", path);
  if (result == kComOk) result = bag->write("Include ID Series", include);
  if (result == kComOk) result = bag->write("Object Types", types);
  (void)platform::variantClear(path);
  (void)platform::variantClear(types);
  // After a failed write the page stays dirty, so the next save reads the controls again.
  if (result == kComOk && clearDirty) setDirty(false);
  return result;
}

CMyAdvTab::CMyAdvTab(Unknown* outer) : ProviderPage(outer, kClsidMyAdvTab, kAdvancedTemplate, "Advanced") {}

ComResult CMyAdvTab::create(platform::Unknown* outer, const Guid& iid, void** object) {
  return make<CMyAdvTab>(outer, iid, object);
}

void CMyAdvTab::watch(gui::PropertyPage& page) {
  const auto dirty = [this] { setDirty(true); };
  for (const int32_t id : {kMaxObjectsEdit, kMaxRowsEdit, kTimeoutEdit}) {
    QLineEdit* edit = editOf(page, id);
    if (edit == nullptr) continue;
    // The pattern restricts what the user types, and it accepts an empty edit, which reads back as
    // 0. Text set by toControls bypasses the validator. The edit is the validator's parent and
    // deletes it.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
    QObject::connect(edit, &QLineEdit::textChanged, &page, dirty);
  }
  rightAlign(page, {kMaxObjectsLabel, kMaxRowsLabel, kTimeoutLabel});
}

void CMyAdvTab::toControls(gui::PropertyPage& page) {
  // Values are shown as signed numbers so that fromControls can read them back through
  // signedNumberOf. A stored 4294967295 appears as "-1", parses as -1 and converts back to
  // 4294967295.
  const auto put = [&page](int32_t id, uint32_t value) {
    if (QLineEdit* edit = editOf(page, id)) edit->setText(QString::number(static_cast<int32_t>(value)));
  };
  put(kMaxObjectsEdit, maxObjects_);
  put(kMaxRowsEdit, maxRows_);
  put(kTimeoutEdit, timeout_);
}

void CMyAdvTab::fromControls(gui::PropertyPage& page) {
  maxObjects_ = static_cast<uint32_t>(signedNumberOf(editOf(page, kMaxObjectsEdit)));
  maxRows_ = static_cast<uint32_t>(signedNumberOf(editOf(page, kMaxRowsEdit)));
  timeout_ = static_cast<uint32_t>(signedNumberOf(editOf(page, kTimeoutEdit)));
}

// The fields are assigned only after all three reads succeed, so a failure on "Timeout" does not
// leave a new object limit beside an old time-out. Names the bag lacks keep their field's value.
ComResult CMyAdvTab::load(PropertyBag* bag) {
  if (bag == nullptr) return platform::kComNullPointer;
  Variant values[3];
  const char* names[] = {"Max Objects", "Max Rows", "Timeout"};
  uint32_t* fields[] = {&maxObjects_, &maxRows_, &timeout_};
  for (int i = 0; i < 3; ++i) {
    const ComResult read = readValue(*bag, names[i], platform::kVtUi4, values[i]);
    if (platform::comFailed(read)) return read;
  }
  for (int i = 0; i < 3; ++i) {
    if (values[i].type == platform::kVtUi4) *fields[i] = values[i].u4;
  }
  fillControls();
  setDirty(false);
  return kComOk;
}

ComResult CMyAdvTab::save(PropertyBag* bag, bool clearDirty, bool) {
  if (bag == nullptr) return platform::kComNullPointer;
  captureControls();
  const char* names[] = {"Max Objects", "Max Rows", "Timeout"};
  const uint32_t values[] = {maxObjects_, maxRows_, timeout_};
  for (int i = 0; i < 3; ++i) {
    Variant v;
    v.type = platform::kVtUi4;
    v.u4 = values[i];
    const ComResult written = bag->write(names[i], v);
    // The first failed write ends the save with the dirty flag unchanged; values written before it
    // stay in the bag.
    if (written != kComOk) return written;
  }
  if (clearDirty) setDirty(false);
  return kComOk;
}

// Both pages are loaded before the sheet is built, so makeWidget fills the controls from the bag's
// values. The object pointers keep the pages alive while the sheet's widgets refer to them.
ComResult editConnectionPages(PropertyBag* bag) {
  if (bag == nullptr) return platform::kComNullPointer;
  platform::ObjectPtr<PersistPropertyBag> connection;
  platform::ObjectPtr<PersistPropertyBag> advanced;
  ComResult made = CMyConnTab::create(nullptr, kIidPersistPropertyBag, connection.putVoid());
  if (made == kComOk) made = CMyAdvTab::create(nullptr, kIidPersistPropertyBag, advanced.putVoid());
  if (made != kComOk) return made;
  for (PersistPropertyBag* page : {connection.get(), advanced.get()}) {
    const ComResult loaded = page->load(bag);
    if (loaded != kComOk) return loaded;
  }
  auto sheet = std::make_unique<gui::TabSheet>("Tamrix OLE DB Provider", nullptr);
  // The downcast is valid because the pointer came from CMyConnTab::create; makeWidget is not part
  // of the bag interface.
  sheet->addPage(static_cast<CMyConnTab*>(connection.get())->makeWidget());
  sheet->addPage(static_cast<CMyAdvTab*>(advanced.get())->makeWidget());
  // On any result other than 1 the function returns before the save loop, so the bag is not
  // written.
  if (gui::runModalDialog(std::move(sheet)) != 1) return platform::kComAlready;
  for (PersistPropertyBag* page : {connection.get(), advanced.get()}) {
    // The sheet has been handed to the modal run, so this relies on onApply having captured the
    // controls; save then writes the fields and clears the flag.
    const ComResult saved = page->save(bag, true, false);
    if (saved != kComOk) return saved;
  }
  return kComOk;
}

}  // namespace tamrix::oledb
