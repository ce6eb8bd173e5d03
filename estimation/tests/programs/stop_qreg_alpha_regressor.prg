' expect: Alpha series in specification - KAL
' An alpha series keeps no numbers: read as a regressor it gave the page's
' scratch numbers to the estimator, which estimated a coefficient for them.
wfcreate u 100
series x1 = nrnd
series y = 1 + x1 + nrnd
alpha kal = "a"
equation e.qreg y c kal
