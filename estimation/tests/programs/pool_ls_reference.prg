' Pool least squares on the investment data of ten firms: pooled, with
' fixed effects by cross-section, by period and both, with cross-section
' specific and period specific coefficients, and one-step cross-section and
' period weights, against a plain-Python estimator on the stacked design.
include _pool_grunfeld
include _pool_checks

p1.ls inv? c value? capital?
call poolcoefs("p1", "gpool", 3)
call poolstats("p1", "gpool")
call nearscalar("p1.@totalobs", 200, 0)

p1.ls(cx=f) inv? c value? capital?
call poolcoefs("p1", "gfcx", 3)
call poolstats("p1", "gfcx")
' The effects follow the coefficients, member by member.
vector fx = p1.@effects
for !i = 1 to 10
  %r = "ref_gfcx_cx" + @str(!i)
  call nearscalar("fx(" + @str(!i) + ")", {%r}, 1e-7)
next

p1.ls(per=f) inv? c value? capital?
call poolcoefs("p1", "gfper", 3)
call poolstats("p1", "gfper")

p1.ls(cx=f, per=f) inv? c value? capital?
call poolcoefs("p1", "gf2", 3)
call poolstats("p1", "gf2")

' One coefficient of VALUE per firm, in identifier order after the common ones.
p1.ls inv? c capital? @cxreg value?
call poolcoefs("p1", "gcxv", 12)
call poolstats("p1", "gcxv")

' One coefficient of CAPITAL per year.
p1.ls inv? c value? @perreg capital?
call poolcoefs("p1", "gperk", 22)
call poolstats("p1", "gperk")

p1.ls(wgt=cxdiag) inv? c value? capital?
call poolcoefs("p1", "gcxw", 3)
call nearscalar("p1.@ssr", ref_gcxw_ssr, 1e-8)

p1.ls(wgt=perdiag) inv? c value? capital?
call poolcoefs("p1", "gperw", 3)
call nearscalar("p1.@ssr", ref_gperw_ssr, 1e-8)

' Expressions of pool series stand for each member's own.
p1.ls log(inv?) c log(value?) capital?/100
call poolcoefs("p1", "glog", 3)
call nearscalar("p1.@ssr", ref_glog_ssr, 1e-8)
