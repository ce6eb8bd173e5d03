' The views of a VEC: the stability check of its levels form, whose
' companion has n - r unit roots (the moduli against numpy's eigenvalues
' of statsmodels' levels form, make_vec_cases_statsmodels.py), and the
' output's block of cointegrating equations and error-correction
' equations; a VEC of case E saved and reloaded keeps its relations.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _var_macrodata

series lgdp = log(gdp)
series lcons = log(cons)
series linv = log(inv)

vector(9) mod1
mod1.fill 1.0000000000000002, 0.9999999999999988, 0.7918121076814058, 0.7918121076814058, 0.3174372066571185, 0.28803079961473854, 0.28803079961473854, 0.25442387803816086, 0.25442387803816086
vector(9) mod2
mod2.fill 1.0000000000000004, 0.9550219936644955, 0.7869196712278711, 0.7869196712278711, 0.312258692003544, 0.28207924901820297, 0.28207924901820297, 0.23828376069744053, 0.23828376069744053
var v1.ec(c, 1) 1 2 lgdp lcons linv
var v2.ec(c, 2) 1 2 lgdp lcons linv
v1.arroots(save=r1)
v2.arroots(save=r2)
call within("companion order", @rows(r1), 9, 0)
for !i = 1 to 9
  call within("rank 1 modulus " + @str(!i), @sqrt(r1(!i, 1) ^ 2 + r1(!i, 2) ^ 2), mod1(!i), 1e-6)
  call within("rank 2 modulus " + @str(!i), @sqrt(r2(!i, 1) ^ 2 + r2(!i, 2) ^ 2), mod2(!i), 1e-6)
next
' The unit roots are exact: n - r of them within 1e-8 of 1.
!units = 0
for !i = 1 to 9
  if @abs(@sqrt(r1(!i, 1) ^ 2 + r1(!i, 2) ^ 2) - 1) < 1e-8 then
    !units = !units + 1
  endif
next
call within("unit roots of rank 1", !units, 2, 0)
freeze(tr) v2.arroots
call celltext(tr, 1, 1, "Roots of Characteristic Polynomial")
call celltext(tr, 19, 1, "VEC specification imposes 1 unit root(s).")

' The output of a VEC of case E: the relations with the trend and the
' constant of their own, the error-correction equations with theirs.
var ve.ec(e, 2) 1 1 lgdp lcons linv
freeze(te) ve.output
call celltext(te, 1, 1, "Vector Error Correction Estimates")
call celltext(te, 7, 1, "Cointegrating Eq:")
call celltext(te, 7, 3, "CointEq2")
call celltext(te, 9, 1, "LGDP(-1)")
call celltext(te, 13, 1, "LINV(-1)")
matrix be = ve.@cointvec
matrix sbe = ve.@cointse
call cellnear(te, 13, 2, be(3, 1), 1e-5)
%se = te(14, 3)
call within("se cell of b(2,3)", @val(@mid(%se, 2, @len(%se) - 2)), sbe(3, 2), 1e-3)
%t = te(15, 2)
call within("t cell of b(1,3)", @val(@mid(%t, 2, @len(%t) - 2)), be(3, 1) / sbe(3, 1), 1e-4)
' The normalised rows and the deterministic rows have no standard errors.
call celltext(te, 10, 2, "")
call celltext(te, 17, 1, "@TREND")
call celltext(te, 18, 2, "")
call celltext(te, 19, 1, "C")
call cellnear(te, 19, 3, be(5, 2), 1e-5)
call celltext(te, 21, 1, "Error Correction:")
call celltext(te, 21, 2, "D(LGDP)")
call celltext(te, 23, 1, "CointEq1")
call cellnear(te, 27, 3, ve.a(2, 2), 1e-5)
call celltext(te, 43, 1, "C")
call celltext(te, 47, 1, "@TREND")
call celltext(te, 51, 1, "R-squared")

' Saved and reloaded, the VEC keeps its case, relations and views.
wfsave vecviews
wfclose
wfopen vecviews
matrix be2 = ve.@cointvec
call within("reloaded relation rows", @rows(be2), 5, 0)
call within("reloaded trend of relation 2", be2(4, 2), be(4, 2), 0)
freeze(te2) ve.output
call celltext(te2, 17, 1, "@TREND")
v1.arroots(save=r1b)
call within("reloaded rank 1 modulus 3", @sqrt(r1b(3, 1) ^ 2 + r1b(3, 2) ^ 2), mod1(3), 1e-6)

' MAKECOINT: the error-correction terms as series over the estimation
' sample, the same beta' y(-1) plus the relations' own terms that the
' short-run equations use; a second method recomputes relation 2 from B.
ve.makecoint(name=gce)
if not @isobject("gce") or not @isobject("cointeq02") or @isobject("cointeq03") then
  call fail("MAKECOINT did not make the group of two relations")
endif
series check2 = ve.b(2, 1) * lgdp(-1) + ve.b(2, 2) * lcons(-1) + ve.b(2, 3) * linv(-1) + ve.b(2, 4) * @trend + ve.b(2, 5)
series gap2 = cointeq02 - check2
call within("largest gap of relation 2", @max(@abs(gap2)), 0, 1e-9)
call within("relation 2 starts with the sample", @obs(cointeq02), 201, 0)
if not @isna(cointeq01(2)) then
  call fail("the relation has a value before the estimation sample")
endif
' The residuals of a VEC: the short-run equations' residuals.
ve.makeresids(name=gre) r_gdp r_cons r_inv
call within("VEC residuals sum to zero", @abs(@sum(r_gdp)), 0, 1e-10)
call within("VEC residual SSR", @sumsq(r_cons), ve.@ssr(2), 1e-8)

' COINTGRAPH and MAKECOINT on what has no relations.
var vv.ls 1 1 dlgdp dlcons
call fails("vv.makecoint", "estimates are not valid")
call fails("vv.cointgraph", "only if you tested for cointegration or estimated a VEC")
var vx
call fails("vx.cointgraph", "estimates are not valid")
