// The SAVE procedure of graphs: the option keys of the file kind, size,
// unit, colour, bounding box, orientation, transparency and resolution, the
// file name and the size a copy of the graph is exported at.

#include <cctype>
#include <cmath>
#include <memory>
#include <string>

#include "graph/device/graph_export.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/options/option_tokens.h"
#include "graph/options/save_settings.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_names.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kBadDotsPerInch = 1535;
constexpr int32_t kPixelsOnVector = 1580;

// Indexed by file kind, as is the table of names below; both must follow the numbers fileKindOf
// answers. Kinds 0 to 2 are vector formats and 3 to 6 bitmaps.
constexpr const char* kExtensions[] = {".wmf", ".emf", ".eps", ".bmp", ".gif", ".jpg", ".png"};
constexpr const char* kKindNames[] = {"a Windows metafile", "an enhanced metafile", "Encapsulated PostScript",
                                      "a BMP bitmap",       "a GIF image",          "a JPEG image",
                                      "a PNG image"};

// Bytes are compared as unsigned, so characters above 127 are not taken for blanks where char is
// signed.
std::string trimmedUpper(std::string_view v) {
  while (!v.empty() && static_cast<unsigned char>(v.front()) <= 32) v.remove_prefix(1);
  while (!v.empty() && static_cast<unsigned char>(v.back()) <= 32) v.remove_suffix(1);
  std::string out(v);
  for (char& c : out) c = textchars::asciiUpper(c);
  return out;
}

bool isOneOf(const std::string& key, std::initializer_list<const char*> words) {
  for (const char* w : words) {
    if (key == w) return true;
  }
  return false;
}

// The caller picks the answer for an unknown word; readSaveSettings passes -1 to notice one.
int32_t fileKindOf(const std::string& value, int32_t current) {
  if (value == "WMF") return 0;
  if (isOneOf(value, {"EMF", "META", "METAFILE"})) return 1;
  if (isOneOf(value, {"EPS", "PS", "POSTSCRIPT"})) return 2;
  if (value == "BMP") return 3;
  if (value == "GIF") return 4;
  if (isOneOf(value, {"JPEG", "JPG"})) return 5;
  if (value == "PNG") return 6;
  return current;
}

int32_t unitOf(const std::string& value, int32_t current) {
  if (isOneOf(value, {"IN", "INCH", "INCHES"})) return 0;
  if (value == "CM") return 1;
  if (isOneOf(value, {"PT", "PTS", "POINT", "POINTS"})) return 2;
  if (isOneOf(value, {"PICA", "PICAS"})) return 3;
  if (value == "PIXELS") return 4;
  // An unknown unit word keeps the unit in force and raises no error.
  return current;
}

}  // namespace

// Gives the inches in one unit, by which a typed size is multiplied: 10 cm become 3.937, and 480
// pixels at 96 dots per inch become 5. Without a positive resolution pixels give 0, which
// saveExportSize treats as no usable size.
double saveUnitInches(int32_t unit, int32_t dotsPerInch) {
  switch (unit) {
    case 1: return 0.3937;
    case 2: return 0.013889;
    case 3: return 0.083333;
    case 4: return dotsPerInch > 0 ? 1.0 / dotsPerInch : 0;
    default: return 1;
  }
}

// Options are read in order and a later one replaces an earlier one; unknown keys are passed over.
// On false, settings read before the error remain in s.
bool readSaveSettings(std::span<const vstring> options, SaveSettings& s) {
  const int32_t n = optionCount(options);
  for (int32_t i = 0; i < n && !threadErrorPending(); ++i) {
    std::string_view text = options[static_cast<size_t>(i)].view();
    int32_t on = 1;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
      on = text[0] == '-' ? 0 : 1;
      text.remove_prefix(1);
    }
    const size_t eq = text.find('=');
    const std::string key = trimmedUpper(text.substr(0, eq));
    const std::string value = eq == std::string_view::npos ? std::string() : trimmedUpper(text.substr(eq + 1));
    // The value is evaluated as an expression, which can itself raise an error; an empty value
    // gives NA, meaning not given.
    const auto number = [&]() { return value.empty() ? NA : evaluateNumber(vstring(value.c_str())); };
    if (key == "T") {
      const int32_t kind = fileKindOf(value, -1);
      // The unknown word is remembered for the closing message while the kind stays as it was. A
      // later T with a known kind clears it again.
      s.unknownKind = kind < 0 ? value : std::string();
      if (kind >= 0) s.kind = kind;
    } else if (key == "W") {
      s.width = number();
    } else if (key == "H") {
      s.height = number();
    } else if (key == "U") {
      s.unit = unitOf(value, s.unit);
    } else if (key == "C") {
      s.colour = on;
    } else if (isOneOf(key, {"BB", "BOX", "B"})) {
      s.boundingBox = on;
    } else if (isOneOf(key, {"LAND", "L"})) {
      s.landscape = on;
    } else if (isOneOf(key, {"PORT", "P"})) {
      // Portrait is stored as the reverse of landscape, so "-P" selects landscape.
      s.landscape = on != 0 ? 0 : 1;
    } else if (isOneOf(key, {"TRAN", "TRANS", "TRANSP"})) {
      s.transparent = on;
    } else if (key == "D") {
      const double v = number();
      const double whole = std::trunc(v);
      if (threadErrorPending()) break;
      // The limits apply after the fraction is dropped: 300.7 gives 300, but 0.5 becomes 0 and is
      // refused.
      if (isNA(v) || whole < 1 || whole > 9999) {
        threadErrorSet(kBadDotsPerInch);
        break;
      }
      s.dotsPerInch = static_cast<int32_t>(whole);
    }
  }
  if (threadErrorPending()) return false;
  // Tested after the loop because T and U can come in either order. Pixels need a bitmap kind, and
  // they are counted at the screen's resolution, which replaces a D value.
  if (s.unit == 4) {
    if (s.kind <= 2) {
      threadErrorSet(kPixelsOnVector);
      return false;
    }
    s.dotsPerInch = Graph::screenPixelsPerInch();
  }
  return true;
}

// Works in inches. The natural width and height are used as divisors and must not be zero.
void saveExportSize(const SaveSettings& s, double naturalWidth, double naturalHeight, SaveSize& out) {
  const double f = saveUnitInches(s.unit, s.dotsPerInch);
  // NA compares as not given.
  const double w = isNA(s.width) ? -1 : s.width * f;
  const double h = isNA(s.height) ? -1 : s.height * f;
  out = SaveSize{naturalWidth, naturalHeight, 1, 1};
  // A zero on either side, or no positive side at all, keeps the natural size. A negative size
  // counts as not given.
  if (w == 0 || h == 0 || (w <= 0 && h <= 0)) return;
  if (w > 0 && h > 0) {
    out.width = w;
    out.height = h;
    // The side that grows more is stretched over the other. For a natural 4 by 3 and a request of
    // 8 by 3, the height ratio 1 is below the width ratio 2, so xScale becomes 8 / 4 = 2 and
    // yScale stays 1.
    if (h / naturalHeight < w / naturalWidth)
      out.xScale = w / (naturalWidth * h / naturalHeight);
    else
      out.yScale = h / (naturalHeight * w / naturalWidth);
    return;
  }
  if (w > 0) {
    out.width = w;
    // One given side keeps the proportions: 4 by 3 with a width of 8 gives a height of 6.
    out.height = naturalHeight * w / naturalWidth;
    return;
  }
  out.height = h;
  out.width = naturalWidth * h / naturalHeight;
}

std::string saveFileName(const vstring& typedName, int32_t kind) {
  // Unquoting changes the string in place, so it works on a copy of the typed name.
  const vstring unquoted = vstring(typedName).unquoteDoubled();
  return withExtension(unquoted.view(), kExtensions[kind]);
}

void Graph::runSaveCommand(const vstring& fileName, std::span<const vstring> options) {
  if (threadErrorPending()) return;
  command line(typedFormOfArguments(fileName));
  const vstring name = line.nextToken();
  if (name.isEmpty()) {
    threadErrorSet(errorcode::kNoFileName);
    return;
  }
  SaveSettings s;
  // The screen's resolution is the default and must be set before the options are read, so that D
  // can replace it.
  s.dotsPerInch = screenPixelsPerInch();
  if (!readSaveSettings(options, s)) return;
  // A negative value means the option was not given. The setting is made before the overwrite
  // question and is not put back if the user declines.
  if (s.transparent >= 0) exportTransparentBackground = s.transparent;
  const std::string named = saveFileName(name, s.kind);
  const vstring path = makeFilePath(vstring(named.c_str()), vstring(kExtensions[s.kind]), vstring());
  if (threadErrorPending() || !confirmOverwrite(path)) return;
  double w0 = 0;
  double h0 = 0;
  defaultExportSize(w0, h0);
  SaveSize size;
  saveExportSize(s, w0, h0, size);
  if (threadErrorPending()) return;
  {
    const ui::BusyCursorScope busy;
    // The export runs on a copy, so drawing at another size does not disturb the graph on screen.
    // The enclosing block ends the busy cursor before the refresh and the message.
    std::unique_ptr<Graph> copy = cloneForExport();
    if (!copy || threadErrorPending()) return;
    const std::string file(path.view());
    // The stretch factors go only to the enhanced metafile and EPS exports; the other kinds
    // receive just width and height.
    switch (s.kind) {
      case 0: (void)copy->exportMetafile(MetafileExport{file, s.colour, size.width, size.height}); break;
      case 1:
        (void)copy->exportEnhancedMetafile(
            EnhancedMetafileExport{file, s.colour, size.width, size.height, size.xScale, size.yScale});
        break;
      case 2:
        (void)copy->exportEps(EpsExport{file, s.colour, s.landscape, s.boundingBox, size.width, size.height,
                                        size.xScale, size.yScale});
        break;
      default:
        (void)copy->exportBitmap(BitmapExport{file, static_cast<GraphExportFileType>(s.kind), s.colour, size.width,
                                              size.height, s.dotsPerInch});
        break;
    }
  }
  setModifiedTime(0);
  refreshTopGraph();
  // The file is still written, in the kind kept; a run without windows says
  // so, where nobody sees the file's extension in a dialog.
  if (!s.unknownKind.empty() && !threadErrorPending() && !ui::mainFrameVisible()) {
    (void)ui::messageBox("MSG_EXCLAMATION", "File type " + s.unknownKind + " is not offered: " +
                                                std::string(path.view()) + " was written as " +
                                                kKindNames[s.kind] + ".");
  }
}

}  // namespace tamrix
