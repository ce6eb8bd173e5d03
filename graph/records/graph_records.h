#pragma once
// The graph's workfile records: the 50-byte font record shared by every
// graph record, and the registration of the reading constructors of the
// graph, attribute set, layer, box-plot and creation option records.

#include <cstdint>
#include <memory>

namespace tamrix {

class diskBuffer;
struct GrFontRef;
struct LogFont;

inline constexpr int32_t kFontRecordBytes = 50;

// The type code of a graph's record.
inline constexpr int16_t kGraphRecord = 79;
// The last workfile version that wrote the graph and attribute records in
// their older form.
inline constexpr int32_t kNewFormAfter = 800549;

// The graph's own form of the font record (tables keep another).
namespace graphfont {

// A logical font with its 32-bit numbers narrowed to int16; none writes 50
// zero bytes.
void writeFontRecord(diskBuffer& record, const LogFont* font);
// The font of the record at the position; null for height 0 (no font).
std::unique_ptr<LogFont> readFontRecord(diskBuffer& record);
// A graph font setting as its logical font; an absent one (null, or no
// face and no height) as 50 zero bytes.
void writeFontSetting(diskBuffer& record, const GrFontRef* font);
// Replaces the setting by the record's font when it holds one.
void readFontSetting(diskBuffer& record, GrFontRef& font);

}  // namespace graphfont

// Registers the readers of records 70, 71, 78, 79, 80 to 84, 86, 92, 97,
// 103 and 106 with the workfile's type-code factory.
void registerGraphRecordReaders();

}  // namespace tamrix
