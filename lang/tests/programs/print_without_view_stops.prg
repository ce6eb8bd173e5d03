' expect: Not yet implemented in this version
' PRINT of an object whose view is not built yet says so and stops, rather
' than printing nothing.
wfcreate a 2001 2003
svector(2) sv
print sv ' stops here
seterr "the program went on past the error"
