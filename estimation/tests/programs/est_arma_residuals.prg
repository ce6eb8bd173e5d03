' The residuals of regressions with ARMA errors are their innovations: the
' sum of squares and the count of MAKERESID match the independent fit of
' make_arma_reference.py for each term set, equal the RESID series of the
' estimation, and the residual table shows them with actual less residual
' as the fit from the first observation the AR lag leaves.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _arma_reference

subroutine checkcase(string %case, string %terms)
  equation eqa.ls(c=1e-10) y {%terms}
  series kept = resid
  eqa.makeresid r_{%case}
  call within(%case + " ssr", @sumsq(r_{%case}), ref_{%case}_ssr, 1e-8)
  call within(%case + " count", @obs(r_{%case}), ref_{%case}_n, 0)
  call within(%case + " as estimated", @max(@abs(r_{%case} - kept)), 0, 1e-12)
endsub

call checkcase("arma11", "c x ar(1) ma(1)")
call checkcase("ar12", "c x ar(1) ar(2)")
call checkcase("ma2", "c x ma(1) ma(2)")
call checkcase("seasonal", "c x ar(1) sar(4) ma(1) sma(4)")

' An explicit equation with its AR bracket.
c(1) = 0
c(2) = 0
c(3) = 0
equation eqx.ls(c=1e-10) y = c(1) + c(2)*x + [ar(1)=c(3)]
eqx.makeresid r_x
call within("explicit ssr", @sumsq(r_x), ref_ar1_ssr, 1e-8)
call within("explicit first residual is NA", @isna(r_x(1)), 1, 0)

equation eqt.ls(c=1e-10) y c x ar(1) ma(1)
eqt.makeresid r_plain
freeze(rt) eqt.resid(t)
call celltext(rt, 1, 4, "Residual")
call cellnear(rt, 2, 1, 2, 0)
call cellnear(rt, 2, 4, r_plain(2), 1e-5)
call cellnear(rt, 2, 3, y(2) - r_plain(2), 1e-5)
