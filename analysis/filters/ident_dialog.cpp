/*
 * Converts between the stored lag and order bytes and the controls of two lag dialogs. Each
 * request function fills a dialog record from the bytes, and its reading partner turns the
 * answered values back into bytes. Both readers share one lag parser, so the two dialogs store a
 * count by the same rule.
 */
#include "analysis/filters/ident_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "analysis/filters/filter_dialog_ids.h"

namespace tamrix {
namespace {

using identdlg::kOrderRadios;
constexpr int32_t kIdentLagControl = identdlg::kLags;
constexpr int32_t kLagSpecControl = identdlg::kLagSpecLags;
constexpr int32_t kMaxLags = 200;

// The default is stored as 0 so that it follows the sample; counts are
// capped at 200.
uint8_t lagByteFromText(const std::string& text, int32_t defaultLags) {
  // atoi gives 0 for text that is not a number, so such text stores the default too. The default
  // is compared before the cap: with a default of 250, the text 250 gives 0, not 200.
  const int32_t lags = std::atoi(text.c_str());
  if (lags == defaultLags || lags < 0) return 0;
  return static_cast<uint8_t>(std::min(lags, kMaxLags));
}

}  // namespace

ui::DialogRequest identDialogRequest(uint8_t lagByte, uint8_t orderByte, int32_t defaultLags) {
  ui::DialogRequest request;
  request.templateName = "SERIES_IDENT";
  // An order byte of 16 is order 2 with remainder 2; any byte from 14 up selects the third radio.
  const int32_t order = std::min(orderByte / 7, 2);
  for (int32_t k = 0; k < 3; ++k) request.values.setNumber(kOrderRadios[k], k == order ? 1 : 0);
  request.values.setText(kIdentLagControl, std::to_string(lagByte >= 2 ? lagByte : defaultLags));
  return request;
}

void readIdentDialog(const ui::DialogValues& values, int32_t defaultLags, uint8_t& lagByte,
                     uint8_t& orderByte) {
  int32_t order = 2;
  if (values.number(kOrderRadios[0]) != 0) {
    order = 0;
  } else if (values.number(kOrderRadios[1]) != 0) {
    order = 1;
  }
  // The remainder must survive the edit: 16 becomes 2 with the first radio set and 9 with the
  // second.
  orderByte = static_cast<uint8_t>(orderByte % 7 + 7 * order);
  lagByte = lagByteFromText(values.text(kIdentLagControl), defaultLags);
}

ui::DialogRequest correlogramDialogRequest(uint8_t lagByte, int32_t defaultLags) {
  ui::DialogRequest request;
  request.templateName = "LagSpec";
  request.values.setText(kLagSpecControl, std::to_string(lagByte >= 1 ? lagByte : defaultLags));
  return request;
}

uint8_t readCorrelogramDialog(const ui::DialogValues& values, int32_t defaultLags) {
  return lagByteFromText(values.text(kLagSpecControl), defaultLags);
}

}  // namespace tamrix
