#pragma once
// The text of a sample narrowed to where a series has values, as a
// procedure's history line records it. The samples, which stand above the
// series, install the maker at start-up.

#include "runtime/text/vstring.h"

namespace tamrix {

class nvMatrix;
class vsample;

using SampleTextWithoutNAsMaker = vstring (*)(const vsample& given, nvMatrix& values);
// Installs the maker and answers the one it replaces.
SampleTextWithoutNAsMaker installSampleTextWithoutNAsMaker(SampleTextWithoutNAsMaker maker);
// The narrowed sample's text; empty with internal error 500 pending when no
// maker is installed.
vstring sampleTextWithoutNAs(const vsample& given, nvMatrix& values);

}  // namespace tamrix
