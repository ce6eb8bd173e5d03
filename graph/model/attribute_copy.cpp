// Copying attribute sets by groups of settings, the built-in presentation
// presets and their tweaks.

#include <algorithm>
#include <cstring>

#include "graph/model/gr_attributes.h"
#include "graph/model/gr_create_opt.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

// Modifier of copySelected() that holds back more than the title: the range modes, user bounds,
// scale options and axis assignments of the target stay as well.
constexpr uint32_t kNoTexts = 0x2000000;

// Reads types[0], so the attribute set must hold at least one type entry.
bool isBoxPlotKind(const GrAttributes& a) { return ((a.types[0].type >> 20) & 0xFF) == 0x05; }

// Takes the bits under the mask from `from` and keeps the others: 0xF0 and 0x0F under mask 0x3C
// give 0xC0 | 0x0C = 0xCC. Groups sharing one flag word can thus be copied independently.
void copyBits(uint16_t& to, uint16_t from, uint16_t mask) {
  to = static_cast<uint16_t>((to & ~mask) | (from & mask));
}
void copyBits(uint8_t& to, uint8_t from, uint8_t mask) {
  to = static_cast<uint8_t>((to & ~mask) | (from & mask));
}

void copyLegendPlace(GrAttributes& t, const GrAttributes& s) {
  t.legendX = s.legendX;
  t.legendY = s.legendY;
  t.legendPosition = s.legendPosition;
  t.legendBox = s.legendBox;
  t.legendOption = s.legendOption;
}

void copyLabelLook(GrAxisRecord& t, const GrAxisRecord& s) {
  t.labelFont = s.labelFont;
  t.labelColour = s.labelColour;
  t.labelAngle[0] = s.labelAngle[0];
  t.labelAngle[1] = s.labelAngle[1];
}

// The user range of an axis: a multiple graph's set keeps no bounds of its
// own, and a multiple source's unset bounds do not overwrite a member's.
void copyUserRange(GrAxisRecord& t, const GrAxisRecord& s, bool targetMultiple, bool sourceMultiple) {
  if (targetMultiple) {
    t.userMin = NA;
    t.userMax = NA;
    return;
  }
  // The bounds are judged one by one: a multiple source with an unset minimum and a maximum of 50
  // changes the maximum alone. From a single graph, NA is copied too and clears the target's
  // bound.
  if (!(sourceMultiple && isNA(s.userMin))) t.userMin = s.userMin;
  if (!(sourceMultiple && isNA(s.userMax))) t.userMax = s.userMax;
}

void copyMargins(GrAttributes& t, const GrAttributes& s) {
  t.marginX = s.marginX;
  t.marginY = s.marginY;
}

void copyLineFields(GrLineStyle& t, const GrLineStyle& s) { s.copyTo(&t); }
void copyFillFields(GrLineStyle& t, const GrLineStyle& s) { s.copyFillTo(&t); }

void copyBoxStyles(GrAttributes& t, const GrAttributes& s) {
  std::memcpy(t.boxColours, s.boxColours, sizeof t.boxColours);
  std::memcpy(t.boxWidths, s.boxWidths, sizeof t.boxWidths);
  std::memcpy(t.boxSymbols, s.boxSymbols, sizeof t.boxSymbols);
  std::memcpy(t.boxSizes, s.boxSizes, sizeof t.boxSizes);
  t.boxFlags = s.boxFlags;
  t.boxConfidence = s.boxConfidence;
}

}  // namespace

// Each bit of `groups` selects a family of settings, and `modifiers` narrows or extends what is
// copied. The target's fixedMask and fixedMask2 protect some of its settings whatever the groups
// say. Blocks run in a fixed order and several write the same fields, so a later block wins.
void GrAttributes::copySelected(const GrAttributes& source, uint32_t groups, uint32_t modifiers) {
  if (&source == this) return;
  GrAttributes& t = *this;
  const GrAttributes& s = source;
  const bool noTexts = (modifiers & kNoTexts) != 0;
  // Any fixed bit in the target blocks most of the per-axis settings below; label fonts, colours
  // and angles are mostly copied regardless.
  const bool notFixed = t.fixedMask == 0 && t.fixedMask2 == 0;

  // Runs before the groups and does not return, so with groups of 0 it is the whole copy. The
  // 0x80000 branch uses it in that way.
  if ((modifiers & 0x40000) != 0) {
    copyLegendPlace(t, s);
    copyBits(t.scaleFlags, s.scaleFlags, 0x21);
    for (int32_t a = 0; a < 4; ++a) {
      GrAxisRecord& ta = t.axes[a];
      const GrAxisRecord& sa = s.axes[a];
      ta.scaleKind = sa.scaleKind;
      ta.rangeMode = sa.rangeMode;
      ta.scaleOption = sa.scaleOption;
      copyBits(ta.axisFlags, sa.axisFlags, kAxisLabelsHidden);
      // For a target without fixed bits the whole flag byte is taken, which replaces the masked
      // copy just above.
      if (notFixed) {
        ta.tickStyle = sa.tickStyle;
        ta.axisFlags = sa.axisFlags;
        copyLabelLook(ta, sa);
      }
    }
  }
  // Takes over the look but not the content: group mask 0x0FDFFFF8 leaves out 0x03 (types), 0x04
  // (by options) and 0x200000 (layout code). The nested calls do not pass 0x80000, so the
  // recursion is one level deep.
  if ((modifiers & 0x80000) != 0) {
    // Group 0x200 in the nested call overwrites legendFlags, so the target's own value is saved
    // and put back.
    const uint8_t keptLegend = t.legendFlags;
    copySelected(s, 0x0FDFFFF8, 0x8200000);
    t.legendFlags = keptLegend;
    // Must follow the first nested call, which copies the legend's place and the axis settings
    // from the source; this call puts the defaults over them.
    copySelected(graphDefaultAttributes(), 0, 0x40000);
    t.missingValueMode = s.missingValueMode;
    return;
  }
  if ((groups & 0x200000) != 0) t.layoutCode = s.layoutCode;
  if ((groups & 0x10) != 0) {
    if ((t.fixedMask & 0x02) == 0) {
      t.frameHeight = s.frameHeight;
      t.frameWidth = s.frameWidth;
      // Groups 0x10 and 0x08 split frameFlags between them: the low four bits here, 0xF030 there.
      // Neither disturbs the other's part.
      copyBits(t.frameFlags, s.frameFlags, 0x000F);
    }
    if ((t.fixedMask & 0x30) == 0) copyMargins(t, s);
  }
  if ((groups & 0x08) != 0) {
    copyBits(t.frameFlags, s.frameFlags, 0xF030);
    if ((t.fixedMask & 0x04) == 0) t.frameStyle = s.frameStyle;
    t.backgroundColour = s.backgroundColour;
    t.plotFillColour = s.plotFillColour;
    t.frameColour = s.frameColour;
    t.frameLineWidth = s.frameLineWidth;
  }
  if ((groups & 0x20) != 0) {
    t.gridColour = s.gridColour;
    t.gridWidth = s.gridWidth;
    t.gridPattern = s.gridPattern;
    t.dataOption = s.dataOption;
    t.gridOption = s.gridOption;
    t.dateLabelOption = s.dateLabelOption;
    // Only the grid line bit is taken, so the axes keep their label and inversion flags.
    for (int32_t a = 0; a < 4; ++a) copyBits(t.axes[a].axisFlags, s.axes[a].axisFlags, kAxisGridLines);
  }
  // Lets the margins be copied without the frame size, under the same fixed bits as in group 0x10.
  if ((groups & 0x800000) != 0 && (t.fixedMask & 0x30) == 0) copyMargins(t, s);
  if ((groups & 0x800) != 0) {
    t.axisPosA = s.axisPosA;
    t.axisPosB = s.axisPosB;
    t.textFont = s.textFont;
    t.seriesGroupMode = s.seriesGroupMode;
  }
  if ((groups & 0x2000) != 0) {
    // With modifier 0x4000000 the target keeps its own bit 0x4000 of displayFlags.
    copyBits(t.displayFlags, s.displayFlags, (modifiers & 0x4000000) != 0 ? 0xBFFF : 0xFFFF);
  }
  if ((groups & 0x200) != 0) {
    // With modifier 0x100000 the target keeps its own bit 0x02 of legendFlags.
    copyBits(t.legendFlags, s.legendFlags, (modifiers & 0x100000) != 0 ? 0xFD : 0xFF);
    copyLegendPlace(t, s);
    t.legendFont = s.legendFont;
    t.legendTextColour = s.legendTextColour;
    t.legendFillColour = s.legendFillColour;
    t.legendFrameColour = s.legendFrameColour;
  }
  if ((groups & 0x100) != 0) {
    // scaleFlags is shared by three groups with separate masks: 0x5A here, 0x20 in group 0x40 and
    // 0x01 in group 0x80. A bit added to one mask must not appear in the others.
    copyBits(t.scaleFlags, s.scaleFlags, 0x5A);
    t.obsLabelOption = s.obsLabelOption;
    t.dateLabelRule = s.dateLabelRule;
    std::memcpy(t.obsLabelBlock, s.obsLabelBlock, sizeof t.obsLabelBlock);
    t.dateLabelStep = s.dateLabelStep;
    if (!noTexts) t.title = s.title;
    for (int32_t a = 0; a < 4; ++a) {
      copyLabelLook(t.axes[a], s.axes[a]);
      if (notFixed) {
        if (!noTexts) t.axes[a].scaleOption = s.axes[a].scaleOption;
        t.axes[a].tickStyle = s.axes[a].tickStyle;
        copyBits(t.axes[a].axisFlags, s.axes[a].axisFlags, kAxisLabelsHidden);
      }
    }
  }
  if ((groups & 0x40) != 0) {
    copyBits(t.scaleFlags, s.scaleFlags, 0x20);
    if (notFixed) {
      // Asked once before the loop, since these answers decide for all four axes how user bounds
      // are treated.
      const bool targetMultiple = t.isMultipleSet();
      const bool sourceMultiple = s.isMultipleSet();
      for (int32_t a = 0; a < 4; ++a) {
        GrAxisRecord& ta = t.axes[a];
        const GrAxisRecord& sa = s.axes[a];
        ta.scaleKind = sa.scaleKind;
        if (!noTexts) {
          ta.rangeMode = sa.rangeMode;
          ta.scaleOption = sa.scaleOption;
          copyUserRange(ta, sa, targetMultiple, sourceMultiple);
        }
        // The inversion flag belongs to this group and is copied even under kNoTexts; group 0x80
        // takes the other bits of the byte.
        copyBits(ta.axisFlags, sa.axisFlags, kAxisInverted);
      }
    }
  }
  if ((groups & 0x80) != 0) {
    copyBits(t.scaleFlags, s.scaleFlags, 0x01);
    for (int32_t a = 0; a < 4; ++a) {
      GrAxisRecord& ta = t.axes[a];
      const GrAxisRecord& sa = s.axes[a];
      copyLabelLook(ta, sa);
      if (notFixed && !noTexts) {
        ta.scaleOption = sa.scaleOption;
        ta.tickStyle = sa.tickStyle;
        copyBits(ta.axisFlags, sa.axisFlags, static_cast<uint8_t>(~kAxisInverted));
        ta.unitsCode = sa.unitsCode;
        ta.labelFormat[0] = sa.labelFormat[0];
        ta.labelFormat[1] = sa.labelFormat[1];
      }
    }
  }
  if ((groups & 0x20000) != 0) {
    t.panelColour1 = s.panelColour1;
    t.panelColour2 = s.panelColour2;
    t.panelColour3 = s.panelColour3;
    t.panelColour4 = s.panelColour4;
    t.panelColour5 = s.panelColour5;
    t.panelOption = s.panelOption;
    t.panelLineWidth = s.panelLineWidth;
    t.panelFont = s.panelFont;
  }
  if ((groups & 0x03) != 0) {
    // If either side is a box plot, the target keeps its type entries, their count and its create
    // options, while the graph type and the contraction settings below are still copied.
    if (!isBoxPlotKind(t) && !isBoxPlotKind(s)) {
      const int32_t pairs = std::max<int32_t>(s.typeCount, 1);
      // The target has to grow before the loop writes to types[i]. A typeCount of 0 still copies
      // one entry, and the loop also stops at the end of the source's own vector.
      t.ensureTypePairs(pairs);
      for (int32_t i = 0; i < pairs && i < static_cast<int32_t>(s.types.size()); ++i) t.types[i] = s.types[i];
      t.typeCount = static_cast<int16_t>(pairs);
      t.setCreateOptions(s.createOptions());
    }
    t.missingValueMode = s.missingValueMode;
    t.graphType = s.graphType;
    t.graphSubKind = s.graphSubKind;
    t.contraction = s.contraction;
    t.contractionQuantile = s.contractionQuantile;
  }
  if ((groups & 0x04) != 0) t.setByOptions(s.byOptions());
  if ((groups & 0x100000) != 0) t.missingValueMode = s.missingValueMode;

  // Styles are visited only if a group or modifier that touches them is set; 0x140 stands for
  // groups 0x100 and 0x40 together.
  const bool perStyle =
      (groups & (0x03 | 0x800 | 0x1000 | 0x140 | 0x200)) != 0 || (modifiers & 0x400000) != 0;
  if (perStyle) {
    const bool eitherMultiple = t.isMultipleSet() || s.isMultipleSet();
    // Runs over the source's styles, so further styles of the target stay as they are. A null on
    // either side ends the loop, not just this step.
    for (int32_t i = 0; i < s.styleCount(); ++i) {
      const GrLineStyle* from = s.lineStyle(i);
      GrLineStyle* to = t.lineStyle(i, true);
      if (from == nullptr || to == nullptr) break;
      if ((groups & 0x03) != 0) to->stepMode = from->stepMode;
      if ((groups & 0x800) != 0) copyLineFields(*to, *from);
      if ((groups & 0x1000) != 0) copyFillFields(*to, *from);
      if ((groups & 0x140) != 0 && !noTexts) {
        to->axisCode = from->axisCode;
        to->requestedAxis = from->requestedAxis;
      }
      if ((groups & 0x200) != 0) {
        const bool shared = t.sharesLegend();
        // A graph built again from its data takes its series' names, but not
        // over an entry the user typed (flag 0x01).
        const bool typed = (from->legendFlags & 0x01) != 0 && !from->legendText.isEmpty();
        // Without modifier 0x200000 the source text is always allowed. With it, a non-empty text
        // passes only if the target shares its legend or the source entry carries flag 0x01; an
        // empty text does not pass.
        const bool textAllowed =
            (modifiers & 0x200000) == 0 || (shared && !from->legendText.isEmpty()) || typed;
        // If either set is a multiple one, texts are taken only into a shared legend, and only
        // where the target's entry has no flags yet.
        const bool setsAllowed = !eitherMultiple || (shared && to->legendFlags == 0);
        if (textAllowed && setsAllowed) to->legendText = from->legendText;
      }
      // Has to stay after the text, because the test above reads the target's old legendFlags.
      if ((modifiers & 0x400000) != 0) to->legendFlags = from->legendFlags;
    }
  }
  if ((groups & 0x4000) != 0) copyBoxStyles(t, s);
}

// A narrower copy than copySelected(): group bits match in position, but the target's fixed masks
// are not consulted and some groups take fewer fields. The modifier bits 0x1000000 and 0x10000000
// to 0x80000000 select settings here that no group covers.
void GrAttributes::copyTypeGroups(const GrAttributes& source, uint32_t groups, uint32_t modifiers) {
  if (&source == this) return;
  GrAttributes& t = *this;
  const GrAttributes& s = source;
  if ((groups & (1u << 21)) != 0) t.layoutCode = s.layoutCode;
  if ((modifiers & (1u << 30)) != 0) t.frameStyle = s.frameStyle;
  if ((modifiers & (1u << 31)) != 0) copyBits(t.frameFlags, s.frameFlags, 0x02);
  if ((groups & 0x800000) != 0) copyMargins(t, s);
  // Unlike in copySelected(), the text font and the series group mode are not part of this group
  // here.
  if ((groups & (1u << 11)) != 0) {
    t.axisPosA = s.axisPosA;
    t.axisPosB = s.axisPosB;
  }
  if ((groups & (1u << 13)) != 0) {
    copyBits(t.displayFlags, s.displayFlags, (modifiers & 0x4000000) != 0 ? 0xBFFF : 0xFFFF);
  }
  if ((modifiers & 0x1000000) != 0) {
    t.scaleFlags = s.scaleFlags;
    t.obsLabelOption = s.obsLabelOption;
    t.dateLabelRule = s.dateLabelRule;
    std::memcpy(t.obsLabelBlock, s.obsLabelBlock, sizeof t.obsLabelBlock);
    t.dateLabelStep = s.dateLabelStep;
  }
  const bool targetMultiple = t.isMultipleSet();
  const bool sourceMultiple = s.isMultipleSet();
  for (int32_t a = 0; a < 4; ++a) {
    GrAxisRecord& ta = t.axes[a];
    const GrAxisRecord& sa = s.axes[a];
    if ((modifiers & 0x10000000) != 0) {
      ta.labelAngle[0] = sa.labelAngle[0];
      ta.labelAngle[1] = sa.labelAngle[1];
    }
    if ((groups & (1u << 6)) != 0) {
      ta.rangeMode = sa.rangeMode;
      ta.scaleOption = sa.scaleOption;
      copyUserRange(ta, sa, targetMultiple, sourceMultiple);
      ta.scaleKind = sa.scaleKind;
    }
    if ((modifiers & 0x20000000) != 0) {
      // Takes the complete flag byte, inversion and grid lines included.
      ta.axisFlags = sa.axisFlags;
      ta.tickStyle = sa.tickStyle;
    }
  }
  if ((groups & (1u << 20)) != 0) t.missingValueMode = s.missingValueMode;
  // The remaining work is per style, so the call ends here unless group 0x800, 0x4000, 0x1000,
  // 0x100 or 0x40 is set.
  if ((groups & ((1u << 11) | (1u << 14) | (1u << 12) | 0x140)) == 0) return;
  for (int32_t i = 0; i < s.styleCount(); ++i) {
    const GrLineStyle* from = s.lineStyle(i);
    GrLineStyle* to = t.lineStyle(i, true);
    if (from == nullptr || to == nullptr) break;
    if ((groups & (1u << 11)) != 0) {
      copyLineFields(*to, *from);
    } else if ((groups & (1u << 14)) != 0 && i == 0) {
      to->symbolSize = from->symbolSize;
    }
    if ((groups & (1u << 12)) != 0) copyFillFields(*to, *from);
    if ((groups & 0x140) != 0) {
      to->axisCode = from->axisCode;
      to->requestedAxis = from->requestedAxis;
    }
  }
}

// The three switches are independent, and the changes build on the current values, so a second
// call with `thicken` widens the lines again.
void GrAttributes::applyPresentationTweaks(bool thicken, bool widen, bool recolour) {
  if (widen) {
    normaliseFrameSize();
    // Makes the frame at least two and a half times as wide as high: 300 by 400 has 750 > 400 and
    // gets width 300 * 5 / 2 = 750. A frame already wider keeps its width.
    if (frameHeight * 2.5 > frameWidth) {
      frameWidth = static_cast<int16_t>(frameHeight * 5 / 2);
      normaliseFrameSize();
    }
    marginY = 0;
  }
  if (thicken) {
    // Holds the new width of the last style visited and caps the other line widths below; 6
    // applies if there is no style at all.
    int32_t last = 6;
    for (int32_t i = 0; i < 30; ++i) {
      GrLineStyle* style = lineStyle(i, false);
      if (style == nullptr) break;
      const int32_t w = style->lineWidth;
      // Thin lines gain more: 3 becomes 6 and 5 becomes 7, while 8 would give 10 and is cut to 9.
      const int32_t widened = w < 5 ? w + 3 : w + 2;
      last = std::min(widened, 9);
      style->lineWidth = static_cast<uint8_t>(last);
    }
    // One step wider, but not above `last` even if the old width was: with last = 6, a width of 2
    // becomes 3 and 6 stays 6.
    const auto thicker = [last](uint8_t old) { return static_cast<uint8_t>(std::min(last, old + 1)); };
    gridWidth = thicker(gridWidth);
    frameLineWidth = thicker(frameLineWidth);
    panelLineWidth = thicker(panelLineWidth);
  }
  if (recolour) dateLabelRule = 0x8600B4;
}

// Works in three layers: settings common to presets from 1 up, then the preset's own values over
// them, then the tweaks. A preset of 0 or less gets the tweaks alone, and one above 8 has no
// values of its own.
void GrAttributes::applyPreset(int32_t preset, bool thicken, bool widen, bool recolour) {
  // Skips missing styles and goes on to index 29, whereas the thickening loop stops at the first
  // missing one.
  const auto forStyles = [this](auto&& change) {
    for (int32_t i = 0; i < 30; ++i) {
      if (GrLineStyle* style = lineStyle(i, false)) change(*style, i);
    }
  };
  if (preset >= 1) {
    frameFlags = static_cast<uint16_t>(frameFlags & ~0x20);
    frameLineWidth = preset > 2 ? 3 : 2;
    const GrPalette lines = preset == 2 || preset == 3 ? GrPalette::kA : GrPalette::kB;
    const GrPalette fills = preset <= 2 ? GrPalette::kD : GrPalette::kC;
    // These are starting values: presets 3 and 6 replace the line and fill colours later, and 5
    // and 6 the line width, but fillGray stays as set here.
    forStyles([&](GrLineStyle& s, int32_t i) {
      s.lineWidth = 3;
      s.lineColour = paletteColour(lines, i);
      s.fillColour = paletteColour(fills, i);
      s.fillGray = presetStyleGray(i);
    });
    if (preset >= 2) frameFlags = static_cast<uint16_t>(frameFlags & 0x0FFF);
  }
  // Only adds the flag on axis 0; grid lines already on for other axes remain.
  const auto gridOnLeft = [this] { axes[0].axisFlags |= kAxisGridLines; };
  switch (preset) {
    case 2:
      frameHeight = 300;
      frameWidth = 400;
      backgroundColour = 0xE8E8E8;
      panelColour1 = 0xE0E0E0;
      break;
    case 3:
      frameHeight = 300;
      frameWidth = 400;
      legendFont.height = -1200;
      panelFont.height = -1200;
      panelColour1 = 0xE0E0E0;
      frameLineWidth = 4;
      // Respects the fixed bit that also guards the frame size in copySelected(), though the
      // height and width above are set regardless.
      if ((fixedMask & 0x02) == 0) frameFlags = static_cast<uint16_t>(frameFlags & ~0x06);
      gridPattern = 1;
      gridColour = 0xA8A8A8;
      backgroundColour = 0xC0FFFF;
      forStyles([](GrLineStyle& s, int32_t i) {
        s.lineColour = paletteColour(GrPalette::kBasic, i);
        s.fillColour = paletteColour(GrPalette::kBasic, i);
      });
      break;
    case 4:
      backgroundColour = 0xEBE6E1;
      frameStyle = 1;
      gridOnLeft();
      gridColour = 0xD2D2D2;
      gridPattern = 1;
      gridWidth = 2;
      marginX = marginY = 2;
      break;
    case 5:
      backgroundColour = 0xFFFFFF;
      frameStyle = 16;
      marginX = marginY = 2;
      plotFillColour = 0xDCDCDC;
      gridColour = 0xEBEBEB;
      gridPattern = 0;
      gridWidth = 3;
      frameColour = 0xAAAAAA;
      frameLineWidth = 3;
      gridOnLeft();
      legendFillColour = 0xDCDCDC;
      legendFrameColour = 0xDCDCDC;
      panelColour1 = 0xB9B9B9;
      panelColour2 = 0xAAAAAA;
      panelColour3 = 0xDCDCDC;
      panelColour4 = 0xDCDCDC;
      panelLineWidth = 1;
      forStyles([](GrLineStyle& s, int32_t) { s.lineWidth = 4; });
      break;
    case 6:
      frameStyle = 16;
      marginX = marginY = 2;
      backgroundColour = 0xFFFFFF;
      plotFillColour = 0x564132;
      gridColour = 0xD2C0BE;
      gridWidth = 3;
      gridOnLeft();
      legendFillColour = 0x564132;
      legendTextColour = 0xF5F5F5;
      legendFrameColour = 0x564632;
      panelColour1 = 0x6E584A;
      panelColour2 = 0xD2C0BE;
      panelColour3 = 0xAFAAA0;
      panelColour4 = 0xD7D2C8;
      panelLineWidth = 2;
      forStyles([](GrLineStyle& s, int32_t i) {
        static constexpr uint32_t kFirst[3] = {0x60FFFF, 0xE6A0FF, 0x82FF96};
        s.lineWidth = 5;
        s.fillColour = paletteColour(GrPalette::kC, i);
        // The test keeps the index within the three-entry table. Style 4 has a colour of its own,
        // so the palette serves style 3 and those from 5 on.
        if (i < 3) {
          s.lineColour = kFirst[i];
        } else if (i == 4) {
          s.lineColour = 0xF0F0F0;
        } else {
          s.lineColour = paletteColour(GrPalette::kC, i);
        }
      });
      break;
    case 7:
      frameStyle = 0;
      legendBox = 0;
      legendOption = 1;
      legendPosition = 2;
      backgroundColour = 0xFFFFFF;
      // Adds one bit and keeps the others, unlike the plain assignments around it.
      scaleFlags |= 0x08;
      break;
    case 8:
      // Bit 0x20 is already cleared by the common part, so what this adds is clearing 0x10.
      frameFlags = static_cast<uint16_t>(frameFlags & ~0x30);
      frameStyle = 1;
      backgroundColour = 0xFFFFFF;
      break;
    default: break;
  }
  // Comes last so that thickening starts from the preset's widths: under preset 5 a style goes
  // from 4 to 7 and the grid from 3 to 4.
  applyPresentationTweaks(thicken, widen, recolour);
}

}  // namespace tamrix
