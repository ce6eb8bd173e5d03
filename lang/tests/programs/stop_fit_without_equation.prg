' expect: DefaultEq is not defined
' FIT without an equation to fit stops the program on its line.
wfcreate a 2000 2005
series y = 1
fit yf ' stops here
seterr "the program went on past the error"
