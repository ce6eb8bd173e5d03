#pragma once
// The dialogs over the long-run options: the HAC options dialog that the
// estimation option pages open ("EQ_OPT_HAC", "EQ_OPT_HAC_SUB"), the
// long-run variance dialog ("SERIES_LRVAR") and the whitening dialog
// ("SERIES_WHITEN"). Each sends its records as the dialog's values and
// reads them back after OK.

#include <cstdint>
#include <string>

namespace tamrix {

class HacSettings;
class LRCovOptions;
struct LongRunVarOptions;
struct WhitenOptions;

namespace ui {
class DialogValues;
}

namespace lrdialog {
inline constexpr const char* kHacTemplate = "EQ_OPT_HAC";
inline constexpr const char* kHacSubTemplate = "EQ_OPT_HAC_SUB";
inline constexpr const char* kLongRunTemplate = "SERIES_LRVAR";
inline constexpr const char* kWhitenTemplate = "SERIES_WHITEN";
inline constexpr int32_t kDfAdjust = 316;
inline constexpr int32_t kOutputSeries = 1105;
inline constexpr int32_t kCoefMatrix = 1107;
inline constexpr int32_t kOutputMatrix = 1140;
inline constexpr int32_t kWindow = 1141;
// Not controls: the record modes the windows' rules read.
inline constexpr int32_t kLagMode = 1190;
inline constexpr int32_t kHacMode = 1191;
inline constexpr int32_t kGroupRun = 1192;
}  // namespace lrdialog

// True after OK with both records read back.
bool runHacOptionsDialog(LRCovOptions& lrcov, HacSettings& hac, const std::string& caption,
                         const char* templateName);
bool runLongRunVarDialog(LongRunVarOptions& o, bool group);
bool runWhitenDialog(WhitenOptions& o, bool group);

// Whether the d.f. check box shows: with the constant on or a lag method
// other than none.
bool longRunDfShown(const LRCovOptions& o);

void writeLongRunVarValues(const LongRunVarOptions& o, bool group, ui::DialogValues& v);
void readLongRunVarValues(LongRunVarOptions& o, const ui::DialogValues& v);
void writeWhitenValues(const WhitenOptions& o, bool group, ui::DialogValues& v);
void readWhitenValues(WhitenOptions& o, const ui::DialogValues& v);

}  // namespace tamrix
