' expect: KTAB is not a series
' STATS of one object that is no series used to end with status 0 and
' nothing shown: the lookup of the name as a group cleared the list's error.
wfcreate u 10
table(2, 2) ktab
stats ktab ' stops here
