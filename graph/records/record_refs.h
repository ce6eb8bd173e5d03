#pragma once
// References from graph records to the samples and label arrays they hold:
// written as nested records, read back without the type-code factory
// where the record's own reader knows the layout.

#include <memory>

namespace tamrix {

class diskBuffer;
class fstringArray;
class vsample;

// A range record (85), or the range part of an older sample object; null
// for an empty reference.
std::unique_ptr<vsample> readSampleRef(diskBuffer& record);
void writeSampleRef(diskBuffer& record, vsample* sample);
// A string array record (100); null for an empty reference.
std::unique_ptr<fstringArray> readLabelsRef(diskBuffer& record);
void writeLabelsRef(diskBuffer& record, const fstringArray* labels);

}  // namespace tamrix
