#pragma once
// The program's look over Qt: a proxy of the Fusion style that takes its
// palette from the colour scheme and draws the skinned parts itself:
// gradient captions of object windows, the menu bar's gradient, highlighted
// menu items, and rounded group boxes. With plain frames (or where skinned
// drawing is not possible) it draws as Fusion does.

#include <QProxyStyle>

#include "gui/look/colour_scheme.h"

namespace tamrix::gui {

class SchemeStyle final : public QProxyStyle {
 public:
  explicit SchemeStyle(const GuiColourScheme& scheme);

  QPalette standardPalette() const override;
  void polish(QPalette& palette) override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;

 private:
  bool skinned() const;
  const GuiColourScheme& scheme_;
};

// Puts the scheme's style and palette on the application.
void applySchemeStyle(const GuiColourScheme& scheme);

}  // namespace tamrix::gui
