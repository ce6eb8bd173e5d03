/*
 * Builds one dialog template per message style, registers them all when the first box is made, and
 * lays each box out afresh for its own text. The constructor picks the template and sets the sign;
 * onInitialise then measures and wraps the text in the message font and places text, group box,
 * sign and buttons from what layoutMessageBox answers. showMessageBox hands the box to
 * runModalDialog, so its answer is the id of the button that closed it.
 */
#include "gui/dialogs/message_box.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "gui/dialogs/modal_run.h"
#include "platform/ui/qt/qt_fonts.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/ui_port.h"
#include "runtime/settings/settings.h"

namespace tamrix::gui {
namespace {

// The message templates, one per style, made from the style table: a group
// box around the text and the sign, and the style's buttons in a row.
// Sizes are in dialog units; the layout is redone for each text.
struct MessageTemplate {
  std::string name;
  std::vector<ControlTemplate> controls;
  DialogTemplate dialogTemplate;
};

// Made on the first call and kept for the life of the process. The transparent comparison lets a
// string_view be looked up without making a string of it.
const std::map<std::string, MessageTemplate, std::less<>>& messageTemplates() {
  static const std::map<std::string, MessageTemplate, std::less<>> made = [] {
    std::map<std::string, MessageTemplate, std::less<>> all;
    for (const ui::MessageStyle& style : ui::messageStyles()) {
      MessageTemplate& t = all[std::string(style.name)];
      t.name = style.name;
      // Wide enough for a row of the style's buttons, and tall enough for
      // the name field under the text (the box lays itself out again for
      // each text).
      const int32_t rowWidth = 10 + 55 * static_cast<int32_t>(style.buttons.size()) + 5;
      // Three buttons need 10 + 165 + 5 = 180 units, so a plain box stays 200 wide; four need 235
      // and widen it. Stacked rows pass 0, as their buttons do not stand side by side.
      const int32_t width = std::max(style.big ? 300 : 200, style.rows ? 0 : rowWidth);
      const int32_t field = style.nameField ? 16 : 0;
      const int32_t height = (style.big ? 120 : 80) + field;
      // The group box ends at height - 26, six units above the first button. A name field adds 16
      // to the height and takes 16 from the text again, so the text of a plain box is 36 high with
      // or without it.
      t.controls.push_back({kMessageGroupId, ControlKind::GroupBox, "", {4, 2, width - 8, height - 28}});
      t.controls.push_back({kMessageIconId, ControlKind::Icon, "", {10, 12, 21, 20}});
      t.controls.push_back({kMessageTextId, ControlKind::Static, "", {38, 12, width - 48, height - 44 - field}});
      if (style.nameField) {
        t.controls.push_back({-1, ControlKind::Static, "Save as:", {10, height - 40, 30, 8}});
        t.controls.push_back({kSaveAsNameId, ControlKind::Edit, "", {42, height - 42, width - 52, 12}});
      }
      if (style.rows) {
        // One choice to a row, wide enough for the longest, its "All" beside it.
        const auto isAll = [](const ui::MessageButton& b) { return b.label == "All" || b.label == "&All"; };
        // An "All" button shares the row of the choice before it, so it adds no height.
        const int32_t rowCount = static_cast<int32_t>(
            std::count_if(style.buttons.begin(), style.buttons.end(), [&](const auto& b) { return !isAll(b); }));
        const int32_t choiceWidth = 150, allWidth = 36, rowStep = 18;
        int32_t y = height - 20;
        for (const ui::MessageButton& button : style.buttons) {
          const bool first = &button == &style.buttons.front();
          const ControlKind kind = first ? ControlKind::DefaultButton : ControlKind::Button;
          if (isAll(button)) {
            // Uses the y of the choice placed last, so in the style's list an "All" must come
            // right after the choice it belongs to.
            t.controls.push_back({button.id, kind, button.label, {14 + choiceWidth, y, allWidth, 14}});
            continue;
          }
          // With three rows in a box of height 80 the buttons stand at 60, 78 and 96, and the
          // dialog becomes 80 + 2 * 18 = 116 high.
          if (!first) y += rowStep;
          t.controls.push_back({button.id, kind, button.label, {10, y, choiceWidth, 14}});
        }
        t.dialogTemplate = {t.name, style.title, {width, height + (rowCount - 1) * rowStep}, "MS Shell Dlg", 8,
                            t.controls};
        continue;
      }
      int32_t x = 10;
      for (const ui::MessageButton& button : style.buttons) {
        const bool first = &button == &style.buttons.front();
        t.controls.push_back({button.id,
                              first ? ControlKind::DefaultButton : ControlKind::Button,
                              button.label,
                              {x, height - 20, 50, 14}});
        // A button is 50 wide with a gap of 5; rowWidth above counts on the same 55.
        x += 55;
      }
      t.dialogTemplate = {t.name, style.title, {width, height}, "MS Shell Dlg", 8, t.controls};
    }
    return all;
  }();
  return made;
}

// Templates register themselves the first time a box is made.
std::string_view templateOfStyle(std::string_view style) {
  // The constructor calls this function for the argument of its base class, so the templates are
  // registered before DialogWindow is given a name to open.
  static const bool registered = [] {
    for (const auto& [name, t] : messageTemplates()) registerDialogTemplate(t.dialogTemplate);
    return true;
  }();
  (void)registered;
  return messageTemplates().contains(style) ? style : std::string_view("MSG_EXCLAMATION");
}

// Falls back to the same style as templateOfStyle, so sign and template agree. The fallback is
// dereferenced unchecked: MSG_EXCLAMATION must stay in the style table.
const ui::MessageStyle& styleOf(std::string_view name) {
  const ui::MessageStyle* style = ui::findMessageStyle(name);
  return style != nullptr ? *style : *ui::findMessageStyle("MSG_EXCLAMATION");
}

int32_t logicalDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen == nullptr ? 96 : static_cast<int32_t>(std::lround(screen->logicalDotsPerInchY()));
}

// The program's own signs: an exclamation mark in a triangle for warnings and
// errors, a question mark in a circle for questions.
QPixmap signPicture(ui::MessageSign sign) {
  QPixmap picture(32, 32);
  // A new pixmap has undefined contents, so it is cleared before anything is painted.
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(20);
  font.setBold(true);
  painter.setFont(font);
  if (sign == ui::MessageSign::Question) {
    painter.setBrush(QColor(40, 90, 180));
    painter.setPen(QPen(QColor(20, 50, 120), 1.5));
    // The circle runs from 1.5 to 30.5; half the pen's width adds 0.75 on each side, which still
    // fits in 32 pixels.
    painter.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("?"));
  } else {
    QPainterPath triangle;
    triangle.moveTo(16, 2);
    triangle.lineTo(30.5, 29.5);
    triangle.lineTo(1.5, 29.5);
    triangle.closeSubpath();
    painter.setBrush(QColor(250, 200, 30));
    painter.setPen(QPen(QColor(150, 110, 0), 1.5));
    painter.drawPath(triangle);
    painter.setPen(Qt::black);
    // The rectangle starts at 6, which centres the mark at y = 19, in the wider lower part of the
    // triangle.
    painter.drawText(QRect(0, 6, 32, 26), Qt::AlignCenter, QStringLiteral("!"));
  }
  return picture;
}

QRect toQRect(const Rect& r) { return {r.x, r.y, r.width, r.height}; }

}  // namespace

// Reads the options at each call, so a changed message font shows in the next box that opens.
draw::FontSpec messageFont() {
  const FontDescription& options = globalSettings().messageBoxFont;
  draw::FontSpec font;
  font.face = options.face;
  font.pixelHeight = draw::pointsToPixels(options.heightPoints, logicalDpi());
  font.weight = options.weight;
  font.italic = options.italic != 0;
  return font;
}

void registerMessageBoxTemplatesForTest() { (void)templateOfStyle("MSG_EXCLAMATION"); }

MessageBoxDialog::MessageBoxDialog(QWidget* owner, std::string_view style, std::string_view text, bool boxed)
    : DialogWindow(templateOfStyle(style), owner), text_(text), boxed_(boxed) {
  if (auto* sign = qobject_cast<QLabel*>(item(kMessageIconId)))
    sign->setPixmap(signPicture(styleOf(style).sign));
}

// Runs once, before the box is centred, so the size fixed at the end is the one the centring sees.
// Without a group box or a known button only the text is wrapped, to the label's own width, and
// the template's places stay.
void MessageBoxDialog::onInitialise() {
  auto* textLabel = qobject_cast<QLabel*>(item(kMessageTextId));
  if (textLabel == nullptr) return;
  // Plain text keeps markup in a message from being interpreted. The label's own wrapping is off
  // because fitMessageText puts in the line feeds; a second wrapping would make the line count
  // wrong.
  textLabel->setTextFormat(Qt::PlainText);
  textLabel->setWordWrap(false);

  const draw::FontSpec font = messageFont();
  textLabel->setFont(ui::qt::toQFont(font));
  const int32_t h = static_cast<int32_t>(std::lround(draw::measureFontMetrics(font).height));
  // Widths are rounded up, so a piece measuring 101.2 counts as 102 and is not cut off.
  const TextWidth measure = [&font](std::string_view piece) {
    return static_cast<int32_t>(std::ceil(draw::measureTextWidth(font, piece)));
  };

  std::vector<std::pair<int32_t, Rect>> buttons;
  // The button ids the layout knows; a style's button with an id not listed here would keep its
  // template place.
  for (const int32_t id : {1, 2, 6, 160, 7, 165, 161, 168, 169, 167, 166}) {
    if (QWidget* button = item(id)) {
      const QRect g = button->geometry();
      buttons.push_back({id, {g.x(), g.y(), g.width(), g.height()}});
    }
  }
  // The id list is not in screen order, so the template's x decides it; buttons with the same x
  // keep the order of the list.
  std::stable_sort(buttons.begin(), buttons.end(),
                   [](const auto& a, const auto& b) { return a.second.x < b.second.x; });
  const bool standard = item(kMessageGroupId) != nullptr && !buttons.empty();

  // Comes first because the wrap width depends on the length of the normalised text.
  text_ = normaliseMessageText(text_);
  const int32_t limit = standard ? messageLineLimit(h) : textLabel->width();
  const int32_t wrap = standard ? messageWrapWidth(text_.size(), h) : textLabel->width();
  const FittedMessage fitted = fitMessageText(text_, limit, wrap, h, measure);
  text_ = fitted.text;
  lineCount_ = fitted.lineCount;
  textLabel->setText(ui::qt::toQString(text_));
  if (!standard) return;

  MessageBoxMetrics metrics;
  metrics.charHeight = h;
  metrics.lineCount = fitted.lineCount;
  metrics.textWidth = fitted.width;
  metrics.hasIcon = item(kMessageIconId) != nullptr;
  metrics.boxed = boxed_;
  for (const auto& [id, rect] : buttons) metrics.buttons.push_back(rect);
  layout_ = layoutMessageBox(metrics);

  textLabel->setGeometry(toQRect(layout_.text));
  if (layout_.groupBox) {
    item(kMessageGroupId)->setGeometry(toQRect(*layout_.groupBox));
  } else {
    item(kMessageGroupId)->hide();
  }
  if (QWidget* sign = item(kMessageIconId)) sign->setGeometry(toQRect(layout_.icon));
  int32_t extra = 0;
  if (QWidget* name = item(kSaveAsNameId)) {
    // The name field goes between the box and the buttons.
    const int32_t rowTop = layout_.buttons.front().y;
    const int32_t fieldHeight = name->height();
    for (QLabel* label : findChildren<QLabel*>()) {
      // The label's id is -1, so it is found by its text, which must match the one in the
      // template.
      if (label->text() == QStringLiteral("Save as:")) {
        label->setGeometry(layout_.text.x, rowTop + 3, 60, fieldHeight);
      }
    }
    name->setGeometry(layout_.text.x + 64, rowTop, layout_.text.width - 64, fieldHeight);
    extra = fieldHeight + h / 2;
    for (Rect& button : layout_.buttons) button.y += extra;
  }
  // Relies on layout_.buttons keeping the order in which the rectangles went into the metrics.
  for (size_t k = 0; k < buttons.size(); ++k)
    item(buttons[k].first)->setGeometry(toQRect(layout_.buttons[k]));
  setFixedSize(layout_.dialog.width, layout_.dialog.height + extra);
}

// OK and Cancel take the base class's way; another id, such as 6 for Yes, ends the box at once and
// becomes its answer.
void MessageBoxDialog::onCommand(int32_t id) {
  if (id == 1 || id == 2) {
    DialogWindow::onCommand(id);
    return;
  }
  done(id);
}

int32_t showMessageBox(QWidget* owner, std::string_view style, std::string_view text, bool repaint,
                       bool boxed) {
  // Asked before the box is made, so no widget is built for nothing; runModalDialog asks again.
  if (ui::dialogsSuppressed()) return ui::kAnswerCancel;
  return runModalDialog(std::make_unique<MessageBoxDialog>(owner, style, text, boxed), repaint);
}

}  // namespace tamrix::gui
