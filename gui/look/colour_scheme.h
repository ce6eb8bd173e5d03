#pragma once
// The program's look: one record of the current colour scheme's colours,
// fonts, metrics and flags, read by the dialogs, the sheets' tab rows, the
// captions and the menus. Fonts are the drawing layer's descriptions, so
// what a layout measures is what a widget shows.

#include <cstdint>

#include "platform/draw/colour.h"
#include "platform/draw/font_metrics.h"

namespace tamrix::gui {

// Scheme 7 draws plain frames: no skinned captions, the platform's look.
inline constexpr int32_t kPlainFramesScheme = 7;

struct GuiColourScheme {
  int32_t schemeNumber = 0;
  // Dialogs take the scheme's colours (else the system's).
  bool themedDialogs = true;
  bool plainFrames = false;
  // The caption flag: captions in the system caption font, not bold.
  bool captionFlag = false;

  draw::Rgb dialogFace;
  draw::Rgb pageFace;
  draw::Rgb sheet;
  draw::Rgb tabCorner;
  draw::Rgb groupBoxText;
  draw::Rgb groupBoxFrame;
  draw::Rgb windowText;
  // Captions: active and inactive gradients, of the main frame and of other
  // windows, and their title colours.
  draw::Rgb captionTop, captionBottom, inactiveCaptionTop, inactiveCaptionBottom;
  draw::Rgb frameCaptionTop, frameCaptionBottom;
  draw::Rgb captionText, inactiveCaptionText, applicationTitle;
  draw::Rgb captionButtonHover, captionButtonPressed, captionGlyph, inactiveCaptionGlyph;
  // Menus.
  draw::Rgb menuBarTop, menuBarBottom;
  draw::Rgb menuText, menuTextHighlighted, menuTextDisabled;
  draw::Rgb menuHighlightTop, menuHighlightBottom, menuHighlightBorder;
  draw::Rgb popupBackground, gutter, check;
  // Header cells and pane headers.
  draw::Rgb headerFace, headerTop, headerBottom;
  draw::Rgb alternateHeaderFace, alternateHeaderTop, alternateHeaderBottom;
  draw::Rgb paneHeader, paneHeaderTop, paneHeaderLine;
  bool flatHeaders = false;

  // Fonts and metrics (buildFonts).
  draw::FontSpec dialogFont;
  draw::FontSpec comboFont;
  draw::FontSpec regularFont;
  draw::FontSpec frameFont;
  draw::FontSpec tabFont;
  draw::FontSpec tabBoldFont;
  draw::FontSpec messageFont;
  int32_t toolbarRowHeight = 0;
  int32_t menuBarRowHeight = 0;
  int32_t frameMetric = 0;
  // The dialog and combo fonts are made once and kept through every release.
  bool lastingFontsMade = false;
};

// The one record of the current scheme.
GuiColourScheme& guiColourScheme();

// Fills the record for a scheme number (0 to 7) and builds its fonts at the
// screen's resolution in dots per inch.
void buildColourScheme(GuiColourScheme& scheme, int32_t schemeNumber, int32_t dotsPerInch);

// (Re)makes the fonts: the dialog and combo fonts once (they survive every
// release), the others from the first installed face of the program's
// list, with the row heights and frame metric that follow from the height
// of an 8-point font.
void buildFonts(GuiColourScheme& scheme, int32_t dotsPerInch);

// Clears the record except the dialog and combo fonts.
void releaseColourScheme(GuiColourScheme& scheme);

// Whether skinned drawing is possible: plain frames off, more than 8 bits
// per pixel and no high-contrast mode.
bool skinnedDrawingPossible(const GuiColourScheme& scheme, int32_t bitsPerPixel, bool highContrast);

// The side of an object window's caption icon for a caption height.
int32_t captionIconSize(int32_t captionHeight);

}  // namespace tamrix::gui
