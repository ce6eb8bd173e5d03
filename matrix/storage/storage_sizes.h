#pragma once
// Size checks of engine storage. Every size passes one of these before it is
// allocated; a size beyond its limit reports engine error 1 ("Matrix
// dimensions too large") and yields 0, which then gives an empty view. Every
// byte count that passes stays below 2^31.

#include <cstdint>

namespace tamrix {

inline constexpr int32_t kStorageUnitBytes = 16;
inline constexpr int32_t kMaxStorageUnits = 0x7FFFFFF;
inline constexpr int64_t kMaxMatrixElements = 0xFFFFFFF;
inline constexpr int64_t kMaxIntMatrixElements = 0x1FFFFFFF;
// n(n+1) of a packed symmetric matrix; n = 23,169 is the largest order.
inline constexpr int64_t kMaxSymmOrderProduct = 0x1FFFFFFF;

// byteCount/16 rounded up, byteCount taken as unsigned (a negative count is
// far beyond every limit).
int32_t storageUnits(int32_t byteCount);
// 16*units; 0 after error 1 when units is negative or above 0x7FFFFFF.
int32_t storageUnitBytes(int32_t units);

// rows*cols*8; error 1 and 0 above 0xFFFFFFF elements or for a negative dimension.
int32_t matrixByteSize(int32_t rows, int32_t cols);
// n(n+1)/2*8, the packed size of order n; error 1 and 0 unless 0 <= n and n(n+1) <= 0x1FFFFFFF.
int32_t symmMatrixByteSize(int32_t n);
// rows*cols*4; error 1 and 0 above 0x1FFFFFFF elements or for a negative dimension.
int32_t intMatrixByteSize(int32_t rows, int32_t cols);

}  // namespace tamrix
