' expect: FIT Not yet implemented in this version
' FIT while no equation can be made stops the program on its line.
wfcreate a 2000 2005
series y = 1
fit yf ' stops here
seterr "the program went on past the error"
