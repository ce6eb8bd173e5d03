#pragma once
// The command and member numbers of a spool: the slot of each view and
// procedure word in its command table (views below 200, procedures from 200)
// and of each @-member word in its member table, and the code its
// dispatchers receive. Stored with views and typed through their words,
// so their values never change; the table names the words by these and the
// spool's views, procedures and members tell a command by them.

#include <cstdint>

namespace tamrix::spoolcommand {

// Views.
inline constexpr int32_t kDisplay = 0;  // DISPLAY

// Procedures.
inline constexpr int32_t kInsert = 201;       // INSERT
inline constexpr int32_t kRemove = 202;       // REMOVE
inline constexpr int32_t kExtract = 203;      // EXTRACT
inline constexpr int32_t kPrint = 204;        // PRINT
inline constexpr int32_t kName = 205;         // NAME
inline constexpr int32_t kDisplayName = 206;  // DISPLAYNAME
inline constexpr int32_t kComment = 207;      // COMMENT
inline constexpr int32_t kVertIndent = 208;   // VERTINDENT
inline constexpr int32_t kHorizIndent = 209;  // HORIZINDENT
inline constexpr int32_t kVertSpacing = 210;  // VERTSPACING
inline constexpr int32_t kTopMargin = 211;    // TOPMARGIN
inline constexpr int32_t kLeftMargin = 212;   // LEFTMARGIN
inline constexpr int32_t kOptions = 213;      // OPTIONS
inline constexpr int32_t kAppend = 214;       // APPEND
inline constexpr int32_t kMove = 215;         // MOVE
inline constexpr int32_t kWidth = 216;        // WIDTH
inline constexpr int32_t kTableMode = 217;    // TABLEMODE
inline constexpr int32_t kGraphMode = 218;    // GRAPHMODE
inline constexpr int32_t kFlatten = 219;      // FLATTEN
inline constexpr int32_t kSave = 230;         // SAVE

}  // namespace tamrix::spoolcommand

namespace tamrix::spoolmember {

inline constexpr int32_t kCount = 0;       // @COUNT
inline constexpr int32_t kTotalCount = 1;  // @TOTALCOUNT
inline constexpr int32_t kObjectName = 2;  // @OBJNAME
inline constexpr int32_t kObjectType = 3;  // @OBJTYPE

}  // namespace tamrix::spoolmember
