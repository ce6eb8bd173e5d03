#pragma once
// The filter procedures of series: the Hodrick-Prescott trend, the band-pass
// filters and exponential smoothing, and the series and group correlogram.
// They reach the data objects through the view-entry table.

#include <span>

namespace tamrix {

class series;
class viewObject;
class vstring;

// The Hodrick-Prescott procedure: trend and cycle of the series stored under
// the names of the argument text ("TREND @ CYCLE"), lambda from the options.
// Answers the result graph; null with the thread's error set on failure.
viewObject* hpFilterProcedure(series& source, std::span<const vstring> options, const vstring& arguments);

// The band-pass procedure: the cycle under the argument's name (or the
// page's next free "BPFILTER" name), the option words or the dialog.
// Answers the result graph; null on failure or cancel.
viewObject* bandPassProcedure(series& source, std::span<const vstring> options, const vstring& arguments);
// Forgets the fields an accepted band-pass dialog left for the next one.
void forgetBandPassDialogForTest();

// The exponential smoothing procedure: option 1 the method letter, options
// 2 to 4 the parameters, the argument text the output name and the cycle.
// Answers the results table; null on failure or when the dialog was
// cancelled (no error then).
viewObject* smoothProcedure(series& source, std::span<const vstring> options, const vstring& arguments);

// The result graphs are built by the graph subsystem, which installs this
// builder: a line graph of the series (source, then the filter's outputs)
// with legend texts for all but the first and the title, holding copies of
// the values (the outputs may die with the run). Until it is
// installed the filters store their outputs and then report error 400 for
// the graph.
struct FilterGraphRequest {
  std::span<series* const> members;
  std::span<const char* const> legends;  // one per member after the first
  const char* title = "";
  // The fixed-length band-pass filters with their gain: the 128 x 4
  // frequency response, row by row (response and frequency in cycles per
  // period, then the ideal response's polyline), for the second member of
  // a multiple graph; empty otherwise.
  std::span<const double> frequencyResponse;
  // The band-pass graphs have a 4 by 3 inch frame; the Hodrick-Prescott
  // graph keeps the default one with its overlapping scales bit cleared.
  bool bandPass = false;
};
using FilterGraphBuilder = viewObject* (*)(const FilterGraphRequest& request);
FilterGraphBuilder installFilterGraphBuilder(FilterGraphBuilder builder);

// Installs the filters' view entries.
void registerFilterEntries();

}  // namespace tamrix
