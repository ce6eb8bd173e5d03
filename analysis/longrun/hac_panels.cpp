/*
 * Turns the two option records into dialog control values and back, and derives from a record
 * which controls show. List controls travel as positions, not codes, so an entry builder and the
 * write and read functions for the same list must agree on the mode bit that drops the first
 * entry. A write function fills the values before a dialog runs and the matching read function
 * brings the answer back into range. For kernels, the bandwidth method position has meaning only
 * against the offered list rebuilt for the chosen kernel.
 */
#include "analysis/longrun/hac_panels.h"

#include <algorithm>

#include "platform/ui/modal_dialog.h"
#include "runtime/text/text_helpers.h"
#include "stats/longrun/hac_kernels.h"
#include "stats/longrun/hac_settings.h"
#include "stats/longrun/lrcov_options.h"

namespace tamrix {
namespace {

namespace h = hacpanel;

// A range test, so it holds only while the criterion codes stay contiguous from AIC to
// Hannan-Quinn.
bool isCriterionMethod(int32_t m) { return m >= kLagMethodAIC && m <= kLagMethodHannanQuinn; }

}  // namespace

// With the fixed-lag bit set the list starts at "Fixed", so position 0 stands for code 1; without
// it, position and code are equal.
std::vector<std::string> lagMethodEntries(int32_t recordMode) {
  static const char* const kTexts[] = {"None", "Fixed", "Auto - AIC", "Auto - Schwarz", "Auto - Hannan-Quinn"};
  std::vector<std::string> out;
  for (int32_t i = (recordMode & kLRCovModeFixedLag) != 0 ? 1 : 0; i <= 4; ++i) out.emplace_back(kTexts[i]);
  return out;
}

// The flags not set in a branch keep their struct defaults: hide mode leaves the label enabled,
// enable mode leaves it shown.
LagPanelLayout lagPanelLayout(int32_t m, LagPanelMode mode) {
  LagPanelLayout l;
  const bool criterion = isCriterionMethod(m);
  l.labelText = criterion ? "&Maximum lags:" : "Number of la&gs:";
  l.hintShown = criterion;
  if (mode == LagPanelMode::kHide) {
    l.labelShown = m != kLagMethodNone;
    l.lagShown = l.lagEnabled = m == kLagMethodFixed;
    l.maxLagShown = l.maxLagEnabled = criterion;
  } else {
    l.labelEnabled = m != kLagMethodNone;
    // In enable mode the lag box also shows for no lags, disabled, so the panel is not left with a
    // gap; a criterion puts the maximum lag box there instead.
    l.lagShown = m == kLagMethodNone || m == kLagMethodFixed;
    l.lagEnabled = m == kLagMethodFixed;
    l.maxLagShown = l.maxLagEnabled = criterion;
  }
  return l;
}

std::vector<std::string> kernelEntries(int32_t hacMode) {
  std::vector<std::string> out;
  const int32_t last = (hacMode & kHacModeUserKernel) != 0 ? kHacKernelUser : kHacKernelTukeyParzen;
  for (int32_t k = (hacMode & kHacModeFromBartlett) != 0 ? 1 : 0; k <= last; ++k) out.emplace_back(hacKernelLongName(k));
  return out;
}

// Takes the record by non-const reference because the offered list is rebuilt inside it.
std::vector<std::string> offeredMethodEntries(HacSettings& s) {
  s.setOfferedMethods();
  std::vector<std::string> out;
  for (int32_t i = 0; i < s.offeredMethodCount; ++i) out.emplace_back(hacBandwidthMethodListText(s.offeredMethods.data[i]));
  return out;
}

int32_t indexOfOfferedMethod(const HacSettings& s, int32_t method) {
  for (int32_t i = 0; i < s.offeredMethodCount; ++i)
    if (s.offeredMethods.data[i] == method) return i;
  return -1;
}

KernelPanelLayout kernelPanelLayout(const HacSettings& s) {
  KernelPanelLayout l;
  const bool userAllowed = (s.mode & kHacModeUserKernel) != 0;
  l.userKernelShown = userAllowed && s.kernel == kHacKernelUser;
  // The user kernel code counts only if the mode allows it; otherwise the bandwidth controls stay
  // visible even for that code.
  l.bandwidthControlsShown = s.kernel != kHacKernelNone && !(userAllowed && s.kernel == kHacKernelUser);
  // The value and Newey-West flags are still false here, so hiding the group hides them too.
  if (!l.bandwidthControlsShown) return l;
  l.neweyWestShown = s.bandwidthMethod == kHacBandwidthNeweyWest;
  l.valueShown = !l.neweyWestShown && s.bandwidthMethod == kHacBandwidthUser;
  return l;
}

void writeLagPanelValues(const LRCovOptions& o, ui::DialogValues& v) {
  const int32_t first = (o.mode & kLRCovModeFixedLag) != 0 ? 1 : 0;
  // With the list starting at code 1, code 3 goes out as position 2; code 0 would give -1 and is
  // raised to 0, the first entry.
  v.setNumber(h::kLagMethod, std::max(o.lagMethod - first, 0));
  v.setText(h::kLagText, leadingText(std::string(o.lagText.view()), kLRCovLagTextLength));
  v.setText(h::kMaxLagText, leadingText(std::string(o.maxLagText.view()), kLRCovLagTextLength));
  // Options that the mode switches off are not sent, and the read function skips them under the
  // same test, so their record values survive the dialog.
  if ((o.mode & kLRCovModeNoConstant) == 0) v.setNumber(h::kConstant, o.constant != 0 ? 1 : 0);
  if ((o.mode & kLRCovModeNoRowWeights) == 0)
    v.setText(h::kRowWeights, leadingText(std::string(o.rowWeightsText.view()), kLRCovWeightsTextLength));
  if ((o.mode & kLRCovModeNoDiagonal) == 0) v.setNumber(h::kDiagonal, o.diagonal != 0 ? 1 : 0);
}

void readLagPanelValues(LRCovOptions& o, const ui::DialogValues& v) {
  const int32_t first = (o.mode & kLRCovModeFixedLag) != 0 ? 1 : 0;
  // The clamp keeps a stray position inside the list: with first = 1, position 9 becomes 10 and is
  // cut to 4.
  o.lagMethod = std::clamp(v.number(h::kLagMethod, 0) + first, first, 4);
  o.lagText = vstring(leadingText(v.text(h::kLagText), kLRCovLagTextLength).c_str());
  o.maxLagText = vstring(leadingText(v.text(h::kMaxLagText), kLRCovLagTextLength).c_str());
  if ((o.mode & kLRCovModeNoConstant) == 0) o.constant = v.number(h::kConstant, o.constant) != 0 ? 1 : 0;
  if ((o.mode & kLRCovModeNoRowWeights) == 0)
    o.rowWeightsText = vstring(leadingText(v.text(h::kRowWeights), kLRCovWeightsTextLength).c_str());
  if ((o.mode & kLRCovModeNoDiagonal) == 0) o.diagonal = v.number(h::kDiagonal, o.diagonal) != 0 ? 1 : 0;
}

void writeKernelPanelValues(const HacSettings& s, ui::DialogValues& v) {
  // Rebuilding the offered list changes the record, so it is done on a copy and the caller's const
  // record stays as it was.
  HacSettings copy({}, vstring(), s.mode);
  copy.assign(s);
  copy.setOfferedMethods();
  const int32_t first = (s.mode & kHacModeFromBartlett) != 0 ? 1 : 0;
  v.setNumber(h::kKernel, std::max(s.kernel - first, 0));
  // A method that the kernel does not offer is found at -1 and sent as position 0, so reading back
  // would select the first offered one.
  v.setNumber(h::kMethod, std::max(indexOfOfferedMethod(copy, s.bandwidthMethod), 0));
  if ((s.mode & kHacModeUserKernel) != 0)
    v.setText(h::kUserKernel, leadingText(std::string(s.userKernelName.view()), kHacUserKernelNameLength));
  v.setText(h::kBandwidth, leadingText(std::string(s.userBandwidthText.view()), kHacBandwidthTextLength));
  v.setText(h::kNeweyWestLag, leadingText(std::string(s.neweyWestLagText.view()), kHacBandwidthTextLength));
  v.setNumber(h::kInteger, s.integerBandwidth != 0 ? 1 : 0);
}

void readKernelPanelValues(HacSettings& s, const ui::DialogValues& v) {
  const int32_t first = (s.mode & kHacModeFromBartlett) != 0 ? 1 : 0;
  const int32_t last = (s.mode & kHacModeUserKernel) != 0 ? kHacKernelUser : kHacKernelTukeyParzen;
  // The kernel has to be stored before the offered list is rebuilt, since the method position
  // below is looked up in the list for the new kernel.
  s.kernel = std::clamp(v.number(h::kKernel, 0) + first, first, last);
  s.setOfferedMethods();
  // std::clamp needs an upper bound no lower than its lower one, hence the max for a count of
  // zero.
  const int32_t at = std::clamp(v.number(h::kMethod, 0), 0, std::max(s.offeredMethodCount - 1, 0));
  s.bandwidthMethod = s.offeredMethods.data[at];
  if ((s.mode & kHacModeUserKernel) != 0)
    s.userKernelName = vstring(leadingText(v.text(h::kUserKernel), kHacUserKernelNameLength).c_str());
  s.userBandwidthText = vstring(leadingText(v.text(h::kBandwidth), kHacBandwidthTextLength).c_str());
  s.neweyWestLagText = vstring(leadingText(v.text(h::kNeweyWestLag), kHacBandwidthTextLength).c_str());
  s.integerBandwidth = v.number(h::kInteger, 0) != 0 ? 1 : 0;
}

}  // namespace tamrix
