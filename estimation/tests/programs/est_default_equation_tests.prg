' The test words typed without an equation run on the default equation,
' the last one estimated, titled or not: a bare AUTO, ARCHTEST, WALD or RLS
' after an untitled LS, and the same words after FREEZE, PRINT and SHOW,
' give the tables the named equation of the same specification gives.
include ../../../lang/tests/programs/_fn_checks
wfcreate q 1960q1 1979q4
series x = @sin(@trend) + @trend / 10
series y = 1 + 2 * x + @cos(7 * @trend) + 0.3 * @sin(@trend ^ 2)
equation named.ls y c x
freeze(n1) named.auto(2)
freeze(n2) named.archtest(1)
freeze(n3) named.wald c(2)=2
freeze(n4) named.white

' The cells of the statistics block, column 2 on, as the named equation's.
subroutine sameblock(table got, table want, string %what)
  for !r = 1 to 8
    for !c = 2 to 5
      if got(!r, !c) <> want(!r, !c) then
        call fail(%what + " row " + @str(!r) + " column " + @str(!c) + ": " + got(!r, !c) + " against " + want(!r, !c))
      endif
    next
  next
endsub

' Each bare word runs, and an untitled LS leaves its equation to them.
ls y c x
auto(2)
archtest
wald c(2)=2
rls(r)
freeze(d1) auto(2)
freeze(d2) archtest(1)
freeze(d3) wald c(2)=2
freeze(d4) white
call sameblock(d1, n1, "AUTO(2)")
call sameblock(d2, n2, "ARCHTEST(1)")
call sameblock(d3, n3, "WALD")
call sameblock(d4, n4, "WHITE")
' The statistic itself is there, not an empty row on both sides.
!found = 0
for !r = 1 to 8
  if d1(!r, 1) = "F-statistic" then
    !found = @val(d1(!r, 2)) > 0
  endif
next
if !found = 0 then
  call fail("AUTO(2) of the default equation shows no F-statistic")
endif
print auto(2)
show archtest(1)

' A later untitled estimation is the default one from then on.
ls y c
freeze(d5) wald c(1)=0
equation only.ls y c
freeze(n5) only.wald c(1)=0
call sameblock(d5, n5, "WALD after a second LS")

' A series named like a test word is that series.
series auto = x
freeze(g1) auto.stats
if g1(1, 1) = "" and g1(1, 2) = "" then
  call fail("FREEZE AUTO.STATS froze nothing")
endif
