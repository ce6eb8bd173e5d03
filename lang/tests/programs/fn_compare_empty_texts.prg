' The empty text plays NA: an equality with the empty literal on either side
' is the emptiness test of the other side, whether that side is a variable,
' a string object, an expression or another empty literal; two empty texts
' that are no literals compare as NA, and an empty text orders before
' nothing.
include _fn_checks
wfcreate u 2
%e = ""
%a = "a"
string se = ""
!n = 0
' expression | value wanted (- for NA)
%cases = "(""""="""")|1 (""""<>"""")|0 (%e="""")|1 (""""=%e)|1 (%a="""")|0 (""""<>%a)|1 (se="""")|1 (""""=se)|1 (%e+%e="""")|1 (""""=%a+%e)|0 (%e=%e)|- (%e=se)|- (%a=%a)|1 (""""<%a)|0 (NA="""")|1 ((""""="""")+1)|2"
for %c {%cases}
  !n = !n + 1
  %expression = @left(%c, @instr(%c, "|") - 1)
  %want = @mid(%c, @instr(%c, "|") + 1)
  !got = {%expression}
  if %want = "-" then
    if not @isna(!got) then
      call fail(%expression + " gives " + @str(!got) + ", not NA")
    endif
  else
    if @isna(!got) or !got <> @val(%want) then
      call fail(%expression + " gives " + @str(!got) + ", not " + %want)
    endif
  endif
next
if !n <> 16 then
  call fail("ran " + @str(!n) + " of the 16 cases")
endif
' the same in a test of IF, and in a scalar object
if not ("" = "") then
  seterr "IF (""""="""") takes its ELSE"
endif
scalar s = ("" = "")
if s <> 1 then
  call fail("scalar s = ("""" = """") gives " + @str(s))
endif
