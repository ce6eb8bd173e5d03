' expect: Overflow
' Data of size 1e160 give sums of squares past the largest double: the
' multiple breakpoint test with method=ic says so rather than tracing
' breaks that no finite sum chose.
wfcreate u 100
rndseed 3
series x = nrnd * 1e160
series y = x + nrnd * 1e160
equation e.ls y c x
freeze(t1) e.ubreak(method=ic) ' stops here
