#pragma once
// The dialogs of a graph's own objects: the text dialog of a free text
// label and the line and shade dialog, and the commands that add a text or
// a line or shade interactively. Each dialog exchanges a record of its
// own, filled from the object and taken back after OK.

#include <cstdint>
#include <string>

namespace tamrix {

class DrawObj;
class Graph;
class GraphEditWindow;
class GrTextObject;
struct GrFontRef;
struct LogFont;

namespace ui {
class NativeWindow;
}

// Control ids of the text dialog ("GR_Text").
namespace grtextdlg {
inline constexpr const char* kTemplate = "GR_Text";
inline constexpr int32_t kText = 500;
inline constexpr int32_t kJustify = 501;  // radios 501 Left, 502 Right, 503 Center
inline constexpr int32_t kPlacement = 504;  // radios 504 Top, 505 Bottom, 506 Left, 507 Right, 508 User
inline constexpr int32_t kInBox = 509;
inline constexpr int32_t kFillColour = 510;
inline constexpr int32_t kFrameColour = 511;
inline constexpr int32_t kX = 512;
inline constexpr int32_t kY = 513;
inline constexpr int32_t kMaxText = 1024;
inline constexpr int32_t kFontButton = 158;
}  // namespace grtextdlg

// Control ids of the font dialog ("FONT_DLG").
namespace grfontdlg {
inline constexpr const char* kTemplate = "FONT_DLG";
inline constexpr int32_t kFace = 6458;
inline constexpr int32_t kSize = 6460;
inline constexpr int32_t kStyle = 6461;  // Regular, Bold, Italic, Bold Italic
inline constexpr int32_t kColour = 6418;
inline constexpr int32_t kStrikeOut = 6450;
inline constexpr int32_t kUnderline = 6451;
inline constexpr int32_t kSample = 6457;
// Hidden fields of the record: the face name, the size in points and the
// colour (0x00BBGGRR); the lists show them.
inline constexpr int32_t kFaceName = 6470;
inline constexpr int32_t kPoints = 6471;
inline constexpr int32_t kColourValue = 6472;
}  // namespace grfontdlg

// Runs the font dialog over a font (heights in graph units) and a text
// colour; 1 on OK with both replaced, the font keeping its escapement.
int32_t chooseGraphFont(LogFont& font, const ui::NativeWindow* owner, uint32_t& colour);
// The same over a font reference of an attribute set or object.
int32_t editGraphFont(GrFontRef& font, const ui::NativeWindow* owner, uint32_t& colour);

// Control ids of the line and shade dialog ("GR_LineAndShade").
namespace grshadedlg {
inline constexpr const char* kTemplate = "GR_LineAndShade";
inline constexpr int32_t kStart = 420;
inline constexpr int32_t kEnd = 421;
inline constexpr int32_t kStartLabel = 422;
inline constexpr int32_t kEndLabel = 423;
inline constexpr int32_t kOrientation = 441;
inline constexpr int32_t kKind = 486;  // radios 486 Shaded Area (0), 487 Line (1)
inline constexpr int32_t kApplyAll = 488;
inline constexpr int32_t kOnTop = 491;
inline constexpr int32_t kPattern = 632;
inline constexpr int32_t kColour = 634;
inline constexpr int32_t kWidth = 635;
// Hidden fields that tell the dialog what the graph offers: the observation
// axis (-1 none), whether the graph is categorical, and which of the four
// axes have series (bit k for axis k).
inline constexpr int32_t kObsAxis = 470;
inline constexpr int32_t kCategorical = 471;
inline constexpr int32_t kAxesInUse = 472;
// Hidden fields of the two colours: the colour list shows the line colour
// while Line is chosen and the shade colour while Shaded Area is.
inline constexpr int32_t kLineColourValue = 473;
inline constexpr int32_t kShadeColourValue = 474;
}  // namespace grshadedlg

// What the line and shade dialog edits.
struct LineShadeRecord {
  std::string startText;
  std::string endText;
  int32_t isLine = 1;
  int32_t onObsAxis = 0;
  int32_t axis = 2;
  uint32_t shadeColour = 0xEAEAEA;
  uint32_t lineColour = 0;
  int32_t linePattern = 0;
  int32_t lineWidth = 1;
  int32_t applyToAll = 0;
  int32_t onTop = 0;
};

// The graph's observation axis: 2 (0 rotated) for a time-series graph, else -1.
int32_t observationAxisOf(const Graph& graph);
// The labels of the line and shade dialog for a kind and an axis.
std::string lineShadeApplyLabel(bool line, int32_t axis);
std::string lineShadeStartLabel(bool line, bool obsAxis, bool categorical, int32_t axis);
std::string lineShadeEndLabel(bool line, bool obsAxis, int32_t axis);
// An orientation whose axis has no series and is not the observation axis
// gives way to the opposite one (left and right, bottom and top swap).
int32_t usableOrientation(int32_t axis, uint32_t axesInUse, int32_t obsAxis);

LineShadeRecord lineShadeRecordOf(const DrawObj& object);
// Shows the dialog over the record; true on OK with the record updated.
bool runLineShadeDialog(const Graph& graph, LineShadeRecord& record, const ui::NativeWindow* owner);
// The record's settings and texts into the object; false with the thread's
// error set when the texts are no position.
bool applyLineShadeRecord(DrawObj& object, const LineShadeRecord& record);

// The editors of the objects: 1 when something changed. The text editor
// removes a label left empty (the object is gone then).
int32_t editTextObject(GrTextObject& text, const ui::NativeWindow* owner);
int32_t editLineShade(DrawObj& object, const ui::NativeWindow* owner);

// A position text of the text dialog in graph units: inches strictly
// between -50 and 50 (dollar signs and thousands commas allowed); false
// for anything else.
bool positionFromText(const std::string& text, int32_t& units);

// A user-placed text at 0, 0 added to the graph and edited.
int32_t addTextInteractive(Graph& graph, GraphEditWindow* window);
// A line or shade for the graph selected in the window, else the graph;
// on a multiple graph one for every member.
int32_t addLineShadeInteractive(Graph& graph, GraphEditWindow* window);

}  // namespace tamrix
