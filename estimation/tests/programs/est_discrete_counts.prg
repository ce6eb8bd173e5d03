' The category counts kept with binary and censored estimates: the output
' shows the observations with each dependent value, or in each censoring
' category, and their total, weighted by frequency weights; a saved and
' reloaded equation still shows them.
include ../../../lang/tests/programs/_fn_checks
include _discrete_reference

subroutine findrow(table tb, string %text, scalar row)
  row = 0
  for !r = 1 to 80
    if tb(!r, 1) = %text then
      row = !r
    endif
  next
endsub

subroutine countline(table tb, string %text, scalar want)
  scalar cl_row = 0
  call findrow(tb, %text, cl_row)
  if cl_row = 0 then
    call fail("no row reads """ + %text + """")
  else
    call within(%text, @val(tb(cl_row, 2)), want, 0)
  endif
endsub

equation l.logit(c=1e-12) yb c x1 x2
freeze(tl) l.output
call countline(tl, "Obs with Dep=0", 40 - @sum(yb))
call countline(tl, "Obs with Dep=1", @sum(yb))

series fw = 1 + (@obsnum = 2)
equation lf.probit(fwgt=fw, c=1e-12) yb c x1 x2
freeze(tf) lf.output
' Observation 2 has y = 1.
call countline(tf, "Obs with Dep=1", @sum(yb) + 1)

series atzero = yc <= 0
series above = yc >= 1.5
equation t.censored(c=1e-12) yc c x1 x2
freeze(tt) t.output
call countline(tt, "Left censored obs", @sum(atzero))
call countline(tt, "Uncensored obs", 40 - @sum(atzero))

series ycap = @recode(yc > 1.5, 1.5, yc)
equation tr.censored(l=0, r=1.5, c=1e-12) ycap c x1 x2
freeze(tr2) tr.output
scalar tr_row = 0
call findrow(tr2, "Left censored obs", tr_row)
call within("right censored", @val(tr2(tr_row, 5)), @sum(above), 0)
call within("total", @val(tr2(tr_row + 1, 5)), 40, 0)

wfsave discretecounts
wfclose
wfopen discretecounts
freeze(ts) l.output
call countline(ts, "Obs with Dep=0", 40 - @sum(yb))
