#include "gui/dialogs/template_controls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/ui/qt/qt_fonts.h"
#include "platform/ui/qt/qt_text.h"

namespace tamrix::gui {
namespace {

int32_t primaryScreenDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen == nullptr ? 96 : static_cast<int32_t>(std::lround(screen->logicalDotsPerInchY()));
}

// Whether a label's text marks a letter with "&" ("&&" is an ampersand).
// Ctrl+Return in a dialog's multi-line edit presses the dialog's default
// button, which Return alone cannot: there it starts a new line.
class DefaultButtonKey final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & Qt::ControlModifier) == 0)
      return false;
    auto* edit = qobject_cast<QWidget*>(watched);
    QWidget* dialog = edit != nullptr ? edit->window() : nullptr;
    if (dialog == nullptr) return false;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
      if (button->isDefault() && button->isEnabled() && button->isVisible()) {
        button->click();
        return true;
      }
    }
    return false;
  }
};

bool hasMnemonic(std::string_view text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return true;
    ++i;
  }
  return false;
}

// The text as a label without a mnemonic shows it: a lone "&" goes, "&&"
// is one ampersand.
QString withoutMnemonic(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// A check box or radio button as tall as two lines or more takes its text
// on as many lines as its width needs, as the templates' multi-line buttons
// do; a button of one line keeps its text as it is.
void wrapButtonText(QAbstractButton& button) {
  const QFontMetrics metrics(button.font());
  if (button.height() < 2 * metrics.height() || button.sizeHint().width() <= button.width()) return;
  const int room = button.width() - (button.sizeHint().width() - metrics.horizontalAdvance(button.text()));
  if (room <= 0) return;
  QStringList lines;
  QString line;
  for (const QString& word : button.text().split(' ', Qt::SkipEmptyParts)) {
    const QString longer = line.isEmpty() ? word : line + ' ' + word;
    if (!line.isEmpty() && metrics.horizontalAdvance(longer) > room) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
  }
  if (!line.isEmpty()) lines.push_back(line);
  button.setText(lines.join('\n'));
}

}  // namespace

draw::FontSpec templateFont(const DialogTemplate& dialogTemplate) {
  draw::FontSpec font;
  font.face = std::string(dialogTemplate.fontFace);
  font.pixelHeight = draw::pointsToPixels(dialogTemplate.fontPoints, primaryScreenDpi());
  return font;
}

DialogBaseUnits measureBaseUnits(const draw::FontSpec& font) {
  const double alphabet =
      draw::measureTextWidth(font, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const double height = draw::measureFontMetrics(font).height;
  return dialogBaseUnits(static_cast<int32_t>(std::lround(alphabet)),
                         static_cast<int32_t>(std::lround(height)));
}

QWidget* TemplateControls::item(int32_t id) const {
  const auto found = items_.find(id);
  return found == items_.end() ? nullptr : found->second;
}

void TemplateControls::build(QWidget& parent, const DialogTemplate& dialogTemplate, ButtonHandler onButton) {
  onButton_ = std::move(onButton);
  font_ = templateFont(dialogTemplate);
  units_ = measureBaseUnits(font_);
  parent.setFont(ui::qt::toQFont(font_));
  const Rect client =
      dialogRectToPixels({0, 0, dialogTemplate.size.width, dialogTemplate.size.height}, units_);
  size_ = QSize(client.width, client.height);
  int32_t radioGroup = -1;
  // A label's mnemonic goes to the control that follows it, past other
  // labels, group boxes and icons, as on the system the templates come
  // from; with that buddy the label underlines the letter instead of
  // showing the "&". One with no control after it shows its text without
  // the "&" it cannot use.
  std::vector<QLabel*> waitingLabels;
  for (const ControlTemplate& control : dialogTemplate.controls) {
    QWidget* widget = makeControl(parent, control);
    Rect place = dialogRectToPixels(control.place, units_);
    // A combo box's template height is that of its list when dropped down;
    // closed it takes its own height, so it does not cover the controls
    // below it.
    if (control.kind == ControlKind::ComboBox) place.height = std::min(place.height, widget->sizeHint().height());
    if (control.kind == ControlKind::Static) {
      if (hasMnemonic(control.text)) waitingLabels.push_back(static_cast<QLabel*>(widget));
    } else if (control.kind != ControlKind::Icon && control.kind != ControlKind::GroupBox) {
      for (QLabel* label : waitingLabels) label->setBuddy(widget);
      waitingLabels.clear();
    }
    widget->setGeometry(place.x, place.y, place.width, place.height);
    if (control.kind == ControlKind::CheckBox || control.kind == ControlKind::RadioButton)
      wrapButtonText(*static_cast<QAbstractButton*>(widget));
    if ((control.flags & kHidden) != 0) widget->hide();
    if ((control.flags & kDisabled) != 0) widget->setEnabled(false);
    if (control.id != -1) items_.emplace(control.id, widget);
    if (control.kind == ControlKind::RadioButton) {
      if ((control.flags & kGroupStart) != 0 || radioGroup == -1) radioGroup = control.id;
      radioGroups_[radioGroup].push_back(static_cast<QRadioButton*>(widget));
    } else {
      radioGroup = -1;
    }
  }
  for (QLabel* label : waitingLabels) label->setText(withoutMnemonic(label->text()));
}

QWidget* TemplateControls::makeControl(QWidget& parent, const ControlTemplate& control) {
  const QString text = ui::qt::toQString(control.text);
  switch (control.kind) {
    case ControlKind::Static: {
      // A label without a mnemonic has no buddy and shows its text as it
      // stands, so its "&&" becomes the one ampersand it means here.
      auto* label = new QLabel(hasMnemonic(control.text) ? text : withoutMnemonic(text), &parent);
      label->setWordWrap(true);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return label;
    }
    case ControlKind::Icon: return new QLabel(&parent);
    case ControlKind::Edit: {
      auto* edit = new QLineEdit(text, &parent);
      edit->setReadOnly((control.flags & kReadOnly) != 0);
      if ((control.flags & kPassword) != 0) edit->setEchoMode(QLineEdit::Password);
      return edit;
    }
    case ControlKind::MultiLineEdit: {
      auto* edit = new QPlainTextEdit(text, &parent);
      edit->setReadOnly((control.flags & kReadOnly) != 0);
      // Tab moves between the dialog's controls, as in any dialog edit.
      edit->setTabChangesFocus(true);
      edit->installEventFilter(new DefaultButtonKey(edit));
      return edit;
    }
    case ControlKind::Button:
    case ControlKind::DefaultButton: {
      auto* button = new QPushButton(text, &parent);
      button->setAutoDefault(false);
      button->setDefault(control.kind == ControlKind::DefaultButton);
      const int32_t id = control.id;
      QObject::connect(button, &QPushButton::clicked, &parent, [this, id] {
        if (onButton_) onButton_(id);
      });
      return button;
    }
    case ControlKind::CheckBox: {
      auto* box = new QCheckBox(text, &parent);
      return box;
    }
    case ControlKind::RadioButton: {
      auto* radio = new QRadioButton(text, &parent);
      radio->setAutoExclusive(false);
      QObject::connect(radio, &QRadioButton::toggled, &parent, [this, radio](bool on) {
        if (!on) return;
        for (auto& [first, group] : radioGroups_) {
          if (std::find(group.begin(), group.end(), radio) == group.end()) continue;
          for (QRadioButton* other : group) {
            if (other != radio) other->setChecked(false);
          }
        }
      });
      return radio;
    }
    case ControlKind::GroupBox: return new QGroupBox(text, &parent);
    case ControlKind::ListBox: return new QListWidget(&parent);
    case ControlKind::ComboBox: return new QComboBox(&parent);
  }
  return new QWidget(&parent);
}

void TemplateControls::exchangeLimitedText(bool save, int32_t id, std::string& buffer, int32_t capacity) {
  const int32_t limit = std::max(0, capacity - 1);
  auto* edit = qobject_cast<QLineEdit*>(item(id));
  if (edit == nullptr) return;
  if (save) {
    buffer = ui::qt::fromQString(edit->text()).substr(0, static_cast<size_t>(limit));
  } else {
    edit->setMaxLength(limit);
    edit->setText(ui::qt::toQString(std::string_view(buffer).substr(0, static_cast<size_t>(limit))));
  }
}

void TemplateControls::exchangeLimitedText(bool save, int32_t id, TextNumber& text, int32_t capacity) {
  std::string buffer(text.view());
  exchangeLimitedText(save, id, buffer, capacity);
  if (save) text = buffer;
}

void TemplateControls::exchangeCheck(bool save, int32_t id, int32_t& checked) {
  auto* box = qobject_cast<QAbstractButton*>(item(id));
  if (box == nullptr) return;
  if (save) {
    checked = box->isChecked() ? 1 : 0;
  } else {
    box->setChecked(checked != 0);
  }
}

void TemplateControls::exchangeRadio(bool save, int32_t firstId, int32_t& index) {
  const auto found = radioGroups_.find(firstId);
  if (found == radioGroups_.end()) return;
  const std::vector<QRadioButton*>& group = found->second;
  if (save) {
    index = -1;
    for (size_t i = 0; i < group.size(); ++i) {
      if (group[i]->isChecked()) index = static_cast<int32_t>(i);
    }
    return;
  }
  for (size_t i = 0; i < group.size(); ++i) group[i]->setChecked(static_cast<int32_t>(i) == index);
}

void TemplateControls::exchangeListIndex(bool save, int32_t id, int32_t& index) {
  QWidget* control = item(id);
  if (auto* list = qobject_cast<QListWidget*>(control)) {
    if (save)
      index = list->currentRow();
    else
      list->setCurrentRow(index);
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    if (save)
      index = combo->currentIndex();
    else
      combo->setCurrentIndex(index);
  }
}

void showLabelsOf(const QWidget& control, bool shown) {
  if (control.parentWidget() == nullptr) return;
  for (QLabel* label : control.parentWidget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
    if (label->buddy() == &control) label->setVisible(shown);
}

}  // namespace tamrix::gui
