' A subroutine header whose last parameter opens a quote it never closes
' loses that parameter: the subroutine then takes one argument, not two.
wfcreate u 3
subroutine twice(series y, string "s)
  y = y * 2
endsub
series x = 1
call twice(x)
if @sum(x) <> 6 then
  seterr "the call with the one remaining parameter did not run"
endif
