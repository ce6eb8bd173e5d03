' expect: Frequency weights W sum past 2^53 observations at observation 1
' Frequency weights of 1e308 sum past every number: the HAC covariance
' then crashed on the count, and without it the fit ended with status 0 and
' every statistic NA. A count past 2^53 is no longer exact in a double.
wfcreate u 100
rndseed 3
series x1 = nrnd
series y = 1 + x1 + nrnd
series w = 1e308
equation e1.ls(fwgt=w, cov=hac, covbw=andrews) y c x1 ' stops here
