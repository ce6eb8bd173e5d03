' The conditional covariances of an ARCH System: MAKEGARCH as a group of
' series H01, H01_02, H02 (correlations only H01_02), as a matrix at a date,
' the GARCH view as a table of matrices, and MAKELOGLIKE, whose
' contributions add up to the log likelihood; every one agrees with the
' others at the same observation.
include ../../../lang/tests/programs/_fn_checks
include _arch_simulated
include _klein_system_cells
system s2
s2.append y1 = c(1)
s2.append y2 = c(2)
s2.arch @diagvech c(indef) arch(1,rank1) garch(1,indef)
s2.makegarch(list, name=h)
for %s h01 h01_02 h02
  if not @isobject(%s) then
    call fail("MAKEGARCH made no " + %s)
  endif
next
s2.makegarch(mat, date=5, name=hm)
call within("H01_02 at 5 against the matrix", h01_02(5), hm(1, 2), 1e-12)
call within("H02 at 5 against the matrix", h02(5), hm(2, 2), 1e-12)
' The GARCH view's list form: a spreadsheet of the moments, variances
' first, headed by what each holds, with the matrix's values at each
' observation; a list of correlations holds the correlations alone.
freeze(gli) s2.garch(list)
%head = gli(1, 4)
if @instr(%head, "Cov(") <> 1 then
  call fail("the list's fourth column is headed [" + %head + "]")
endif
call within("Var of the first at 5 in the list", @val(gli(6, 2)), hm(1, 1), 1e-5)
call within("Var of the second at 5 in the list", @val(gli(6, 3)), hm(2, 2), 1e-5)
call within("the covariance at 5 in the list", @val(gli(6, 4)), hm(1, 2), 1e-5)
freeze(gk) s2.garch(list, cor)
call within("the correlation at 5 in the list", @val(gk(6, 2)), hm(1, 2) / @sqrt(hm(1, 1) * hm(2, 2)), 1e-5)
s2.makegarch(cor, name=r)
if @isobject("r01") or not @isobject("r01_02") then
  call fail("correlations make only R01_02")
endif
call within("the correlation at 5", r01_02(5), hm(1, 2) / @sqrt(hm(1, 1) * hm(2, 2)), 1e-12)
call fails("s2.makegarch(var, mat, date=5, name=hv)", "not available for Matrix")
s2.makegarch(mat, pre, name=hp)
if @rows(hp) <> 2 then
  call fail("the presample matrix has " + @str(@rows(hp)) + " rows")
endif
freeze(tg) s2.garch(mat)
if tg(2, 1) <> "Conditional Covariance" or tg(17, 1) <> "4" then
  call fail("the table reads " + tg(2, 1) + " / " + tg(17, 1))
endif
call nearcell("the table's covariance at 5", @val(tg(22, 3)), hm(1, 2))
' The view's graphs: the lower triangle of covariance members, and the
' contributions.
freeze(gc) s2.garch(cov)
freeze(gl) s2.loglike
if not @isobject("gc") or not @isobject("gl") then
  call fail("the GARCH and LOGLIKE views made no graphs")
endif
s2.makeloglike
call within("the contributions add up", @sum(loglike), s2.@logl, 1e-9)
s2.makeloglike ll2
call within("a named contribution", ll2(7), loglike(7), 1e-12)

' A second GARCH view keeps the choices of the first; MAKEGARCH starts
' from the defaults (a group of covariances), and so does the view after it.
freeze(tc) s2.garch(mat, cor)
freeze(tc2) s2.garch
if @len(tc2(2, 1)) <> @len("Conditional Correlation") or tc2(2, 1) <> "Conditional Correlation" then
  call fail("the second view shows " + tc2(2, 1))
endif
s2.makegarch(name=q)
if not @isobject("q01") or not @isobject("q01_02") then
  call fail("MAKEGARCH after the views made no covariances")
endif
freeze(tc3) s2.garch
if @isobject("tc3") and tc3.@type <> "GRAPH" then
  call fail("the view after MAKEGARCH is a " + tc3.@type)
endif
