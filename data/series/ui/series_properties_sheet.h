#pragma once
// A series' "Properties" sheet: the display format, the values (data, a
// formula or a database link), the frequency-conversion methods and the
// attached value map, over the transfer record of series_properties.h and
// the series' display format record. View 17 of a series runs it.

#include <cstdint>

#include "data/series/series_properties.h"
#include "data/series/ui/link_dialog.h"
#include "gui/dialogs/property_sheet.h"
#include "output/table/table_options.h"
#include "output/table/ui/format_controls.h"

namespace tamrix {

class series;
class workfile;
struct LinkPasteSpec;

namespace serpropctl {
// "SERIES_PROP_UPDATE"
inline constexpr int32_t kNumericData = 6080, kFormula = 6082, kDatabaseLink = 6087;
inline constexpr int32_t kText = 6083, kTextLabel = 6085, kValuesGroup = 6086;
// "SERIES_PROP_FC"
inline constexpr int32_t kLowToHigh = 683, kHighToLow = 684, kPropagate = 682;
// "SERIES_PROP_VALMAP"
inline constexpr int32_t kValMapName = 340;
}  // namespace serpropctl

inline constexpr const char* kSeriesPropertiesCaption = "Properties";

// "SERIES_PROP_FORMAT" (or "SERIES_PROP_FORMAT_ALPHA"): the display format.
class SerDisplayPage final : public gui::PropertyPage {
 public:
  SerDisplayPage(FormatTransfer& format, bool alpha);
  bool exchangeData(bool save) override;

 protected:
  void onCommand(int32_t id) override;

 private:
  void applyAlpha();

  FormatTransfer& format_;
  bool alpha_;
  formatui::FormatBehaviour<SerDisplayPage> behaviour_;
};

// The pages that edit the shared transfer record of one series.
class SerPropPage : public gui::PropertyPage {
 public:
  SerPropPage(std::string_view templateName, SeriesPropTransfer& transfer)
      : PropertyPage(templateName), transfer_(transfer) {}

 protected:
  SeriesPropTransfer& transfer_;
};

// "SERIES_PROP_UPDATE": data, formula or database link.
class SerValuePage final : public SerPropPage {
 public:
  SerValuePage(series& s, SeriesPropTransfer& transfer);
  bool exchangeData(bool save) override;

 private:
  void choose(int32_t choice);
  bool alpha_;
};

// "SERIES_PROP_FC": the frequency-conversion methods.
class SerFCPage final : public SerPropPage {
 public:
  explicit SerFCPage(SeriesPropTransfer& transfer);
  bool exchangeData(bool save) override;

 private:
  void enablePropagate();
};

// "SERIES_PROP_LINK_SPEC": a link series' source, match and methods, on
// the paste dialog's controls. The page's record goes back to the link on
// OK (applyToLink).
class SerLinkPage final : public SerPropPage {
 public:
  SerLinkPage(SeriesPropTransfer& transfer, LinkPasteSpec& spec);
  bool exchangeData(bool save) override;

 private:
  LinkPasteSpec& spec_;
  LinkControls links_;
  bool initialised_ = false;
};

// What the link's pages allow, derived from the record's source page and
// series and the destination page: raw copies, frequency conversion, the
// low-to-high methods and a text source (which matches by a general merge
// when it must convert).
void deriveLinkMatchKinds(LinkPasteSpec& spec, const workfile* destination);

// "SERIES_PROP_VALMAP": the attached value map's name.
class SerValMapPage final : public SerPropPage {
 public:
  explicit SerValMapPage(SeriesPropTransfer& transfer);
  bool exchangeData(bool save) override;
};

// Runs the sheet on the series, opening at a page when the index is above
// 0, until what was entered applies or the user cancels; true on OK.
bool showSeriesProperties(series& s, int32_t pageIndex);

// Makes view 17 of a series show the sheet.
void installSeriesPropertiesSheet();

}  // namespace tamrix
