#pragma once
// The RESAMPLE procedure of series and groups: new series filled with
// values drawn from the observations of the input series, by an ordinary
// or weighted bootstrap, in blocks of consecutive observations, or as a
// permutation; on panel pages within each cross-section unless asked
// otherwise. Draws use the calling thread's generator and never reseed it.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tamrix {

class series;
class series_list;
class viewObject;
class vstring;

// One input series: its name (the output names derive from it) and its
// values by observation of the page.
struct ResampleInput {
  std::string name;
  std::vector<double> values;
};

// Resamples the inputs into the series named by `names` (blank-separated),
// or by the name pattern applied to each input name. 0 on success, -1 on a
// failure (the error pending), -2 when the dialog was cancelled. The output
// series and the group name asked for go to the caller.
int32_t resampleSeriesList(std::span<const ResampleInput> inputs, const std::string& listName,
                           std::vector<series*>& outputs, std::string& groupName, const std::string& names,
                           std::span<const vstring> options, bool prompt);

// The series and group procedures. The group's output series are gathered
// into a group named by "name=" (or unnamed) when one is asked for or no
// program runs. Both answer null: they make objects, not a view.
viewObject* resampleSeriesProc(series& s, std::span<const vstring> options, const vstring& names, bool prompt);
viewObject* resampleGroupProc(series_list& group, std::span<const vstring> options, const vstring& names,
                              bool prompt);

// Installs the series and group entries.
void registerResampleEntries();

}  // namespace tamrix
