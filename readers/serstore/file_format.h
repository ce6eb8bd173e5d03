#pragma once
// The series-store file's units, limits, header words and result codes, and
// the little-endian reads and writes every structure of the file is made of.
//
// A file is a sequence of 512-byte blocks, read and written in pages of 16
// blocks. Block 0 holds the original header; its word at byte 16 is the
// commit pointer, naming the physical block of the valid header copy. The
// header, the name index and the data area are addressed by logical block
// numbers, which the remap tree translates to physical ones.

#include <cstdint>
#include <cstring>

namespace tamrix::serstore {

inline constexpr uint32_t kBlockSize = 512;
inline constexpr uint32_t kPageBlocks = 16;
inline constexpr uint32_t kPageSize = kBlockSize * kPageBlocks;
inline constexpr uint32_t kNodeSize = 1024;
inline constexpr uint32_t kDataUnit = 16;
inline constexpr uint32_t kBlockWords = kBlockSize / 4;

// Neither tree may have more levels than its path in memory holds.
inline constexpr int kMaxLevels = 8;
inline constexpr uint32_t kMaxKeyLength = 127;

// An unused word of the remap structures, and "no block" in a header word.
inline constexpr uint32_t kNoBlock = 0xFFFFFFFFu;

inline constexpr uint32_t kMagic1 = 0xDBDBCFEDu;
inline constexpr uint32_t kMagic2 = 0x56544AA9u;

// Results of the file operations. -3 is this library's own: a read, write or
// sync of the file failed, and the operation did nothing that a later reader
// could see as committed.
inline constexpr int kResultOk = 0;
inline constexpr int kResultNotOpen = -1;
inline constexpr int kResultBadFile = -2;
inline constexpr int kResultIoFailed = -3;

// Open modes.
inline constexpr int kModeRead = 0;
inline constexpr int kModeUpdate = 1;
inline constexpr int kModeCreate = 2;

// Byte offsets of the header words.
namespace header {
inline constexpr uint32_t kMagic1 = 0;
inline constexpr uint32_t kMagic2 = 4;
inline constexpr uint32_t kFormat = 8;
inline constexpr uint32_t kCreated = 12;
inline constexpr uint32_t kCurrentHeader = 16;
inline constexpr uint32_t kPreviousHeader = 20;
inline constexpr uint32_t kRemapRoot = 24;
inline constexpr uint32_t kConstantOne = 28;
inline constexpr uint32_t kIndexRoot = 32;
inline constexpr uint32_t kFirstRoot = 36;
inline constexpr uint32_t kCreateDate = 40;
inline constexpr uint32_t kUpdateDate = 44;
inline constexpr uint32_t kDataPointer = 48;
inline constexpr uint32_t kDataBytesLeft = 52;
inline constexpr uint32_t kNextNodeBlock = 56;
inline constexpr uint32_t kNextFreeChunk = 60;
inline constexpr uint32_t kNodeSizeWord = 64;
inline constexpr uint32_t kBlockSizeWord = 68;
inline constexpr uint32_t kRemapBlockSizeWord = 72;
inline constexpr uint32_t kDataUnitWord = 76;
inline constexpr uint32_t kObjectCount = 80;
inline constexpr uint32_t kHighestShadowed = 84;
inline constexpr uint32_t kNextFreePhysical = 128;
}  // namespace header

// The block of a new file that holds the root of its name index, an empty leaf.
inline constexpr uint32_t kFirstRootBlock = 30;
// The first block after a new file.
inline constexpr uint32_t kNewFileBlocks = 32;

inline uint32_t loadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

inline void storeLe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// The byte position of a block: 64-bit, as blocks from 4,194,304 on lie at
// 2 GiB and beyond.
inline uint64_t blockPosition(uint32_t block) { return static_cast<uint64_t>(block) * kBlockSize; }

inline uint32_t pageOf(uint32_t block) { return block & ~(kPageBlocks - 1); }

}  // namespace tamrix::serstore
