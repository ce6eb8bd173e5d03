' expect: DefaultEq is not defined
' FIT on a page without equations stops the program on its line.
wfcreate a 2000 2005
series y = 1
fit yf ' stops here
seterr "the program went on past the error"
