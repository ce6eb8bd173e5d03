' Bootstrap covariances of quantile regression: the drawn seed is written
' back into the options so that the run repeats exactly, every method gives
' standard errors of the size of the sandwich ones, the replications fill a
' named matrix, one replication leaves the covariance NA, and an m-out-of-n
' XY-pair bootstrap estimates the same variance as the n-out-of-n one.
include ../../../lang/tests/programs/_fn_checks
include _qreg_reference

equation e0.qreg y c x1 x2
equation e1.qreg(cov=boot, btreps=100) y c x1 x2
%o = e1.@options
if @instr(%o, "BTSEED=") = 0 or @instr(%o, "BTRNG=KN") = 0 then
  call fail("the drawn seed is not in the options: " + %o)
endif
equation e2.qreg({%o}) y c x1 x2
for !j = 1 to 3
  call within("repeated run s.e. " + @str(!j), e2.@stderrs(!j), e1.@stderrs(!j), 0)
next

%methods = "resid pair mcmb mcmba"
for !m = 1 to 4
  %m = @word(%methods, !m)
  equation e3.qreg(cov=boot, btmethod={%m}, btreps=200, btseed=7) y c x1 x2
  for !j = 1 to 3
    !r = e3.@stderrs(!j) / e0.@stderrs(!j)
    if @isna(!r) or !r < 0.5 or !r > 2 then
      call fail(%m + " s.e. " + @str(!j) + " is " + @str(e3.@stderrs(!j)) + " against the sandwich " + @str(e0.@stderrs(!j)))
    endif
  next
next

equation e4.qreg(cov=boot, btmethod=mcmb, btreps=20, btseed=3, btout=reps) y c x1 x2
call within("replication rows", @rows(reps), 20, 0)
call within("replication columns", @columns(reps), 3, 0)
' The covariance is the replications' cross product about their mean over R.
vector dv = @columnextract(reps, 2) - @mean(@columnextract(reps, 2))
call within("variance from the replications", e4.@coefcov(2, 2), @inner(dv, dv) / 20, 1e-10)

equation e5.qreg(cov=boot, btmethod=resid, btreps=1) y c x1 x2
call givesna("e5.@stderrs(1)")

equation e6.qreg(cov=boot, btmethod=pair, btobs=15, btreps=400, btseed=5) y c x1 x2
equation e7.qreg(cov=boot, btmethod=pair, btreps=400, btseed=5) y c x1 x2
for !j = 1 to 3
  !r = e6.@stderrs(!j) / e7.@stderrs(!j)
  if !r < 0.75 or !r > 1.33 then
    call fail("m-out-of-n s.e. " + @str(!j) + " is " + @str(!r) + " times the n-out-of-n one")
  endif
next
