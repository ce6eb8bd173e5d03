/*
 * Supplies two registration dialogs, each made of a constant template and a dialog class that
 * share one name. installComponentDialogs registers both halves, after which a request of that
 * name can be turned into a dialog. On initialising, the dialogs replace template texts with those
 * of the request, and the component dialog also swaps its plain list for a two-column table.
 */
#include "app/ui/component_dialogs.h"

#include <QHeaderView>
#include <QListWidget>
#include <QTreeWidget>
#include <memory>
#include <span>
#include <string>

#include "app/shell/component_registration.h"
#include "app/shell/database_extensions.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/qt/qt_text.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// The list box serves as a placeholder: RegComponentsDialog takes its position and size for the
// table and then hides it.
constexpr ControlTemplate kRegComponentsControls[] = {
    {regcomponents::kIntroText,
     ControlKind::Static,
     "Some Tamrix components require registration/installation.",
     {7, 7, 300, 10}},
    {regcomponents::kComponentList, ControlKind::ListBox, "", {7, 20, 300, 90}},
    {regcomponents::kStopDailyCheck,
     ControlKind::CheckBox,
     "&Stop daily check of component registration",
     {7, 116, 220, 10}},
    {regcomponents::kQuestionText, ControlKind::Static, "Register components?", {7, 132, 300, 10}},
    {1, ControlKind::DefaultButton, "&Yes", {196, 148, 50, 14}},
    {2, ControlKind::Button, "&No", {254, 148, 50, 14}},
};
constexpr DialogTemplate kRegComponentsTemplate{
    "REG_COMPONENTS", "Register Components", {314, 170}, "MS Shell Dlg", 8, kRegComponentsControls};

// The button ids are the answer codes themselves, so onCommand can pass an id straight on as the
// dialog's result.
constexpr ControlTemplate kNewTdxControls[] = {
    {newtdx::kQuestionText, ControlKind::Static, "", {7, 7, 250, 40}},
    {ui::kAnswerYes, ControlKind::DefaultButton, "&Yes", {40, 54, 60, 14}},
    {ui::kAnswerYesToAll, ControlKind::Button, "Yes to &All", {106, 54, 60, 14}},
    {ui::kAnswerNo, ControlKind::Button, "&No", {172, 54, 60, 14}},
};
constexpr DialogTemplate kNewTdxTemplate{"NEW_TDX", "New Database Extension", {264, 76}, "MS Shell Dlg", 8,
                                         kNewTdxControls};

constexpr int32_t kRegComponentsTexts[] = {regcomponents::kIntroText, regcomponents::kQuestionText};
constexpr int32_t kNewTdxTexts[] = {newtdx::kQuestionText};

// A dialog whose static texts the engine writes: they show the request's
// texts of their ids.
class StaticTextsDialog : public gui::RequestDialog {
 public:
  // The span does not own its ids, so the array must outlive the dialog; the two arrays above are
  // constants of static duration.
  StaticTextsDialog(const ui::DialogRequest& request, QWidget* owner, std::span<const int32_t> texts)
      : RequestDialog(request, owner), texts_(texts) {}

 protected:
  void onInitialise() override {
    RequestDialog::onInitialise();
    for (const int32_t id : texts_) {
      const std::string text = record().text(id);
      // An empty request text keeps the template's own words, such as "Register components?".
      if (!text.empty()) setItemText(id, text);
    }
  }

 private:
  std::span<const int32_t> texts_;
};

// The component list is a list of two columns, "Name" and "Registered",
// one row a line of the request's list ("name<TAB>status").
class RegComponentsDialog final : public StaticTextsDialog {
 public:
  RegComponentsDialog(const ui::DialogRequest& request, QWidget* owner)
      : StaticTextsDialog(request, owner, kRegComponentsTexts) {}

 protected:
  void onInitialise() override {
    StaticTextsDialog::onInitialise();
    auto* lines = qobject_cast<QListWidget*>(item(regcomponents::kComponentList));
    // Without a list control of the expected kind the dialog stays as the template made it.
    if (lines == nullptr) return;
    // The parent widget owns the table and deletes it, so no pointer is kept.
    auto* table = new QTreeWidget(lines->parentWidget());
    table->setObjectName("componentTable");
    table->setGeometry(lines->geometry());
    table->setRootIsDecorated(false);
    table->setColumnCount(2);
    table->setHeaderLabels({"Name", "Registered"});
    table->setColumnWidth(0, 190);
    table->setColumnWidth(1, 170);
    table->header()->setStretchLastSection(true);
    const QString text = ui::qt::toQString(record().text(regcomponents::kComponentList));
    // Empty lines are skipped, so a line break at the end of the text adds no blank row.
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
      // The first tab divides the line: "Engine<TAB>Yes" gives "Engine" and "Yes", while a line
      // without a tab becomes a name with an empty status. Each part is cut to 255 characters.
      const qsizetype tab = line.indexOf('\t');
      // Constructing the item with the table as its parent also appends it, so the rows keep the
      // order of the lines.
      auto* row = new QTreeWidgetItem(table);
      row->setText(0, (tab < 0 ? line : line.left(tab)).left(255));
      row->setText(1, tab < 0 ? QString() : line.mid(tab + 1).left(255));
    }
    lines->hide();
    table->show();
  }
};

// Its three buttons end it with their own answers.
class NewTdxDialog final : public StaticTextsDialog {
 public:
  NewTdxDialog(const ui::DialogRequest& request, QWidget* owner) : StaticTextsDialog(request, owner, kNewTdxTexts) {}

 protected:
  void onCommand(int32_t id) override {
    if (id == ui::kAnswerYes || id == ui::kAnswerYesToAll || id == ui::kAnswerNo) {
      endWithValues(id);
      return;
    }
    // Any other command keeps the standard handling of the base class.
    StaticTextsDialog::onCommand(id);
  }
};

}  // namespace

void installComponentDialogs() {
  // The initialiser of a function's static runs once, so repeated calls register nothing twice.
  static const bool installed = [] {
    gui::registerDialogTemplate(kRegComponentsTemplate);
    gui::registerDialogTemplate(kNewTdxTemplate);
    // The maker's name must equal the name in the template, since the two are registered
    // separately.
    gui::registerRequestDialog("REG_COMPONENTS", [](const ui::DialogRequest& request, QWidget* owner) {
      return std::make_unique<RegComponentsDialog>(request, owner);
    });
    gui::registerRequestDialog("NEW_TDX", [](const ui::DialogRequest& request, QWidget* owner) {
      return std::make_unique<NewTdxDialog>(request, owner);
    });
    return true;
  }();
  (void)installed;
}

}  // namespace tamrix
