' The X11 route of seasonal adjustment as users meet it: W writes the work
' files and needs no program, a run stops at the missing outside program
' (named with its folder), R alone finds no tables of an earlier run, and
' the option and data checks refuse what X11 cannot adjust.
include _filter_checks
wfcreate m 1990m1 1999m12
series x = 100 + @trend + 5 * @sin(@trend)
x.x11(m, w) xsa
if @isobject("xsa") = 0 then
  seterr "W did not make the output series"
endif
call fails("x.x11(m) xb", "X11SS.EXE not found on disk")
call fails("x.seas(x, m) xc", "X11SS.EXE not found on disk")
if @isobject("xb") or @isobject("xc") then
  seterr "a run that stopped left its output"
endif
call fails("x.x11(a, h, w) xd", "Holiday adjustments require a multiplicative adjustment")
series z = @trend
call fails("z.x11(m, w) zd", "Multiplicative and log-additive adjustments do not allow zero or negative data")
smpl 1990m1 1992m11
call fails("x.x11(m, w) xe", "X11 requires at least three years of data")
smpl @all
wfcreate q 1990q1 1999q4
series y = 10 + @trend
call fails("y.x11(m, t, w) yd", "X11 holiday and trading day adjustments only apply to monthly data")
call fails("y.x11(m, r) yr", "X11Q2.TBL not found on disk")
