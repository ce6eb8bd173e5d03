#pragma once
// The two steps every filter procedure takes with its results: the output
// names are checked before anything is computed, and the results are handed
// to the active page afterwards, into an existing object of that name or as
// a new one.

#include <cstdint>
#include <memory>

namespace tamrix {

class BaseMatrix;
class nobject;
class vstring;

// Checks an output name (upper-cased in place) for an object of the type
// code (44 series, 41 matrix): an illegal name is error 17, a name held by
// another type 72, the filtered object itself 1166, an object that cannot
// be changed 481. An empty name passes; nothing while an error is pending.
void checkFilterOutputName(vstring& name, int32_t typeCode, const nobject* source);

// Stores a result under its name. An existing object of the name takes the
// values (a series only over the page's current sample, a matrix after
// taking the result's shape) and the temporary stays with the caller; else
// the temporary is named into the page, which owns it from then on (the
// pointer is cleared). The dependants are told, and with history recording
// on the command text and the sample text become the history line. Nothing
// while an error is pending, without a temporary or with an empty name.
void storeFilterOutput(const vstring& name, int32_t typeCode, std::unique_ptr<BaseMatrix>& temporary,
                       const vstring& commandText, const vstring& sampleText);

}  // namespace tamrix
