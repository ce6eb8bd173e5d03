#pragma once
// Small kernels that aggregation, frequency conversion, match merges and the
// graph layers share to group observations by codes and to carry values
// between index orders: counting codes, a stable counting sort by code,
// numbering the runs of a sorted order, round bin widths for a range, and
// gathering and scattering doubles and fixed-width texts through an index
// array. All work in place on the caller's arrays. The alignment of two
// sorted key lists is index_merge.h.

#include <cstdint>

namespace tamrix {

// counts[g] = the number of entries with code g (codes[index[i]] with an
// index, codes[i] without) for g in 0..G-1; codes outside that range are not
// counted. G = 1 sets counts[0] = n without reading the codes; G <= 0 does
// nothing and returns 0. Returns n otherwise.
int32_t countCodes(int32_t G, int32_t* counts, int32_t n, const int32_t* codes, const int32_t* index);

// Stable counting sort: out receives the entries (sourceIndex[i], or i
// without a source index) grouped by ascending code, in their order within a
// code; the code of entry i is codes[codeIndex[i]] (codes[i] without a code
// index). counts holds the per-code counts on entry and again on exit. G = 1
// copies the source index (or writes 0..n-1). False with error 500 and out
// incomplete when a code lies outside 0..G-1 or the counts do not fit the
// codes; nothing is ever written outside out[0..n).
[[nodiscard]] bool groupByCode(int32_t n, int32_t* out, const int32_t* sourceIndex, const int32_t* codes,
                               const int32_t* codeIndex, int32_t G, int32_t* counts);

// Splits every run of ties of a sorted order (a run ends at a position whose
// break level is above 0; the last position always ends one) by the codes
// of its positions: codes[p] (0 .. G-1) belongs to the entry at position p.
// Inside a run the entries are placed by ascending code, keeping their order
// within a code; the last position of every non-empty code group is marked:
// an inner group end gets level 1 and the run's own end is raised by one.
// Returns the number of code groups over all runs, or -1 with error 500 and
// nothing changed when a code lies outside 0 .. G-1. Costs one pass to count
// and one to place per run, whatever G is.
int32_t groupTieRunsByCode(int32_t n, int32_t* order, int8_t* levels, const int32_t* codes, int32_t G);

// Numbers the runs of a sorted order: the run ends at the first position
// whose break level exceeds `level` (sorted_runs.h), and the k-th run
// (k from 0) gets v_k = a*b + k*b. Entry i of a run is values[map[e]], or
// values[e], with e = index[i] (i without an index). Mode 0 sets it to v_k,
// mode 1 adds v_k, any other mode c appends a digit of radix c: v_k + c*value.
void assignRunNumbers(int32_t n, double* values, const int32_t* map, const int8_t* levels,
                      const int32_t* index, double a, double b, int32_t mode, int32_t level);
// The same with `runs` runs given by their lengths (lengths below 1 end the walk).
void assignRunNumbersByLengths(int32_t runs, double* values, const int32_t* map, const int32_t* lengths,
                               const int32_t* index, double a, double b, int32_t mode);

// A round bin width w = p*10^q (p one of 1, 2, 0.25, 0.5) covering
// [low, high] in at most maxBins bins: r = floor(low / w) is the number of
// the first bin and binCount = floor(high / w) - r + 1. One bin with p = 0,
// q = 0 and r = 0 when maxBins is 1, low equals high, either bound is NA or
// infinite, or low is above high.
void niceBinWidth(int32_t& binCount, double& p, int32_t& q, double& r, int32_t maxBins, double low,
                  double high);

// dst[i] = src[index[i]]; and dst[index[i]] = src[i].
void gatherDoubles(double* dst, const double* src, const int32_t* index, int32_t n);
void scatterDoubles(double* dst, const double* src, const int32_t* index, int32_t n);
// The text at src + width*index[i] to dst + width*i: at most width bytes,
// stopping at its NUL, the rest of the cell padded with NULs.
void gatherTexts(char* dst, const char* src, const int32_t* index, int32_t n, int32_t width);
// The i-th text of src (width bytes as they stand) to dst + width*index[i].
void scatterTexts(char* dst, const char* src, const int32_t* index, int32_t n, int32_t width);

}  // namespace tamrix
