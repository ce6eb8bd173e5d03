' expect: already exists and is of the wrong type
' A factor declaration over another object's name changes nothing.
wfcreate u 10
series x = 1
factor x.ml x ' stops here
