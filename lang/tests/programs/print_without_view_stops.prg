' expect: Not yet implemented in this version
' PRINT of a view that the object's class lists but does not build says so
' and stops, rather than printing nothing.
wfcreate a 2001 2003
series x = @trend
group g x
print g.factor ' stops here
seterr "the program went on past the error"
