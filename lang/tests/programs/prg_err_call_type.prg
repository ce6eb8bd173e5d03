' expect: Type mismatch at argument 2
' An argument of another type than its parameter stops the program at the
' CALL, naming the argument's position.
wfcreate u 3
subroutine scale(series y, series by)
  y = y * by
endsub
series x = 1
matrix(3, 1) m = 2
call scale(x, m) ' stops here
