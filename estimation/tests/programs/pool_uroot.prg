' The panel unit root test of a pool series: the series Y? stands for are
' the cross-sections, so the test gives what the same series as a group
' give; a name without "?" is refused.
include ../../../data/tests/programs/_view_checks
wfcreate a 1951 2000
rndseed 6
pool p _a _b _c
p.genr y? = @cumsum(nrnd)
freeze(tp) p.uroot(llc, lag=0, save=pm) y?
group g y_a y_b y_c
freeze(tg) g.uroot(llc, lag=0, save=gm)
if @isna(pm(1, 5)) then
  call fail("no LLC statistic")
endif
call same("LLC statistic", pm(1, 5), gm(1, 5))
call same("cross-sections", pm(6, 5), 3)
call fails("p.uroot(llc) y", "valid pool series")
pool q
call fails("q.uroot(llc) y?", "Cross section identifiers have not been specified")
