' FREEZE(name) makes a named copy of a view that no longer follows its
' object: a table of a series, matrix or scalar spreadsheet, a text of a
' string list or of a text object. MODE=OVERWRITE replaces an object of the
' name once the new copy exists. The likely mistakes: a name that is taken,
' an illegal name, a view of an object that does not exist.
include _fn_checks
wfcreate u 3
series x = @trend
freeze(tx) x.sheet
x = 5
if tx.@type <> "TABLE" or tx(2, 2) <> "0" or tx(4, 2) <> "2" then
  call fail("the frozen sheet is a " + tx.@type + " reading " + tx(2, 2) + " " + tx(4, 2))
endif
call fails("freeze(tx) x.sheet", "TX already exists")
freeze(mode=overwrite, tx) x.sheet
if @val(tx(2, 2)) <> 5 then
  call fail("MODE=OVERWRITE left the old copy, reading " + tx(2, 2))
endif

matrix(2, 2) m = 3
freeze(tm) m
if tm(1, 2) <> "C1" or tm(3, 3) <> "3" then
  call fail("the frozen matrix reads " + tm(1, 2) + " " + tm(3, 3))
endif
scalar s = 2
freeze(ts) s
string words = "alpha beta"
freeze(tw) words.list
if ts(2, 2) <> "2.000000" or tw.@type <> "TEXT" or tw.@line(2) <> "beta" then
  call fail("frozen scalar and string list read " + ts(2, 2) + " " + tw.@type + " " + tw.@line(2))
endif

text notes
notes.append first
freeze(notes2) notes
notes.append second
if notes2.@linecount <> 1 then
  call fail("the frozen text follows its object")
endif

call fails("freeze(1bad) x.sheet", "1BAD is an illegal or reserved name")
call fails("freeze(t9) nosuch.sheet", "NOSUCH is not defined")
if @isobject("t9") then
  call fail("a failed FREEZE left an object")
endif
