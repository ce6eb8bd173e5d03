' expect: NOSUCH is not defined
' A declaration that fails stops the program on its line.
wfcreate a 2000 2005
group g nosuch ' stops here
seterr "the program went on past the error"
