#pragma once
// The entries of the strip's two choosers, written without widgets: the
// transform chooser of series and group spreadsheets (which entries a page
// and a view allow, and the index of an entry against its transform code)
// and the zoom chooser of spools.

#include <cstdint>
#include <string>
#include <vector>

namespace tamrix::gui {

// The chooser's first entry: it opens the group's transform dialog.
inline constexpr int32_t kSeriesSpecCode = 127;
inline constexpr int32_t kDefaultTransformCode = 8;

struct TransformChoice {
  // Set: the first entry "Series Spec" is left out.
  bool skipFirst = true;
  // Set: the year-based entries (codes 2, 4 and 5) are left out.
  bool yearTransformsHidden = false;
  // Clear: only the entries up to "Raw Data" are offered.
  bool transformable = true;
};

// Year-based transforms are offered on annual, semi-annual, quarterly and
// monthly pages (frequency codes 10 to 13) unless the page's date structure
// bars them.
bool yearTransformsOffered(int32_t frequencyCode, bool barredByStructure);

struct TransformEntry {
  std::string text;
  int32_t code = 0;
};

// The bar's entries in order, with their codes.
std::vector<TransformEntry> barTransformEntries(const TransformChoice& choice);
// The group dialog's entries for one member: from "Default", with the
// dialog's longer texts.
std::vector<TransformEntry> dialogTransformEntries(bool yearTransformsHidden, bool transformable);

int32_t transformCodeOfIndex(int32_t index, const TransformChoice& choice);
// The entry of a code; 127 is always entry 0.
int32_t transformIndexOfCode(int32_t code, const TransformChoice& choice);
// The group dialog's index to code.
int32_t dialogTransformCodeOfIndex(int32_t index, bool yearTransformsHidden);

// The zoom chooser's entries, and the entry added for a factor none of them
// shows ("80%" for 0.8); empty when one of them shows it.
std::vector<std::string> zoomEntries();
std::string extraZoomEntry(double factor);
// The factor of an entry ("75%" gives 0.75); 0 for a text without a number.
double zoomFactorOfEntry(const std::string& entry);

}  // namespace tamrix::gui
