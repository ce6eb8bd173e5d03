' A smoothing parameter up to the largest double gives the trend it tends
' to, the straight line fitted to the series: CN.HPF(1E308) returned a trend
' summing to 6.5e-307 (the dev build aborted on the smoothing matrix), and
' 1e20 already lost every digit. Past 1e6 the trend keeps the series' sum
' and the fitted line carries it; below, the trend stays the smoothing one.
include ../../../lang/tests/programs/_fn_checks
wfopen data/klein.csv
equation line.ls cn c @trend
line.fit straight
for %lambda 1e308 1e200 1e20 1e12
  cn.hpf({%lambda}) t
  call within("the trend's sum at lambda " + %lambda, @sum(t), @sum(cn), 1e-12)
  for !i = 1 to @obsrange
    call within("the trend at lambda " + %lambda + " and observation " + @str(!i), t(!i), straight(!i), 1e-6)
  next
next
' At the default the trend is no line: it follows the series.
cn.hpf(100) t100
call within("the trend's sum at lambda 100", @sum(t100), @sum(cn), 1e-10)
if @max(@abs(t100 - straight)) < 1 then
  call fail("the trend at lambda 100 is the straight line")
endif
