' expect: A label already exists for 1
' A value map's APPEND that fails stops the program on its line.
wfcreate a 2000 2005
valmap v
v.append 1 one
v.append 1 uno ' stops here
seterr "the program went on past the error"
