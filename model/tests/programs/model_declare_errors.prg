' expect: X  already exists and is of the wrong type
' MODEL with the name of a series keeps the series and stops.
wfcreate u 10
series x = 1
model x ' stops here
