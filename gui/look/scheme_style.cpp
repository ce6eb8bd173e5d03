/*
 * Draws the application through Fusion, painting some parts itself from the colour scheme record.
 * Each drawing method first asks skinned() and passes what it does not handle on to the base
 * style. Colours are read from the record at every paint, while the palette is a copy put on the
 * application by applySchemeStyle, so a rebuilt scheme needs that call again for its palette to
 * show.
 */
#include "gui/look/scheme_style.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOption>

namespace tamrix::gui {
namespace {

QColor toQColor(const draw::Rgb& c) { return {c.r, c.g, c.b}; }

// The gradient's ends are points in the painter's coordinates, so pass the same rectangle that is
// then filled; another one would shift the colours.
QLinearGradient vertical(const QRect& r, const draw::Rgb& top, const draw::Rgb& bottom) {
  QLinearGradient gradient(r.topLeft(), r.bottomLeft());
  gradient.setColorAt(0, toQColor(top));
  gradient.setColorAt(1, toQColor(bottom));
  return gradient;
}

}  // namespace

// The proxy owns the Fusion style created here. The scheme is held by reference and must outlive
// this style.
SchemeStyle::SchemeStyle(const GuiColourScheme& scheme)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), scheme_(scheme) {}

// Worked out anew on each call, so a change of scheme takes effect at the next paint. Without a
// primary screen the depth counts as 32 bits.
bool SchemeStyle::skinned() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int depth = screen == nullptr ? 32 : screen->depth();
  return skinnedDrawingPossible(scheme_, depth, false);
}

QPalette SchemeStyle::standardPalette() const {
  QPalette palette = QProxyStyle::standardPalette();
  if (!scheme_.themedDialogs) return palette;
  // Setting a role without a group sets it for all groups, so the disabled text colour has to come
  // after WindowText or it would be overwritten. The selection colour is the lower caption colour;
  // changing one changes both.
  palette.setColor(QPalette::Window, toQColor(scheme_.dialogFace));
  palette.setColor(QPalette::Button, toQColor(scheme_.dialogFace));
  palette.setColor(QPalette::WindowText, toQColor(scheme_.windowText));
  palette.setColor(QPalette::Highlight, toQColor(scheme_.captionBottom));
  palette.setColor(QPalette::Disabled, QPalette::WindowText, toQColor(scheme_.menuTextDisabled));
  return palette;
}

// Replaces the palette whole; whatever the caller had set in it is dropped.
void SchemeStyle::polish(QPalette& palette) { palette = standardPalette(); }

void SchemeStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     QPainter* painter, const QWidget* widget) const {
  if (control != CC_TitleBar || !skinned()) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  const auto* bar = qstyleoption_cast<const QStyleOptionTitleBar*>(option);
  if (bar == nullptr) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  // Either flag is enough to count as active, since the window state and the style state are set
  // separately.
  const bool active = (bar->titleBarState & Qt::WindowActive) != 0 || (bar->state & State_Active) != 0;
  const bool enabled = (bar->state & State_Enabled) != 0;
  // A disabled window's caption reads as inactive even with the focus.
  const bool lit = active && enabled;
  painter->save();
  painter->fillRect(bar->rect, vertical(bar->rect, lit ? scheme_.captionTop : scheme_.inactiveCaptionTop,
                                        lit ? scheme_.captionBottom : scheme_.inactiveCaptionBottom));
  // The option is const, so the caption's text colours go into a copy that serves this one
  // drawing.
  QStyleOptionTitleBar rest = *bar;
  rest.palette.setColor(QPalette::HighlightedText,
                        toQColor(lit ? scheme_.captionText : scheme_.inactiveCaptionText));
  rest.palette.setColor(QPalette::WindowText,
                        toQColor(lit ? scheme_.captionText : scheme_.inactiveCaptionText));
  // The label rectangle comes from the base style's layout. The title is cut with an ellipsis to
  // that width, measured in the font the painter already has.
  const QRect label = subControlRect(CC_TitleBar, &rest, SC_TitleBarLabel, widget);
  painter->setPen(rest.palette.color(QPalette::WindowText));
  painter->drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
                    painter->fontMetrics().elidedText(bar->text, Qt::ElideRight, label.width()));
  painter->restore();
  // The caption buttons as Fusion draws them, over our background.
  rest.subControls &= ~(SC_TitleBarLabel);
  rest.palette.setBrush(QPalette::Window, Qt::transparent);
  QProxyStyle::drawComplexControl(control, &rest, painter, widget);
}

void SchemeStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
  if (!skinned()) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  // In this switch a return means the element is finished, while a break leaves it to the base
  // style below.
  switch (element) {
    case CE_MenuBarEmptyArea:
      painter->fillRect(option->rect, vertical(option->rect, scheme_.menuBarTop, scheme_.menuBarBottom));
      return;
    case CE_MenuBarItem:
    case CE_MenuItem: {
      // A disabled item under the pointer does not count as highlighted and goes to the base
      // style.
      const bool highlighted = (option->state & State_Selected) != 0 && (option->state & State_Enabled) != 0;
      if (element == CE_MenuBarItem) {
        painter->fillRect(option->rect, vertical(option->rect, scheme_.menuBarTop, scheme_.menuBarBottom));
      }
      if (!highlighted) break;
      painter->save();
      // A one-pixel drawRect reaches one pixel beyond its rectangle on the right and bottom, hence
      // -2 there. In an item 100 wide, r covers columns 1 to 97 and the border ends at 98, leaving
      // one column free on each side.
      const QRect r = option->rect.adjusted(1, 1, -2, -2);
      painter->fillRect(r, vertical(r, scheme_.menuHighlightTop, scheme_.menuHighlightBottom));
      painter->setPen(toQColor(scheme_.menuHighlightBorder));
      painter->drawRect(r);
      painter->restore();
      if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
        QStyleOptionMenuItem plain = *item;
        // With Selected still set, Fusion would paint its own highlight over the one just drawn.
        plain.state &= ~State_Selected;
        plain.palette.setColor(QPalette::ButtonText, toQColor(scheme_.menuTextHighlighted));
        plain.palette.setBrush(QPalette::Window, Qt::transparent);
        plain.palette.setBrush(QPalette::Button, Qt::transparent);
        QProxyStyle::drawControl(element, &plain, painter, widget);
        return;
      }
      break;
    }
    default: break;
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

void SchemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
  if (element != PE_FrameGroupBox || !skinned()) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(toQColor(scheme_.groupBoxFrame));
  painter->setBrush(Qt::NoBrush);
  // The half-pixel inset centres the one-pixel pen on whole pixels, so that antialiasing does not
  // blur the straight edges.
  painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
  painter->restore();
}

void applySchemeStyle(const GuiColourScheme& scheme) {
  // The application takes ownership of the style, so it is not deleted here.
  auto* style = new SchemeStyle(scheme);
  QApplication::setStyle(style);
  QApplication::setPalette(style->standardPalette());
}

}  // namespace tamrix::gui
