' expect: Z1 is not defined
' A count set to the largest number it holds does not wrap round at the
' next error: with the maximum as large, that error reaches the maximum and
' stops the run.
wfcreate u 2
setmaxerrs 2147483647
seterrcount 2147483647
scalar a = z1 ' stops here
seterr "the run went on past its maximum"
