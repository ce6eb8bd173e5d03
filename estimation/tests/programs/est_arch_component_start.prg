' The component GARCH of the FTSE 100 returns climbs from the GARCH(1,1) it
' extends as well as from its default start, and the higher maximum stands:
' log likelihood -2133.043986 with beta 0.96798, not the default start's
' lower maximum -2134.619 (beta 0.4556). The estimate is the maximum: a
' start at it (option S) stays there. The output keeps the closing line of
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
