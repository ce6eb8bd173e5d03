' A mistyped option of a forecast is named, never dropped in silence: the
' forecast runs as without it, with a warning that names the option and
' the word. The equation's FORECAST and FIT and the commands that run them
' on the default equation (named once, by the equation's word), and the
' state space's FORECAST, on Klein's data and the Nile local level.
' warns: Warning: NOCOEFF is an unrecognized option for FORECAST and is ignored
' warns: Warning: STATIC is an unrecognized option for FIT and is ignored
' warns: Warning: D is an unrecognized option for FIT and is ignored
' warns: Warning: GRPH is an unrecognized option for FORECAST and is ignored
' warns: Warning: NOCOF is an unrecognized option for FORECAST and is ignored
' warns: Warning: EVAL is an unrecognized option for FIT and is ignored
' warns: Warning: MM=1 is an unrecognized option for FORECAST and is ignored
' warns: Warning: SEE is an unrecognized option for FORECAST and is ignored
include ../../../lang/tests/programs/_fn_checks
wfopen data/klein.csv
equation e1.ls cn c p wp

' The dynamic forecast: a mistyped word beside NOCOEF, the same series
' and standard errors as NOCOEF alone; D, the dynamic forecast it always
' makes, in silence. The mean is the reference page's (1935 to 1941).
smpl 1935 1941
freeze(fa) e1.forecast(nocoef, nocoeff) fb fbse
series fa0 = fb
series fase0 = fbse
freeze(faok) e1.forecast(nocoef) fb fbse
call sametable("fa", "faok")
call nearscalar("@sum(@abs(fa0 - fb)) + @sum(@abs(fase0 - fbse))", 0, 0)
call nearscalar("@mean(fa0)", 59.30639142, 1e-6)
e1.forecast(d) fd fdse
e1.forecast fdok fdokse
call nearscalar("@sum(@abs(fd - fdok)) + @sum(@abs(fdse - fdokse))", 0, 0)
' NOCOEF leaves the coefficients' part out: smaller errors.
if @max(fbse - fdse) >= 0 then
  call fail("NOCOEF's standard errors are not below the full ones")
endif

' The static forecast: D is no word of FIT's (a static forecast), nor
' STATIC; each is named and the fit is FIT's.
equation e2.ls cn c cn(-1) wp
e2.fit(static, nocoef) fs
e2.fit(nocoef) fsok
e2.fit(d) fs2
call nearscalar("@sum(@abs(fs - fsok)) + @sum(@abs(fs2 - fsok))", 0, 0)
e2.forecast fdyn
if @sum(@abs(fs2 - fdyn)) = 0 then
  call fail("FIT(D) made the dynamic forecast")
endif

' The graph and the evaluation: G makes a graph, E the evaluation beside it.
freeze(fg) e1.forecast(g, e, grph) fg1
freeze(fgok) e1.forecast(g, e) fg2
call isgraph("fg")
call isgraph("fgok")
call nearscalar("@sum(@abs(fg1 - fg2))", 0, 0)
freeze(fe) e1.forecast(e) fb
call sametable("fe", "faok")

' The commands run the default equation's word and name the option once.
smpl @all
ls cn c p wp
smpl 1935 1941
forecast(nocoef, nocof) fc fcse
call nearscalar("@sum(@abs(fc - fb)) + @sum(@abs(fcse - fbse))", 0, 0)
freeze(fce) fit(eval, e) fcfit
forcst(d) fcd
call nearscalar("@sum(@abs(fcd - fdok))", 0, 0)
smpl @all

' The state space: M=, I= and SE as its reader reads them; a mistyped one
' named, the forecasts as without it.
wfcreate(wf=nile) a 1871 1970
series nile = 1000 + 100 * @trend / 100 + 50 * @sin(@trend)
sspace fixed
fixed.append @signal nile = level + [var = 15099]
fixed.append @state level = level(-1) + [var = 1469.1]
fixed.forecast(mm=1, m=1) 1961 1970 @ n1
fixed.forecast(m=1) 1961 1970 @ n1ok
call nearscalar("@sum(@abs(n1 - n1ok))", 0, 0)
fixed.forecast(see, se, i=s) 1961 1970 @ nn
fixed.forecast(se, i=s) 1961 1970 @ nnok
call nearscalar("@sum(@abs(nn - nnok)) + @sum(@abs(nn_se - nnok_se))", 0, 0)

subroutine isgraph(string %g)
  if {%g}.@type <> "GRAPH" then
    call fail(%g + " is a " + {%g}.@type)
  endif
endsub

' The cells of two tables, but the first row (the time the view was made).
subroutine sametable(string %made, string %wanted)
  for !r = 2 to 30
    for !c = 1 to 4
      %fn_a = {%made}(!r, !c)
      %fn_b = {%wanted}(!r, !c)
      if %fn_a <> %fn_b then
        call fail(%made + " differs from " + %wanted + " at row " + @str(!r) + ": [" + %fn_a + "], not [" + %fn_b + "]")
      endif
    next
  next
endsub
