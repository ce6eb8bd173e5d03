' The histogram view of a series frozen into a graph and through the
' command word HIST; a series with one observation in the sample, or a
' constant one, has no histogram, and HIST without a series cannot ask for
' one in a program.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 100
series x = (@obsnum - 1) / 99
freeze(h) x.hist
if @len(h.@type) <> @len("GRAPH") or h.@type <> "GRAPH" then
  call fail("x.hist froze a " + h.@type)
endif
smpl 1 1
call fails("freeze(h1) x.hist", "Insufficient number of observations")
smpl @all
series k = 3
call fails("freeze(h2) k.hist", "Data have zero variance")
if @isobject("h1") or @isobject("h2") then
  call fail("a refused histogram left a graph")
endif
' the command word runs the view of the series named first
hist x
call fails("hist", "Incomplete command in batch mode")
