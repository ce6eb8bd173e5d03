' The component GARCH of the FTSE 100 returns climbs from the GARCH(1,1) it
' extends as well as from its default start, and the higher maximum stands:
' log likelihood -2133.043986 with beta 0.96798, not the default start's
' lower maximum -2134.619 (beta 0.4556). The estimate is the maximum: a
' start at it (option S) stays there. A user's start that climbs to a
' lower maximum, (0, .5, .5, .1, .1, .5) to -2134.264, gives way to the
' higher one, and the output says so. The output keeps the closing line of
' the run that stood, once.
include ../../../lang/tests/programs/_fn_checks
include _ftse_returns

pageselect ftse
equation eg.arch(1,1) r c
equation ec.arch(1,1,cgarch) r c
call within("component log likelihood", ec.@logl, -2133.043986, 1e-9)
call within("component beta", ec.@coefs(6), 0.96798, 1e-5)
if ec.@logl <= eg.@logl then
  call fail("the component model's maximum is below the GARCH(1,1) it nests")
endif
vector best = ec.@coefs
for !i = 1 to 6
  c(!i) = best(!i)
next
equation es.arch(1,1,cgarch,s) r c
call within("from the maximum", es.@logl, ec.@logl, 1e-12)
for !i = 1 to 6
  call within("from the maximum, coef " + @str(!i), es.@coefs(!i), best(!i), 1e-5)
next
freeze(tc) ec.output
!lines = 0
for !r = 1 to 12
  if @instr(tc(!r, 1), "Convergence achieved") = 1 then
    !lines = !lines + 1
  endif
next
if !lines <> 1 then
  call fail("the component model's output has " + @str(!lines) + " convergence lines, not 1")
endif
freeze(ts) es.output
for !r = 1 to 12
  if @instr(ts(!r, 1), "The start given reaches a lower maximum") = 1 then
    call fail("a start at the maximum reports a lower maximum")
  endif
next

vector(6) given
given.fill 0, .5, .5, .1, .1, .5
for !i = 1 to 6
  c(!i) = given(!i)
next
equation eu.arch(1,1,cgarch,s) r c
call within("from the start given", eu.@logl, -2133.043986, 1e-9)
freeze(tu) eu.output
!said = 0
for !r = 1 to 12
  if @instr(tu(!r, 1), "The start given reaches a lower maximum: logL -2134.2636") = 1 then
    !said = !said + 1
    if @instr(tu(!r + 1, 1), "Estimates from the start at the GARCH(1,1) fit") <> 1 then
      call fail("the output does not say where the estimates start")
    endif
  endif
next
if !said <> 1 then
  call fail("the output does not say that the start given reached a lower maximum")
endif
