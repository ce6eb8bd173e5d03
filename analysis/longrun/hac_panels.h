#pragma once
// The two option panels every long-run covariance dialog shares, as rules
// kept apart from the windows: the whitening lag panel over an LRCovOptions
// record (hide mode shows and hides its boxes, enable mode keeps them and
// enables or disables them) and the kernel panel over a HacSettings record.
// The windows in ui/ apply them; the engine sends and reads the records as
// dialog values through the same ids.

#include <cstdint>
#include <string>
#include <vector>

namespace tamrix {

class HacSettings;
class LRCovOptions;

namespace ui {
class DialogValues;
}

namespace hacpanel {
// The lag panel.
inline constexpr int32_t kLagMethod = 1100;
inline constexpr int32_t kLagText = 1101;
inline constexpr int32_t kMaxLagText = 1102;
inline constexpr int32_t kConstant = 1103;
inline constexpr int32_t kDiagonal = 1104;
inline constexpr int32_t kRowWeights = 1106;
inline constexpr int32_t kLagLabel = 1108;
inline constexpr int32_t kLagHint = 1109;
inline constexpr int32_t kWhiteningGroup = 1110;
// The kernel panel.
inline constexpr int32_t kKernel = 1121;
inline constexpr int32_t kUserKernel = 1122;
inline constexpr int32_t kUserKernelLabel = 1123;
inline constexpr int32_t kMethodLabel = 1124;
inline constexpr int32_t kMethod = 1125;
inline constexpr int32_t kBandwidth = 1126;
inline constexpr int32_t kBandwidthLabel = 1127;
inline constexpr int32_t kInteger = 1132;
inline constexpr int32_t kNeweyWestLabel = 1133;
inline constexpr int32_t kNeweyWestHint = 1134;
inline constexpr int32_t kNeweyWestLag = 1135;
}  // namespace hacpanel

enum class LagPanelMode { kHide, kEnable };

// The lag method texts from position (mode bit 0) to 4.
std::vector<std::string> lagMethodEntries(int32_t recordMode);

struct LagPanelLayout {
  std::string labelText;  // "&Maximum lags:" or "Number of la&gs:"
  bool labelShown = true;
  bool labelEnabled = true;
  bool hintShown = false;
  bool lagShown = false;
  bool lagEnabled = false;
  bool maxLagShown = false;
  bool maxLagEnabled = false;
};
LagPanelLayout lagPanelLayout(int32_t lagMethod, LagPanelMode mode);

// The kernel list: long names from code (mode bit 0) to 12, 13 with the
// user kernel allowed.
std::vector<std::string> kernelEntries(int32_t hacMode);
// The bandwidth method texts the kernel offers (its offered list rebuilt).
std::vector<std::string> offeredMethodEntries(HacSettings& s);
// The position of a method among the offered ones, -1 when absent.
int32_t indexOfOfferedMethod(const HacSettings& s, int32_t method);

struct KernelPanelLayout {
  bool userKernelShown = false;
  bool bandwidthControlsShown = true;  // method list and label, integer check box
  bool valueShown = false;             // bandwidth value box and label
  bool neweyWestShown = false;         // lag selection parameter, label and hint
};
KernelPanelLayout kernelPanelLayout(const HacSettings& s);

// The records as dialog values and back: the lists by position, the rest
// by text or check state.
void writeLagPanelValues(const LRCovOptions& o, ui::DialogValues& v);
void readLagPanelValues(LRCovOptions& o, const ui::DialogValues& v);
void writeKernelPanelValues(const HacSettings& s, ui::DialogValues& v);
void readKernelPanelValues(HacSettings& s, const ui::DialogValues& v);

}  // namespace tamrix
