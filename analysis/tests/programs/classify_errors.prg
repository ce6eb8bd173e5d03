' The mistakes most likely with CLASSIFY: a step of zero, no bins, a
' quantile count of one, an empty limit list, an end before the start and
' data outside the grid with RANGEERROR. In a program each ends the
' command; none leaves an output series behind.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 5
series x
x.fill 1, 2, 3, 4, 50
call fails("x.classify 0", "Incomplete command in batch mode")
call fails("x.classify(method=bins) 0", "Incomplete command in batch mode")
call fails("x.classify(method=quants) 1", "Incomplete command in batch mode")
call fails("x.classify(method=limits)", "Incomplete command in batch mode")
call fails("x.classify(method=bins) 2 10 5", "Incomplete command in batch mode")
call fails("x.classify(method=limits) 1 zz", "for limit values")
call fails("x.classify(method=bins, rangeerror) 2 0 10 @ xr", "data maximum value of 50")
if @isobject("x_ct") or @isobject("xr") then
  call fail("a failed classification left its output series")
endif
