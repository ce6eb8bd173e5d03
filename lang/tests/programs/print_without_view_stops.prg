' expect: Equation estimates are not valid
' PRINT of a view that the object cannot build (an equation not yet
' estimated has no output) says why and stops, rather than printing nothing.
wfcreate a 2001 2003
equation eq
print eq.output ' stops here
seterr "the program went on past the error"
