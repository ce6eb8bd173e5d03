' An estimated VAR as a model, a System and a group: MAKEMODEL makes a model
' linked to the VAR, and a model that merges it solves the same way; over
' 2007Q1-2009Q3 their dynamic solutions are statsmodels' VAR forecasts from
' the data up to 2006Q4 (_var_forecast_reference). MAKESYSTEM writes the
' equations with numbered coefficients, and the System's least squares
' re-estimate the VAR's coefficients (statsmodels' VAR in _var_macrodata).
' MAKEENDOG and ENDOG give the endogenous variables' group (the System's
' ENDOG too), ENDOG(G) its graph; the likely mistakes are refused.
include ../../../lang/tests/programs/_fn_checks
include _var_macrodata
include _var_forecast_reference
include ../../../graph/tests/programs/_shown_text

var v.ls 1 2 dlgdp dlcons dlinv
v.makemodel(mv)
model mm
mm.merge v
smpl 2007q1 2009q3
mv.solve
series mv_gdp = dlgdp_0
series mv_inv = dlinv_0
mm.solve
' The solutions are growth rates near 0.01: they must agree to 1e-8 (the
' model's solver leaves about 1e-10 of its own in the first step).
subroutine near(string %what, scalar got, scalar want)
  if @isna(got) or @abs(got - want) > 1e-8 then
    call fail(%what + " gives " + @str(got, "g17") + ", not " + @str(want, "g17"))
  endif
endsub
!step = 0
for !t = @dtoo("2007q1") to @dtoo("2009q3")
  !step = !step + 1
  %at = " at step " + @str(!step)
  call near("MAKEMODEL DLGDP" + %at, @elem(mv_gdp, @otod(!t)), ref_fc_dlgdp_{!step})
  call near("MAKEMODEL DLINV" + %at, @elem(mv_inv, @otod(!t)), ref_fc_dlinv_{!step})
  call near("merged DLCONS" + %at, @elem(dlcons_0, @otod(!t)), ref_fc_dlcons_{!step})
next
smpl @all

v.makesystem(n=sv)
sv.ls
' System coefficient 1 + 7 (j - 1) + i - 1 is the VAR's coefficient i of
' equation j (seven a row: two lags of three variables and the constant).
call within("System C(1)", c(1), ref2_b1_1, 1e-8)
call within("System C(5)", c(5), ref2_b1_5, 1e-8)
call within("System C(14)", c(14), ref2_b2_7, 1e-8)

v.makeendog g
if g.@count <> 3 or g.@seriesname(1) <> "DLGDP" or g.@seriesname(3) <> "DLINV" then
  call fail("MAKEENDOG made the group " + g.@members)
endif
' The ENDOG sheet: a column a variable, the data as the series hold it (six decimals).
freeze(ts) v.endog
if ts(1, 2) <> "DLGDP" or ts(1, 4) <> "DLINV" then
  call fail("the ENDOG sheet heads " + ts(1, 2) + ", " + ts(1, 4))
endif
call within("the ENDOG sheet at 1959Q2", @val(ts(3, 2)), @elem(dlgdp, "1959q2"), 5e-5)

' ENDOG(G) is the multiple line graph of the same group (view 8): one
' panel a variable, each titled by its name; any first option beginning
' with G asks for it, another one keeps the sheet.
freeze(gv) v.endog(g)
if @len(gv.@type) <> @len("GRAPH") or gv.@type <> "GRAPH" then
  call fail("ENDOG(G) gives a " + gv.@type)
endif
gv.save(t=eps) gv
call readshown("gv.eps")
call shows("DLGDP")
call shows("DLCONS")
call shows("DLINV")
freeze(gv2) v.endog(graph)
if @len(gv2.@type) <> @len("GRAPH") or gv2.@type <> "GRAPH" then
  call fail("ENDOG(GRAPH) gives a " + gv2.@type)
endif
freeze(tv2) v.endog(sheet)
if @len(tv2.@type) <> @len("TABLE") or tv2.@type <> "TABLE" then
  call fail("ENDOG(SHEET) gives a " + tv2.@type)
endif

' The System's ENDOG: the spreadsheet of its dependent variables.
freeze(tsv) sv.endog
if tsv(1, 2) <> "DLGDP" or tsv(1, 4) <> "DLINV" then
  call fail("the System's ENDOG sheet heads " + tsv(1, 2) + ", " + tsv(1, 4))
endif

var vu
call fails("vu.makemodel(mu)", "VAR")
call fails("vu.makesystem(n=su)", "VAR")
