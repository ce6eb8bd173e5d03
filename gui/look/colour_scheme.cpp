/*
 * Fills and clears the single record of colours, fonts and metrics that the rest of the look
 * reads. A build releases the old record, stores the scheme number and colours, and makes the
 * fonts last, because the tab fonts depend on that number. The dialog and combo fonts are carried
 * across each release, so widgets sized with them keep their measure.
 */
#include "gui/look/colour_scheme.h"

#include <string>

namespace tamrix::gui {
namespace {

constexpr const char* kDialogFace = "MS SHELL DLG 2";
// The faces tried for the regular font, in order.
constexpr const char* kRegularFaces[] = {"Segoe UI", "Tahoma", "MS Sans Serif", "Helv"};

draw::FontSpec fontOf(const std::string& face, int32_t pixels, int32_t weight) {
  draw::FontSpec font;
  font.face = face;
  font.pixelHeight = pixels;
  font.weight = weight;
  return font;
}

// The first face of the list that this system can show: one whose family
// (or the family that stands in for it) is installed.
std::string firstInstalledFace() {
  // The listed name is returned, not the family that stands in for it. If none resolves, the first
  // name is returned anyway, so the result is never empty.
  for (const char* face : kRegularFaces) {
    if (!draw::resolvedFamily(face).empty()) return face;
  }
  return kRegularFaces[0];
}

}  // namespace

GuiColourScheme& guiColourScheme() {
  static GuiColourScheme scheme;
  return scheme;
}

void buildFonts(GuiColourScheme& s, int32_t dotsPerInch) {
  // Heights as the first platform kept them: negative for a character height.
  const int32_t h8 = -draw::pointsToPixels(8, dotsPerInch);
  // These two fonts keep the resolution of the first call; a later call with another dotsPerInch
  // resizes only the others.
  if (!s.lastingFontsMade) {
    s.dialogFont = fontOf(kDialogFace, -h8, 400);
    s.comboFont = fontOf(kDialogFace, -h8, 400);
    s.lastingFontsMade = true;
  }
  const std::string face = firstInstalledFace();
  // Halving and doubling rounds down to an even height. If 8 points come to 11 pixels, h8 is -11,
  // the row is 2 * (18 / 2) = 18, the menu bar row 19 and the frame metric 21.
  s.toolbarRowHeight = 2 * ((7 - h8) / 2);
  s.menuBarRowHeight = s.toolbarRowHeight + 1;
  s.regularFont = fontOf(face, -h8, 400);
  // No system metrics stand behind these fonts here, so the working height
  // stays that of the 8-point font.
  const int32_t working = h8;
  s.messageFont = fontOf(face, -working, s.captionFlag ? 400 : 700);
  s.frameMetric = 10 - working;
  s.frameFont = fontOf(face, -working, 400);
  if (s.schemeNumber == kPlainFramesScheme) {
    s.tabFont = fontOf("Arial", -h8, 100);
    s.tabBoldFont = fontOf("Arial", -h8, 700);
  } else {
    s.tabFont = fontOf(face, -h8, 400);
    s.tabBoldFont = fontOf(face, -h8, 700);
  }
}

void releaseColourScheme(GuiColourScheme& s) {
  const draw::FontSpec dialog = s.dialogFont;
  const draw::FontSpec combo = s.comboFont;
  const bool made = s.lastingFontsMade;
  s = GuiColourScheme();
  s.dialogFont = dialog;
  s.comboFont = combo;
  s.lastingFontsMade = made;
}

void buildColourScheme(GuiColourScheme& s, int32_t schemeNumber, int32_t dotsPerInch) {
  // This has to come first: it also returns the flags to their defaults, so a captionFlag set
  // before the call does not last. Set it afterwards and call buildFonts again for messageFont to
  // follow.
  releaseColourScheme(s);
  s.schemeNumber = schemeNumber;
  s.plainFrames = schemeNumber == kPlainFramesScheme;
  using draw::Rgb;
  s.dialogFace = {236, 239, 244};
  s.pageFace = {248, 249, 251};
  s.sheet = {226, 231, 238};
  s.tabCorner = {200, 206, 214};
  s.groupBoxText = {30, 60, 120};
  s.groupBoxFrame = {160, 172, 190};
  s.windowText = {0, 0, 0};
  s.captionTop = {92, 132, 196};
  s.captionBottom = {52, 92, 160};
  s.inactiveCaptionTop = {196, 204, 216};
  s.inactiveCaptionBottom = {170, 180, 196};
  s.frameCaptionTop = {72, 112, 180};
  s.frameCaptionBottom = {40, 76, 140};
  s.captionText = {255, 255, 255};
  s.inactiveCaptionText = {70, 70, 70};
  s.applicationTitle = {220, 230, 250};
  s.captionButtonHover = {120, 160, 220};
  s.captionButtonPressed = {40, 70, 130};
  s.captionGlyph = {255, 255, 255};
  s.inactiveCaptionGlyph = {120, 120, 120};
  s.menuBarTop = {246, 248, 251};
  s.menuBarBottom = {222, 228, 237};
  s.menuText = {0, 0, 0};
  s.menuTextHighlighted = {0, 0, 0};
  s.menuTextDisabled = {150, 150, 150};
  s.menuHighlightTop = {253, 236, 190};
  s.menuHighlightBottom = {250, 214, 130};
  s.menuHighlightBorder = {219, 170, 70};
  s.popupBackground = {252, 252, 252};
  s.gutter = {238, 240, 244};
  s.check = {60, 90, 150};
  s.headerFace = {232, 236, 242};
  s.headerTop = {250, 251, 253};
  s.headerBottom = {220, 226, 235};
  s.alternateHeaderFace = {224, 230, 238};
  s.alternateHeaderTop = {244, 247, 251};
  s.alternateHeaderBottom = {210, 218, 230};
  s.paneHeader = {214, 222, 234};
  s.paneHeaderTop = {244, 247, 251};
  s.paneHeaderLine = {160, 172, 190};
  if (s.plainFrames) {
    // Equal ends turn the caption gradient into a flat fill.
    s.captionTop = s.captionBottom = {240, 240, 240};
    s.captionText = {0, 0, 0};
  }
  buildFonts(s, dotsPerInch);
}

bool skinnedDrawingPossible(const GuiColourScheme& scheme, int32_t bitsPerPixel, bool highContrast) {
  return !scheme.plainFrames && bitsPerPixel > 8 && !highContrast;
}

// Two pixels are kept free before a size is chosen: height 28 gives 24, 24 gives 20, 20 gives 18.
// Heights 16 to 19 all give 16, and from 15 down the icon is the height less 2, so 15 gives 13.
int32_t captionIconSize(int32_t captionHeight) {
  const int32_t room = captionHeight - 2;
  if (room >= 26) return 24;
  if (room >= 22) return 20;
  if (room >= 18) return 18;
  return captionHeight > 15 ? 16 : room;
}

}  // namespace tamrix::gui
