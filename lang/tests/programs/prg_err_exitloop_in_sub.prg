' expect: Break encountered when no flow of control statement executing
' EXITLOOP cannot leave a loop of the caller: in a subroutine called from a
' loop it stops the program.
subroutine leave
  exitloop ' stops here
endsub
for !i = 1 to 3
  call leave
next
