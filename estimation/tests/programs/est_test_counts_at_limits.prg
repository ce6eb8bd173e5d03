' The counts of the equation tests at the ends of their type, checked
' before any work: a count past the observations is "Insufficient number of
' observations" at once (ARCHTEST, AUTO, an equation's AUTO and RESET ran
' past 60 s at 2147483647, RESET at 65536), a count past 32 bits is held
' there rather than cast (a sanitizer trap at 3e9), and a count below 1,
' typed, is refused rather than taken for "none given".
include ../../../lang/tests/programs/_fn_checks
wfcreate u 100
rndseed 1
series x = nrnd
series y = 1 + x + nrnd
equation keq.ls y c x
ls y c x
tic
for %count 2147483647 2147483648 3e9 9007199254740993 1e308 100000 98
  call fails("archtest(" + %count + ")", "Insufficient number of observations")
  call fails("auto(" + %count + ")", "Insufficient number of observations")
  call fails("keq.auto(" + %count + ")", "Insufficient number of observations")
  call fails("keq.archtest(" + %count + ")", "Insufficient number of observations")
  call fails("reset(" + %count + ")", "Insufficient number of observations")
  call fails("keq.reset(" + %count + ")", "Insufficient number of observations")
next
call fails("keq.reset(65536)", "Insufficient number of observations")
for %count 0 -1 -2147483649 -1e308 na
  call fails("keq.auto(" + %count + ")", "Illegal specification")
  call fails("keq.reset(" + %count + ")", "Illegal specification")
  call fails("keq.archtest(" + %count + ")", "Illegal specification")
next
if @toc > 30 then
  call fail("the refusals took " + @str(@toc) + " s")
endif
' Counts the data allow still run.
freeze(t1) keq.auto(4)
freeze(t2) keq.reset(2)
freeze(t3) keq.archtest(3)
