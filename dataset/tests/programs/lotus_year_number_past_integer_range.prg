' A Lotus worksheet (187 bytes, found by the file reader's fuzz target)
' whose column read as dates holds the number 5.49e303 in a number cell: a
' number is taken as a year only from 1800 to 2100, so the cell is NA and
' the sheet opens with its one row; the number was once converted to an
' integer before its range was checked, outside what an integer holds.
include ../../../lang/tests/programs/_fn_checks
wfopen data/year_number_past_integer_range.wk1
call nearscalar("@obsrange", 1, 0)
call nearscalar("@isna(series01(1))", 1, 0)
call nearscalar("@obs(series01)", 0, 0)
