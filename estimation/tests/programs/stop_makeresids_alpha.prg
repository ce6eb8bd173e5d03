' expect: KAL already exists
' Residuals made into an alpha series were written to the page's scratch
' numbers in its place, and the command ended with status 0.
wfcreate u 50
series x1 = nrnd
series y = 1 + x1 + nrnd
alpha kal = "a"
equation e.ls y c x1
e.makeresids kal ' stops here
