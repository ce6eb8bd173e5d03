' expect: KVB Database was not found
' Without TSPBSE.DIR the databank is not there.
wfcreate a 1978 1990
cfetch gdp ' stops here
