#pragma once
// R values as the connector's callers see them: variants. An R value
// without data (NULL, a length of 0, a single NA) is an error variant; a
// single element without dimensions a scalar; a vector a one-dimensional
// array, a matrix a two-dimensional one (rows first); a vector with NAs an
// array of variants whose NAs are error variants; a list an array of
// variants, one per element. Texts are the program's Windows-1252 text here
// and UTF-8 in R.

#include <string>

#include "app/automation/r_frames.h"
#include "platform/com/variant.h"

namespace tamrix::rvalues {

// False only when memory runs out; `out` is cleared first.
bool toVariant(const rlink::RValue& value, platform::Variant& out);
// The variant as an R value: an empty variant is NULL, error and null
// variants NA, numbers doubles (32-bit integers R integers), booleans
// logicals, texts characters, dates their day numbers; arrays become
// vectors, two-dimensional ones with "dim"; an array of variants holding
// texts becomes a character vector, one holding arrays a list. False with
// the reason for a variant R cannot hold.
bool fromVariant(const platform::Variant& value, rlink::RValue& out, std::string& why);

}  // namespace tamrix::rvalues
