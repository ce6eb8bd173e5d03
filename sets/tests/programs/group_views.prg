' The views of a group by their words: an empty group shows its
' spreadsheet for every view word; APPEND reports a member it cannot add
' and keeps the others, DROP removes members; the correlogram of the first
' member and the Johansen test come from the views of series and VARs;
' cross tabulation and resampling come from their own subsystems.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
wfcreate u 30
series x = @sin(0.37 * @obsnum ^ 2) + 0.1 * @obsnum
series y = @cos(0.71 * @obsnum ^ 2) + 0.05 * @obsnum

group e
%words = "sheet stats cross cause correl coint cor cov line scat uroot"
for !i = 1 to @wcount(%words)
  %w = @word(%words, !i)
  freeze(v{!i}) e.{%w}
  call celltext(v{!i}, 2, 1, "1")
next

group g x
g.append y
if g.@count <> 2 then
  call fail("APPEND leaves " + @str(g.@count) + " members")
endif
call fails("g.append nosuch", "NOSUCH")
if g.@count <> 2 then
  call fail("a failed APPEND leaves " + @str(g.@count) + " members")
endif
g.drop x
if g.@count <> 1 or g.@seriesname(1) <> "Y" then
  call fail("DROP X leaves " + g.@members)
endif
g.append x

' the correlogram of the first member is the series' own
freeze(cg) g.correl(5)
freeze(cs) y.correl(5)
call celltext(cg, 7, 4, cs(7, 4))
call celltext(cg, 11, 4, cs(11, 4))

' the Johansen test runs on the members with the case and lag interval
' given, and keeps both for the next time
freeze(jt) g.coint(b) 1 2
call celltext(jt, 4, 1, "Series: Y X")
' a method naming the Johansen test runs it; the tests of cointegrating
' regressions are not built yet
freeze(jt3) g.coint(method=johansen)
call celltext(jt3, 4, 1, "Series: Y X")
call fails("g.coint(method=park)", "Not yet implemented")

' RESAMPLE(PERMUTE) draws whole rows: the members stay paired and the
' values are the same ones in another order
series r1 = @obsnum
series r2 = 10 * r1
group rg r1 r2
rg.resample(permute, name=rgb)
call same("paired draws", @max(@abs(r2_b - 10 * r1_b)), 0)
call same("the drawn sum", @sum(r1_b), @sum(r1))
call same("the drawn extremes", @max(r1_b) - @min(r1_b), 29)

' XTAB of two members: the 2 x 2 table [2 1; 1 2] has phi (4 - 1) / 9
series a = @recode(@obsnum <= 15, 1, 2)
series b = @recode(@obsnum <= 10 or (@obsnum > 15 and @obsnum <= 20), 0, 1)
group ab a b
freeze(xt) ab.xtab
call celltext(xt, 1, 1, "Tabulation of A and B")
call cellnear(xt, 14, 3, 1 / 3, 1e-6)
' the command word runs it on the series listed
xtab a b
freeze(jt2) g.coint
call celltext(jt2, 3, 1, "Trend assumption: Intercept in the cointegrating equations only")
call celltext(jt2, 5, 1, "Lags interval (in first differences): 1 to 2")
