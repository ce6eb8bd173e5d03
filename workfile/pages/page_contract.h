#pragma once
// PAGECONTRACT: the page keeps only the observations of a sample. A regular
// dated page first gets a series of its observation dates, so that after the
// rows are compacted the page can be structured again, by the identifiers
// that still vary or by that date series.

#include <cstdint>
#include <functional>
#include <string>

namespace tamrix {

class workfile;
class vstring;

inline constexpr int32_t kNoObservationsLeftError = 1095;

// True when the page has no object of that name, when the object is neither
// a numeric nor an alpha series, or when every observation holds the same
// value: numbers compared exactly, so any NA makes a numeric series vary.
bool isConstantSeries(const workfile& page, const vstring& name);

// Contracts the page to the sample the text describes (the page's sample
// text when null). Nothing happens when the sample selects everything; 1095
// when it selects nothing. Outside programs the user is asked first. False
// with an error pending, or when the user declined.
bool contractPage(workfile& page, const vstring* sampleText);

// The one-text dialog that asks for the sample to keep ("Workfile Contract"):
// edits the text and answers true for OK. The windowed front end installs
// it; without one an interactive PAGECONTRACT without a sample is an
// incomplete command (error 80).
using PageContractDialog = std::function<bool(std::string& text)>;
PageContractDialog installPageContractDialog(PageContractDialog dialog);

// PAGECONTRACT on the active page with the line's arguments as typed.
void pageContractCommand(const vstring& rawArguments);

}  // namespace tamrix
