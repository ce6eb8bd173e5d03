' Variance ratio probabilities by bootstrap: the run seeds a generator of
' its own, so the same seed gives the same table whatever the session's
' generator did between; the probability line names the method, the
' replications, the generator and the seed, and a run without a seed
' reports the seed it drew. Ranks, rank scores and signs take the
' permutation bootstrap.
include _independence_checks
wfcreate u 150
rndseed 1
series x = 20 + @cumsum(nrnd * (1 + (@trend > 75)))
freeze(a) x.vratio(probcalc=wildboot, btreps=999, btseed=7) 2 4 8
!z = @rnd
freeze(b) x.vratio(probcalc=wildboot, btreps=999, btseed=7) 2 4 8
call findrow(a, "Period", 1)
for !r = !vc_row + 1 to !vc_row + 3
  call celltext(b, !r, 5, @trim(a(!r, 5)))
  !p = @val(a(!r, 5))
  if @isna(!p) or !p < 0 or !p > 1 then
    call fail("bootstrap probability " + a(!r, 5))
  endif
next
call findrow(a, "Test probabilities computed using wild bootstrap: dist=twopoint, reps=999,", 1)
' robust errors: the joint block holds the maximum |z| alone, without "*"
call findrow(a, "Joint Tests", 1)
%max = a(!vc_row + 1, 1)
if @instr(%max, "Max |z| (at period ") <> 1 or @instr(%max, "*") > 0 then
  call fail("the maximum row reads " + %max)
endif
call celltext(a, !vc_row + 2, 1, "")
' homoskedastic errors add the Wald test to the bootstrap
freeze(tc) x.vratio(iid, probcalc=wildboot, btdist=rademacher, btreps=199, btseed=3) 2 4 8
call findrow(tc, "Joint Tests", 1)
call celltext(tc, !vc_row + 2, 1, "Wald (Chi-Square)")
call findrow(tc, "Test probabilities computed using wild bootstrap: dist=rademacher, reps=199,", 1)
' no seed given: the drawn one is reported
freeze(td) x.vratio(probcalc=wildboot, btreps=50) 2
call findrow(td, "Test probabilities computed using wild bootstrap: dist=twopoint, reps=50,", 1)
%seed = td(!vc_row + 1, 1)
if @instr(%seed, "seed=") = 0 or @len(@trim(%seed)) < 6 then
  call fail("the drawn seed is not reported: " + %seed)
endif
' the permutation tests
freeze(r1) x.vratio(method=rank, btreps=200, btseed=5) 2 4
freeze(r2) x.vratio(method=rankscore, rankties=r, btreps=200, btseed=5) 2 4
freeze(r3) x.vratio(method=sign, btreps=200, btseed=5) 2 4
call findrow(r1, "Test probabilities computed using permutation bootstrap: reps=200, rng=kn,", 1)
call findrow(r3, "Test probabilities computed using permutation bootstrap: reps=200, rng=kn,", 1)
call celltext(r3, 1, 1, "Null Hypothesis: X is a martingale")
call celltext(r1, 1, 1, "Null Hypothesis: X is a random walk")
call findrow(r2, "Joint Tests", 1)
call celltext(r2, !vc_row + 2, 1, "Wald (Chi-Square)")
