' The count and label members of equations and pools: @NPERS (the periods
' of a time-series equation are its observations; a pool's are the periods
' of its estimation sample), @NCASES (the observations of a panel
' equation's sample), @COEFLIST (the label of every coefficient) and
' @EXTRALIST (the labels that follow the mean equation: none for least
' squares, the variance coefficients of ARCH). The counts are those of the pages, counted by hand.
include ../../../lang/tests/programs/_fn_checks

wfcreate u 20
series x = @sin(@obsnum)
series y = 1 + 2 * x + @cos(3 * @obsnum)
equation e1.ls y c x
call nearscalar("e1.@npers", 20, 0)
call textscalar("e1.@coeflist", "C X")
call textscalar("e1.@extralist", "")
' AR(1) loses the first observation; the sample 3 to 20 holds 18.
equation e2.ls y c x ar(1)
call nearscalar("e2.@npers", 19, 0)
call textscalar("e2.@coeflist", "C X AR(1)")
smpl 3 20
equation e3.ls y = c(1) + c(2) * x
call nearscalar("e3.@npers", 18, 0)
call textscalar("e3.@coeflist", "C(1) C(2)")
smpl @all
equation e4
call textscalar("e4.@extralist", "")
call fails("scalar s = e4.@npers", "Equation estimates are invalid or nonexistent")

' GARCH(1,1): the variance equation's three coefficients follow the mean's.
include _arch_reference
equation g.arch(1,1) y c x
call textscalar("g.@extralist", "C(3) C(4) C(5)")

' A panel of five cross-sections of eight periods: 40 observations, 35
' without the period 2003.
include _panel_estimation_page
equation p1.ls(cx=f) y c x1 x2
call nearscalar("p1.@ncases", 40, 0)
smpl if per <> 2003
equation p2.ls y c x1 x2
call nearscalar("p2.@ncases", 35, 0)
smpl @all

' The investment data of ten firms over 1935 to 1954: twenty periods, and
' fifteen from 1940 on; a pool never estimated has no estimates to count.
include _pool_grunfeld
p1.ls(cx=f) inv? c value? capital?
call nearscalar("p1.@npers", 20, 0)
smpl 1940 1954
p1.ls(per=f) inv? c value? capital?
call nearscalar("p1.@npers", 15, 0)
smpl @all
pool p2 _GM _US
call fails("scalar s = p2.@npers", "Pool estimates are not valid")
