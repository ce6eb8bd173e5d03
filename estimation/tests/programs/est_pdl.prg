' Polynomial distributed lags: LS of Y on C, Z and a cubic lag of X over
' lags 0-6 with each end-point constraint gives the restricted
' least-squares estimates of make_pdl_reference.py; the constructed
' variables are PDL01 onward and the output shows the lag distribution with
' its sum, and FIT gives the fitted values. With the same terms among the
' instruments TSLS and GMM repeat least squares.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _pdl_reference
include _table_lines

subroutine checkpdl(scalar k, string %term)
  equation ep.ls y c z {%term}
  call within(%term + " c", ep.@coefs(1), ref_pdl{k}_c, 1e-8)
  call within(%term + " c se", ep.@stderrs(1), ref_pdl{k}_c_se, 1e-8)
  call within(%term + " z", ep.@coefs(2), ref_pdl{k}_z, 1e-8)
  call within(%term + " z se", ep.@stderrs(2), ref_pdl{k}_z_se, 1e-8)
  call within(%term + " ssr", ep.@ssr, ref_pdl{k}_ssr, 1e-8)
  freeze(tp) ep.output
  scalar row = 0
  call findline(tp, "      Lag Distribution of X", row)
  if row = 0 then
    call fail(%term + ": no lag distribution")
  endif
  ' The rows of lags 0 and 6 and of the sum, as shown (six digits).
  call cellnear(tp, row + 2, 4, ref_pdl{k}_lag0, 1e-5)
  call cellnear(tp, row + 2, 5, ref_pdl{k}_lag0_se, 1e-5)
  call cellnear(tp, row + 8, 4, ref_pdl{k}_lag6, 1e-5)
  call cellnear(tp, row + 10, 4, ref_pdl{k}_sum, 1e-4)
  call cellnear(tp, row + 10, 5, ref_pdl{k}_sum_se, 1e-5)
  delete tp
endsub

call checkpdl(0, "pdl(x, 6, 3)")
call checkpdl(1, "pdl(x, 6, 3, 1)")
call checkpdl(2, "pdl(x, 6, 3, 2)")
call checkpdl(3, "pdl(x, 6, 3, 3)")
call checkpdl(0, "pdl(x, 6, 3, 0)")

equation el.ls y c z pdl(x, 6, 3, 1)
' Its fit is the dependent less the residuals.
el.fit yf
series gap = @abs(y - yf - resid)
if @isna(@max(gap)) or @max(gap) > 1e-8 or @obs(gap) <> 54 then
  call fail("the fit of a PDL equation should be y - resid over its sample")
endif
freeze(tl) el.output
scalar row = 0
call findline(tl, "PDL01", row)
if row = 0 or tl(row + 2, 1) <> "PDL03" or tl(row + 3, 1) <> "" then
  call fail("PDL01 to PDL03 should follow Z")
endif

' Instruments that are the regressors: least squares again.
equation et.tsls y c z pdl(x, 6, 3, 1) @ z pdl(x, 6, 3, 1)
equation eg.gmm y c z pdl(x, 6, 3, 1) @ z pdl(x, 6, 3, 1)
for !i = 1 to 5
  call within("tsls " + @str(!i), et.@coefs(!i), el.@coefs(!i), 1e-8)
  call within("gmm " + @str(!i), eg.@coefs(!i), el.@coefs(!i), 1e-8)
next
call within("tsls se", et.@stderrs(3), el.@stderrs(3), 1e-8)

' A lagged series or an expression as the PDL variable: the estimates of
' the same lags of a series that holds its values.
series xl = x(-1)
series lx = log(x)
equation ea.ls y c pdl(x(-1), 3, 2)
equation eb.ls y c pdl(xl, 3, 2)
equation ec.ls y c pdl(log(x), 3, 2, 1)
equation ed.ls y c pdl(lx, 3, 2, 1)
for !i = 1 to 4
  call within("lagged " + @str(!i), ea.@coefs(!i), eb.@coefs(!i), 1e-10)
next
for !i = 1 to 3
  call within("expression " + @str(!i), ec.@coefs(!i), ed.@coefs(!i), 1e-10)
next
call within("lagged ssr", ea.@ssr, eb.@ssr, 1e-10)
