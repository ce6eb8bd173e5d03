/*
 * Registers four dialog templates whose input controls all start hidden, and a factory that
 * answers each with a UserDialog. The dialog takes a form from the request, has a layout computed
 * for its items, fills in their words and prompts, and shows just the controls the layout placed.
 * Values then move between those controls and the record item by item, keyed by the item's control
 * id. Rows and layout must be in place before values are loaded, since loading selects rows and
 * finds an edit through the layout.
 */
#include "gui/dialogs/user_dialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>
#include <memory>
#include <vector>

#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/layout/user_dialog_layout.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/user_dialog.h"

namespace tamrix::gui {
namespace {

using ui::UserDialogItem;
using ui::UserItemType;
namespace userdlg = ui::userdlg;

// Placeholder rectangle for the hidden controls; onInitialise overwrites it for those the layout
// places, and the rest stay out of sight.
constexpr Rect kHiddenPlace{0, 0, 40, 12};

void addRange(std::vector<ControlTemplate>& controls, int32_t first, int32_t last, ControlKind kind,
              uint32_t flags = 0) {
  // Both ends are included, so first equal to last adds a single control. kHidden is added to
  // whatever flags the caller passes.
  for (int32_t id = first; id <= last; ++id) controls.emplace_back(id, kind, "", kHiddenPlace, kHidden | flags);
}

// These two are not hidden, and onInitialise looks them up as ids 1 and 2 without a check, so each
// template must have both.
void addButtons(std::vector<ControlTemplate>& controls) {
  controls.emplace_back(1, ControlKind::DefaultButton, "OK", Rect{0, 0, 50, 14});
  controls.emplace_back(2, ControlKind::Button, "Cancel", Rect{0, 0, 50, 14});
}

// The template tables, built once; their storage lives as long as the program.
struct Templates {
  std::vector<ControlTemplate> edit, list, radio, dialog;
  Templates() {
    addRange(edit, userdlg::kFirstPrompt, userdlg::kFirstPrompt, ControlKind::Static);
    addRange(edit, userdlg::kFirstEdit, userdlg::kFirstEdit, ControlKind::Edit);
    // An edit's multi-line twin has the same id less kMultiLineOffset. Both exist in the template,
    // and shownEditId later finds which of them the layout placed.
    addRange(edit, userdlg::kFirstEdit - userdlg::kMultiLineOffset, userdlg::kFirstEdit - userdlg::kMultiLineOffset,
             ControlKind::MultiLineEdit);
    addButtons(edit);
    addRange(list, userdlg::kFirstPrompt, userdlg::kFirstPrompt, ControlKind::Static);
    addRange(list, userdlg::kFirstList, userdlg::kFirstList, ControlKind::ListBox);
    addButtons(list);
    addRange(radio, userdlg::kFirstGroup, userdlg::kFirstGroup, ControlKind::GroupBox);
    // Every radio stands alone in the template; the dialog groups them per item.
    addRange(radio, userdlg::kFirstRadio, userdlg::kFirstRadio + userdlg::kRadioTemplateButtons - 1,
             ControlKind::RadioButton, kGroupStart);
    addButtons(radio);
    addRange(dialog, userdlg::kFirstPrompt, userdlg::kLastPrompt, ControlKind::Static);
    addRange(dialog, userdlg::kFirstEdit, userdlg::kLastEdit, ControlKind::Edit);
    addRange(dialog, userdlg::kFirstEdit - userdlg::kMultiLineOffset, userdlg::kLastEdit - userdlg::kMultiLineOffset,
             ControlKind::MultiLineEdit);
    // Lists are combo boxes in this template but list boxes in the list template, under ids that
    // both start at kFirstList; code that handles a list therefore tries both widget types.
    addRange(dialog, userdlg::kFirstList, userdlg::kLastList, ControlKind::ComboBox);
    addRange(dialog, userdlg::kFirstGroup, userdlg::kLastGroup, ControlKind::GroupBox);
    // Without kGroupStart, consecutive radios would form one group in TemplateControls, and
    // checking a radio of one item would clear the radio of another.
    addRange(dialog, userdlg::kFirstRadio, userdlg::kLastRadio, ControlKind::RadioButton, kGroupStart);
    addRange(dialog, userdlg::kFirstCheck, userdlg::kLastCheck, ControlKind::CheckBox);
    addButtons(dialog);
    // Registration waits until the four vectors are complete, so each template gets its full
    // control list. The size is only a starting one: onInitialise fixes another for a form that
    // has items, and a request's non-empty caption replaces the default.
    for (auto [name, controls] : {std::pair{userdlg::kEditTemplate, &edit}, std::pair{userdlg::kListTemplate, &list},
                                  std::pair{userdlg::kRadioTemplate, &radio}, std::pair{userdlg::kDialogTemplate, &dialog}}) {
      registerDialogTemplate(DialogTemplate{name, userdlg::kDefaultCaption, {200, 100}, "MS Shell Dlg", 8, *controls});
    }
  }
};

// Unlike its base, it lets the form's items rather than the record's ids decide what is exchanged.
// The shared pointer keeps the form alive as long as the dialog.
class UserDialog final : public RequestDialog {
 public:
  UserDialog(const ui::DialogRequest& request, QWidget* owner)
      : RequestDialog(request, owner), form_(request.form), template_(request.templateName) {
    // A missing form becomes an empty one, so the loops over items need no null check.
    if (form_ == nullptr) form_ = std::make_shared<const ui::UserDialogForm>();
  }

 protected:
  void onInitialise() override {
    const QFontMetrics metrics(font());
    UserDialogMetrics m;
    // The average width of the ten digits, and at least 1: an advance of 70 gives 7, while 9 would
    // give 0 and is raised to 1.
    m.digitWidth = std::max(1, metrics.horizontalAdvance(QStringLiteral("0123456789")) / 10);
    m.lineHeight = metrics.height();
    m.captionHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    m.scrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (QWidget* ok = item(1)) m.button = {ok->width(), ok->height()};
    // Holds a reference to the local metrics, so the layout functions may call it but nothing may
    // keep it after onInitialise returns.
    m.textWidth = [&metrics](std::string_view text) { return metrics.horizontalAdvance(ui::qt::toQString(text)); };
    // With no items there is nothing to lay out, and the dialog keeps the template's size with
    // just OK and Cancel.
    if (form_->items.empty()) return;
    if (template_ == userdlg::kEditTemplate) {
      layout_ = layoutEditDialog(*form_, m);
    } else if (template_ == userdlg::kListTemplate) {
      layout_ = layoutListDialog(*form_, m);
    } else if (template_ == userdlg::kRadioTemplate) {
      layout_ = layoutRadioDialog(*form_, m);
    } else {
      layout_ = layoutUserDialog(*form_, m);
    }
    fillControls();
    // Controls were built hidden, so being listed in the layout is what makes one visible. A
    // placed id that the template lacks is skipped.
    for (const PlacedControl& placed : layout_.controls) {
      QWidget* control = item(placed.id);
      if (control == nullptr) continue;
      control->setGeometry(placed.place.x, placed.place.y, placed.place.width, placed.place.height);
      control->show();
    }
    item(1)->setGeometry(layout_.ok.x, layout_.ok.y, layout_.ok.width, layout_.ok.height);
    item(2)->setGeometry(layout_.cancel.x, layout_.cancel.y, layout_.cancel.width, layout_.cancel.height);
    setFixedSize(layout_.client.width, layout_.client.height);
  }

  bool exchangeData(bool save) override {
    ui::DialogValues& values = record();
    for (const UserDialogItem& it : form_->items) {
      switch (it.type) {
        case UserItemType::Edit: exchangeEdit(save, it, values); break;
        case UserItemType::ListText:
        case UserItemType::ListNumber: {
          int32_t index = values.number(it.controlId);
          // Only loading is adjusted, as saving overwrites the index with the current selection.
          // With three words, 5 becomes 2; with no words, 0 becomes -1, which selects nothing.
          if (auto* combo = qobject_cast<QComboBox*>(item(it.controlId)); combo != nullptr && !save) {
            // A position past the words shows the last word.
            if (index >= combo->count()) index = combo->count() - 1;
          }
          controls().exchangeListIndex(save, it.controlId, index);
          if (save) values.setNumber(it.controlId, index);
          break;
        }
        case UserItemType::Radio: exchangeRadio(save, it, values); break;
        case UserItemType::Check: {
          int32_t checked = values.number(it.controlId);
          controls().exchangeCheck(save, it.controlId, checked);
          if (save) values.setNumber(it.controlId, checked);
          break;
        }
        default: break;
      }
    }
    return true;
  }

 private:
  // Maps an item to the widget that stands for it: a placed control whose valueId is the item's id
  // may have a different id of its own, as a multi-line edit does. If nothing placed matches, the
  // item's own id is used.
  int32_t shownEditId(const UserDialogItem& it) const {
    for (const PlacedControl& placed : layout_.controls) {
      if (placed.valueId == it.controlId) return placed.id;
    }
    return it.controlId;
  }

  // The widget may have another id, but the text is read and written in the record under the
  // item's controlId.
  void exchangeEdit(bool save, const UserDialogItem& it, ui::DialogValues& values) {
    const int32_t id = shownEditId(it);
    std::string buffer = values.text(it.controlId);
    if (auto* lines = qobject_cast<QPlainTextEdit*>(item(id))) {
      if (save) {
        values.setText(it.controlId, ui::qt::fromQString(lines->toPlainText()).substr(0, static_cast<size_t>(it.maxLength)));
      } else {
        lines->setPlainText(ui::qt::toQString(buffer));
      }
      return;
    }
    // The helper takes one off the capacity, so a maxLength of 20 is passed as 21 and allows 20
    // characters.
    controls().exchangeLimitedText(save, id, buffer, it.maxLength + 1);
    if (save) values.setText(it.controlId, buffer);
  }

  // The base controls' exchangeRadio would not do here, since each radio is a group of its own
  // there. This one walks the item's words instead: word i belongs to id controlId + i, so the
  // second of three checked saves 1, and none checked saves -1.
  void exchangeRadio(bool save, const UserDialogItem& it, ui::DialogValues& values) {
    const auto count = static_cast<int32_t>(it.words.size());
    if (save) {
      int32_t index = -1;
      for (int32_t i = 0; i < count; ++i) {
        auto* radio = qobject_cast<QRadioButton*>(item(it.controlId + i));
        if (radio != nullptr && radio->isChecked()) index = i;
      }
      values.setNumber(it.controlId, index);
      return;
    }
    const int32_t index = values.number(it.controlId);
    for (int32_t i = 0; i < count; ++i) {
      if (auto* radio = qobject_cast<QRadioButton*>(item(it.controlId + i))) radio->setChecked(i == index);
    }
  }

  void fillControls() {
    for (const UserDialogItem& it : form_->items) {
      // A negative promptId means the item has no separate prompt label.
      if (it.promptId >= 0) setItemText(it.promptId, it.prompt);
      switch (it.type) {
        case UserItemType::Check: setItemText(it.controlId, it.prompt); break;
        case UserItemType::ListText:
        case UserItemType::ListNumber: {
          QStringList words;
          for (const std::string& w : it.words) words << ui::qt::toQString(w);
          if (auto* combo = qobject_cast<QComboBox*>(item(it.controlId))) {
            combo->addItems(words);
            // The drop-down shows one row more than there are words, up to 12: 3 words give 4, 30
            // give 12.
            combo->setMaxVisibleItems(std::min(static_cast<int>(it.words.size()) + 1, 12));
          } else if (auto* list = qobject_cast<QListWidget*>(item(it.controlId))) {
            list->addItems(words);
          }
          break;
        }
        case UserItemType::Radio: {
          // TemplateControls switches off Qt's automatic exclusion and groups each radio alone, so
          // this group is what makes the radios of one item exclude each other. The dialog owns it
          // as its parent.
          auto* group = new QButtonGroup(this);
          for (size_t i = 0; i < it.words.size(); ++i) {
            const int32_t id = it.controlId + static_cast<int32_t>(i);
            setItemText(id, it.words[i]);
            if (auto* radio = qobject_cast<QRadioButton*>(item(id))) group->addButton(radio);
          }
          break;
        }
        default: break;
      }
    }
  }

  std::shared_ptr<const ui::UserDialogForm> form_;
  std::string template_;
  UserDialogLayout layout_;
};

}  // namespace

// Has to run before a request names one of these templates; otherwise runRequestDialog finds no
// factory and answers Cancel. Calling it again is harmless: the static tables are built once and
// the factories merely replaced.
void installUserDialogs() {
  static const Templates templates;
  (void)templates;
  for (const char* name : {userdlg::kEditTemplate, userdlg::kListTemplate, userdlg::kRadioTemplate,
                           userdlg::kDialogTemplate}) {
    // The four names share one factory, because UserDialog picks its layout from the request's
    // template name.
    registerRequestDialog(name, [](const ui::DialogRequest& request, QWidget* owner) {
      return std::make_unique<UserDialog>(request, owner);
    });
  }
}

}  // namespace tamrix::gui
