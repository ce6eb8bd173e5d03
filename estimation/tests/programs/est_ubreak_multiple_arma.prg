' expect: UBREAK(METHOD=SEQ) takes no ARMA terms
' The multiple-break tests search the sums of squares of a linear
' regression over every segment: an equation with ARMA errors is refused
' with its reason, not as a word this version lacks.
wfcreate q 1970 2009
rndseed 7
series e = nrnd
series x = nrnd
smpl @first @first
series u = e
smpl @first+1 @last
series u = 0.5 * u(-1) + e
smpl @all
series y = 1 + 2 * x + (@date >= @dateval("1990q1")) + u
equation eqa.ls y c x ar(1)
eqa.ubreak(method=seq) ' stops here
