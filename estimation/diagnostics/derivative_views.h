#pragma once
// The gradient and derivative views of an equation: the summary tables of
// the objective's gradients and of the specification's derivatives, the
// per-observation series behind them (as a spreadsheet, a graph or saved
// series) and the procedures that save them.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tamrix {

class EqHandler;
class Equation;
class Table;
class sample;
class series_list;
class viewObject;
class vstring;

// The gradients table of the handler's equation at the page's present
// coefficients; null with the error pending (29 without observations, 77
// "(GMM equation)" for GMM).
Table* gradientsTable(EqHandler& handler);
// The derivatives table: the displayed residual (or index) and each
// coefficient's derivative formula; null with the error pending (77 for a
// method without derivatives, 24 without coefficients).
Table* derivativesTable(EqHandler& handler);
// The gradient or derivative series as a list: with create, new unnamed
// series labelled by the words of names; otherwise series of the page
// named by those words (the next free GRAD or DERIV names where words run
// out). Null with the error pending.
std::unique_ptr<series_list> makeDerivativeSeries(EqHandler& handler, bool gradients, const std::string& names,
                                                  bool create);

// The equation's side of the same: each makes the handler and lets go of
// the estimation state afterwards.
Table* handlerTableView(Equation& equation, bool gradients);
std::unique_ptr<series_list> derivativeSeriesList(Equation& equation, bool gradients, const std::string& names,
                                                  bool create);
// The spreadsheet (error 400 until the group sheet is installed) or the
// multiple graph of the series.
viewObject* derivativesGroupView(Equation& equation, bool gradients, bool spreadsheet);
// MAKEGRADS and MAKEDERIVS: the series named by the arguments, and the
// group named by the option N= when one is given.
void makeDerivativesProc(Equation& equation, bool gradients, const std::string& names,
                         std::span<const vstring> options);

// The graph of the series: one member per column (values by page
// observation) over the sample, the title as its name.
struct DerivativeGraphRequest {
  std::vector<std::vector<double>> columns;
  std::vector<std::string> legends;
  std::string title;
  sample* graphSample = nullptr;
};
using DerivativeGraphBuilder = viewObject* (*)(const DerivativeGraphRequest& request);
DerivativeGraphBuilder installDerivativeGraphBuilder(DerivativeGraphBuilder builder);

// Installs the views 37 to 44 and the procedures 259 and 260 as method
// views of the equation, handing other codes on.
void registerDerivativeViewEntry();

}  // namespace tamrix
