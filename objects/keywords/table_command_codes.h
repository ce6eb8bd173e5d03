#pragma once
// The command numbers of a table: the slot of each view and procedure word
// in its command table (views below 200, procedures from 200) and the code
// its dispatchers receive; the views a window's menu reaches without a word
// have numbers of their own. Stored with views and typed through their
// words, so their values never change; the table of words names them by
// these and the table's views and procedures tell a command by them.

#include <cstdint>

namespace tamrix::tablecommand {

// Views.
inline constexpr int32_t kTable = 0;          // TABLE, SHEET
inline constexpr int32_t kGrid = 9;           // the menu's grid lines on and off
inline constexpr int32_t kInsertDelete = 10;  // the menu's insert and delete
inline constexpr int32_t kCellFormat = 12;    // the menu's cell format
inline constexpr int32_t kCommentMarks = 13;  // the menu's comment marks on and off
inline constexpr int32_t kText = 14;          // the menu's table as text

// Procedures.
inline constexpr int32_t kSetElem = 201;       // SETELEM
inline constexpr int32_t kComment = 202;       // COMMENT
inline constexpr int32_t kIndent = 203;        // SETINDENT
inline constexpr int32_t kHeight = 204;        // SETHEIGHT
inline constexpr int32_t kWidth = 205;         // SETWIDTH
inline constexpr int32_t kJustify = 206;       // SETJUST, SETJUSTIFICATION
inline constexpr int32_t kTextColour = 207;    // SETTEXTCOLOR
inline constexpr int32_t kFillColour = 208;    // SETFILLCOLOR, SETBKCOLOR
inline constexpr int32_t kFont = 209;          // SETFONT
inline constexpr int32_t kLines = 210;         // SETLINES
inline constexpr int32_t kMerge = 211;         // SETMERGE
inline constexpr int32_t kFormat = 212;        // SETFORMAT
inline constexpr int32_t kSave = 213;          // SAVE
inline constexpr int32_t kInsertRow = 214;     // INSERTROW
inline constexpr int32_t kInsertColumn = 215;  // INSERTCOL
inline constexpr int32_t kDeleteRow = 216;     // DELETEROW
inline constexpr int32_t kDeleteColumn = 217;  // DELETECOL
inline constexpr int32_t kTitle = 218;         // TITLE
inline constexpr int32_t kCopyRange = 219;     // COPYRANGE
inline constexpr int32_t kCopyTable = 220;     // COPYTABLE

}  // namespace tamrix::tablecommand
