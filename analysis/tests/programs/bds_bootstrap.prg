' BDS bootstrap probabilities: drawn from the session's generator, so the
' same seed gives the same table; each lies in [0, 1] and is a multiple of
' 2 / repetitions. A constant series has no z-statistic and no
' probabilities, and the bootstrap still runs.
include _independence_checks
wfcreate u 60
series x
x.fill -1.68, -1.06, -0.29, -1.16, -1.47, -0.39, 0.51, -0.45, -1.09, 0.18, -1.16, -0.51, 1.88, 1.56, 0.75, 1.76, -0.17, 1.09, -0.08, -2.5, -0.32, 0.39, -1.73, 0.15, 0.8, -0.65, -0.65, -1.85, 0.52, -0.91, 1.45, -0.55, 0.35, 0.95, -0.17, 0.37, 1.21, 0.69, -0.52, 1.18, -1.16, -1.19, -1.39, 1.67, 1.23, 0.07, 1.78, 0.9, 0.75, -1.2, -0.21, -0.31, 0.63, 0.22, -1.0, 0.18, -0.39, 0.38, -0.13, 0.79
rndseed 12
freeze(b1) x.bdstest(m=v, e=0.805, d=3, b=199)
rndseed 12
freeze(b2) x.bdstest(m=v, e=0.805, d=3, b=199)
call celltext(b1, 7, 5, "Normal Prob.")
call celltext(b1, 7, 6, "Bootstrap Prob.")
for !r = 8 to 9
  !p = @val(b1(!r, 6))
  if @isna(!p) or !p < 0 or !p > 1 then
    call fail("bootstrap probability " + b1(!r, 6))
  endif
  call celltext(b2, !r, 6, @trim(b1(!r, 6)))
next
' the fraction-of-pairs default with the bootstrap word alone
freeze(b3) x.bdstest(b, d=2)
call celltext(b3, 7, 6, "Bootstrap Prob.")
series k = 4
freeze(tc) k.bdstest(m=v, e=0, d=3, b=20)
call celltext(tc, 8, 4, "NA")
call celltext(tc, 8, 6, "NA")
call cellnear(tc, 13, 3, 3600, 0)
