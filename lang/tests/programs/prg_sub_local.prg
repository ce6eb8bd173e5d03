' Variables and objects of subroutines: a global subroutine reads and
' changes the program's ! and % variables and leaves the objects it makes; a
' LOCAL subroutine sees none of the program's variables, and its own
' variables and objects vanish when it returns, while its arguments and the
' coefficient vector C still reach the caller's objects.
include _fn_checks
wfcreate u 3
!x = 1
%g = "main"

subroutine glob
  !x = !x + 1
  !madeinglob = 5
  %g = "glob"
  series fromglob = 3
endsub
call glob
if !x <> 2 or !madeinglob <> 5 or %g <> "glob" or @isobject("fromglob") = 0 then
  call fail("after the global subroutine !x is " + @str(!x) + " and %g " + %g)
endif

subroutine local loc(series out)
  ' the program's !x is not seen here
  setmaxerrs 2
  !y = !x + 1
  !failed = @errorcount
  clearerrs
  setmaxerrs 1
  if !failed <> 1 then
    seterr "the LOCAL subroutine should not see the program's !x"
  endif
  !x = 100
  %g = "loc"
  !onlyhere = 9
  series madeinloc = 3
  scalar sl = 2
  out = madeinloc * sl
  ' the coefficient vector C is the page's own, also here
  c(1) = 42
endsub
series result = 0
call loc(result)
if !x <> 2 or %g <> "glob" then
  call fail("the LOCAL subroutine changed !x to " + @str(!x) + " and %g to " + %g)
endif
if @isobject("madeinloc") or @isobject("sl") then
  seterr "objects made in the LOCAL subroutine are still there"
endif
if result(2) <> 6 or c(1) <> 42 then
  call fail("after the LOCAL subroutine result(2) is " + @str(result(2)) + " and c(1) " + @str(c(1)))
endif
' and its !onlyhere went with it
setmaxerrs 2
!z = !onlyhere
%message = @lasterrstr
!failed = @errorcount
clearerrs
setmaxerrs 1
if !failed <> 1 or @instr(%message, "!ONLYHERE") = 0 then
  call fail("reading !onlyhere after the LOCAL call gives [" + %message + "]")
endif
