#pragma once
// The graphs that procedures of lower floors hand back as their results
// (the filters' trend and cycle, the frequency response), built here and
// installed through the hooks those floors expose.

#include <span>

namespace tamrix {

struct ArchGraphRequest;
struct ArmaGraphRequest;
struct ModelGraphRequest;
struct EigenGraphRequest;
struct ResidualGraphsRequest;
struct FilterGraphRequest;
struct ForecastGraphRequest;
struct VarCorrelogramGraphRequest;
struct VarImpulseGraphRequest;
class var_list;
class viewObject;

// The filters' result graph: a line graph of the members with their legend
// texts and title; with a frequency response, a multiple graph of that
// graph and the response against frequency. Null with the thread's error set.
viewObject* buildFilterResultGraph(const FilterGraphRequest& request);

// The graph displays of the ARMA views of equations: the inverse roots in
// the unit circle, the correlogram pair, the impulse responses with their
// bands and the spectrum. Null with the thread's error set.
viewObject* buildArmaResultGraph(const ArmaGraphRequest& request);

// The GARCH view of an equation: the conditional variance or standard
// deviation, with the permanent and transitory parts and a zero line for
// the component model.
viewObject* buildArchVarianceGraph(const ArchGraphRequest& request);

// MAKEGRAPH's line graphs of a model's results, one per panel, several
// joined in a multiple graph.
viewObject* buildModelGraph(const ModelGraphRequest& request);

// The stability check's inverse roots of a VAR in the unit circle.
viewObject* buildVarRootsGraph(std::span<const double> re, std::span<const double> im);

// A VAR's impulse responses or variance decompositions: one member per
// response and impulse with its two-S.E. band, or, combined, one member
// per response with a line per impulse; the members in a grid with the
// title over them.
viewObject* buildVarImpulseGraph(const VarImpulseGraphRequest& request);

// An equation's forecast over its sample: a line, with a band of two
// standard errors behind it when it has them, and the rows of its
// evaluation in a box to its right when they are asked for.
viewObject* buildForecastGraph(const ForecastGraphRequest& request);

// A VAR's residual cross-correlograms: a spike member per pair of
// variables over lags 1..p, with the two-standard-error bounds.
viewObject* buildVarCorrelogramGraph(const VarCorrelogramGraphRequest& request);

// The scree, eigenvalue difference and cumulative proportion graphs of a
// principal components or factor analysis: one graph, or a multiple graph
// of those the flags ask for.
viewObject* buildEigenvalueGraphs(const EigenGraphRequest& request);

// The residual graphs of several equations (a VAR's, a System's): one
// member each with its zero line and standard-error bands.
viewObject* buildResidualGraphs(const ResidualGraphsRequest& request);

// A System's or model's variables as a multiple graph over the page, one
// member each, on its own copy of the list.
viewObject* buildSystemVariablesGraph(var_list& list, const char* title = nullptr);

// Installs every result-graph builder of this file.
void registerResultGraphBuilders();
// The graph of the quantile process view (quantile_process_graph.cpp).
void registerQuantileProcessGraph();
// The variance ratio view's graphs (vratio_graph.cpp).
void registerVratioGraph();

}  // namespace tamrix
