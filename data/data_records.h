#pragma once
// The reading constructors of the data objects' own records (scalars 32,
// string objects 114, value maps 58, alpha vectors 115), registered with the object factory at start-up.

namespace tamrix {

void registerDataObjectRecords();

}  // namespace tamrix
