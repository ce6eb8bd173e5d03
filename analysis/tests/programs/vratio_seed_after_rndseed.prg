' A bootstrap run without a seed draws one from the session's generator:
' after RNDSEED the same seed comes run after run, and it is the first draw
' of that generator. The Knuth generator seeded with -5 first gives
' 0.9648884525157897 (stats/tests/data/make_generator_streams.py), so the
' seed is floor(0.9648884525157897 * 2^31) = 2072082173; the draw after it
' is the generator's second value, 0.4852694897563006.
include _independence_checks
wfcreate u 120
rndseed 3
series x = 10 + @cumsum(nrnd)
rndseed(type=kn) -5
freeze(a) x.vratio(probcalc=wildboot, btreps=20) 2
!next = @rnd
call same("the draw after the seed", !next, 0.4852694897563006)
call findrow(a, "Test probabilities computed using wild bootstrap: dist=twopoint, reps=20,", 1)
%first = @trim(a(!vc_row + 1, 1))
if @instr(%first, "seed=2072082173") = 0 then
  call fail("the drawn seed line reads " + %first)
endif
rndseed(type=kn) -5
freeze(b) x.vratio(probcalc=wildboot, btreps=20) 2
call findrow(b, "Test probabilities computed using wild bootstrap: dist=twopoint, reps=20,", 1)
if @trim(b(!vc_row + 1, 1)) <> %first then
  call fail("a second run after the same RNDSEED reads " + @trim(b(!vc_row + 1, 1)))
endif
