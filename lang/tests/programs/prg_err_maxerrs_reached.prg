' expect: Z3 is not defined
' With SETMAXERRS 3 the first two errors are counted and the program goes
' on; the third stops it.
wfcreate u 2
setmaxerrs 3
scalar a = z1
scalar b = z2
if @errorcount <> 2 then
  seterr "the two errors were not counted"
endif
scalar c = z3 ' stops here
seterr "the program went on after its third error"
