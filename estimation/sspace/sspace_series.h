#pragma once
// What the state-space object makes of its filter and smoother results:
// the values of a member at an observation (the one routine that the
// members, MAKESIGNALS, MAKESTATES and FORECAST read), the series kinds of
// the T= words, and the names of output series.

#include <cstdint>
#include <string>
#include <vector>

namespace tamrix {

class SspaceHandler;

// The member's values at observation k of the handler's sample (row after
// row for a matrix); the word without "@", upper case. Besides the
// members: CURR_SIGNAL and CURR_SIGNALSE, the filtered signals.
[[nodiscard]] std::vector<double> filterMemberAt(const SspaceHandler& handler, const std::string& word, int32_t k);

// The covariance (sum over n, p x p row after row) of the standardised
// one-step prediction errors over the observations where every signal has
// one; empty when none has.
[[nodiscard]] std::vector<double> standardisedErrorCovariance(const SspaceHandler& handler);

// The member that a T= word (PRED, PREDSE, RESID, RESIDSE, STDRESID, FILT,
// FILTSE, SMOOTH, SMOOTHSE, DISTURB, DISTURBSE, STDDISTURB) reads for
// signals or states; empty when the word has none for them.
[[nodiscard]] std::string seriesMemberOf(const std::string& typeWord, bool states);

// The output names from the argument words: explicit names (count of
// them), or one word ending in "*" as the prefix of the defaults, or
// nothing for the defaults themselves. False with the error pending: 706
// for a name with a lag, 717 for a name given twice, 713 for a count that
// is not the one wanted.
[[nodiscard]] bool outputSeriesNames(const std::vector<std::string>& words, const std::vector<std::string>& defaults,
                                     const std::vector<std::string>& bases, size_t wanted, bool fewerAllowed,
                                     std::vector<std::string>& names);

// Writes the values (by page observation, NA where not given) into the
// named series over the observations, making it when there is none;
// error 8 when the name is another object's.
[[nodiscard]] bool storeOutputSeries(const std::string& name, const std::vector<int32_t>& observations,
                                     const std::vector<double>& values);

}  // namespace tamrix
