' expect: Subroutine DOWN is nested too deeply: more than 10000 levels
' A subroutine that calls itself without end stops at the call depth limit
' (the Max Call Depth setting, 10,000 by default) with an error naming it,
' instead of growing until the memory is gone; the program ends there.
wfcreate u 1
subroutine down(scalar n)
  call down(n + 1) ' stops here
endsub
call down(1)
seterr "the program went on after the endless recursion"
