#pragma once
// The two views a system makes of its variables: a group spreadsheet over
// a series list and a dynamic multiple graph over a list. The spreadsheet
// and graph subsystems install their builders; until they do, asking for
// either view is error 400.

namespace tamrix {

class series_list;
class var_list;
class viewObject;
class vsample;

// The sheet is built over a copy of the list's members, so the caller may
// delete its list at once; a title and the rows of a sample may be given.
using SystemGroupSheetBuilder = viewObject* (*)(series_list& list, const char* title, const vsample* rows);
using SystemMultipleGraphBuilder = viewObject* (*)(var_list& list, const char* title);

// Install a builder; returns the one it replaces.
SystemGroupSheetBuilder installSystemGroupSheetBuilder(SystemGroupSheetBuilder builder);
SystemMultipleGraphBuilder installSystemMultipleGraphBuilder(SystemMultipleGraphBuilder builder);

// The view over the list, owned by the caller; null for a null list, a
// pending error, or (error 400) no builder installed. Without rows the
// sheet lists the current sample.
viewObject* systemGroupSheetFor(series_list* list, const char* title = nullptr,
                                const vsample* rows = nullptr);
// The graph takes the title as its text label when one is given.
viewObject* systemMultipleGraphFor(var_list* list, const char* title = nullptr);

}  // namespace tamrix
