' expect: Y is not a series
' A graph holds its series as a group does; named as the dependent variable
' it once reached the least-squares moments with no data and crashed them.
wfcreate u 100
series x1 = nrnd
graph y.line x1
equation e.ls y c x1 ' stops here
