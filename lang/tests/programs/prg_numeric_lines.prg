' Lines of numbers and control variables alone ("!s = !s + !i") in loops,
' whose arithmetic runs on doubles without the general evaluation: each
' result must be the one the general path gives, to the last bit, with the
' same NA rules and error messages, and the sums must match closed forms.
' The general path is forced by a page scalar or an @-function among the
' operands. The status lines a loop writes are compared with
' prg_numeric_lines.expected/.
include _fn_checks
wfcreate u 2

subroutine same(string %what, scalar fast, scalar general)
  if not @eqna(fast, general) then
    call fail(%what + ": " + @str(fast, "g.17") + " on doubles, " + @str(general, "g.17") + " in general")
  endif
endsub

' Sums over a loop, against closed forms (Gauss; n(n+1)(2n+1)/6) and the
' general path step by step.
!n = 1000
!s = 0
!q = 0
!h = 0
!g = 0
!alt = 0
for !i = 1 to !n
  !s = !s + !i
  !q = !q + !i * !i
  !h = !h + 1 / !i
  !g = !g + 1 / @abs(!i)
  !alt = !alt - !i ^ 2 / 3 * (-1) ^ !i
next
call same("the sum 1..1000", !s, !n * (!n + 1) / 2)
call same("the sum of squares", !q, 333833500)
call same("the harmonic sum", !h, !g)
' H(1000) = 7.4854708605503449127 (the harmonic number to 20 digits)
call within("the harmonic sum", !h, 7.4854708605503449127, 1e-13)
' -sum (-1)^i i^2 / 3 = -(n(n+1)/2) / 3 for even n
call within("the alternating sum", !alt, -500500 / 3, 1e-12)
call same("the counter after the loop", !i, 1001)

' A table of operations on awkward operands: each on doubles and in general.
%values = "0 1 -3 0.1 1e308 -1e308 1e-320 na 2.5"
%ops = "+ - * / ^"
for %a {%values}
  for %b {%values}
    for %op {%ops}
      !x = {%a}
      !y = {%b}
      scalar gx = !x
      scalar gy = !y
      setmaxerrs 10
      clearerrs
      !fast = !x {%op} !y
      %fastmsg = @lasterrstr
      !fastcount = @errorcount
      clearerrs
      !general = gx {%op} gy
      %generalmsg = @lasterrstr
      !generalcount = @errorcount
      clearerrs
      setmaxerrs 1
      %case = %a + " " + %op + " " + %b
      ' the messages alike but for the statement they name
      %fastmsg = @left(%fastmsg, @instr(%fastmsg + " in ", " in "))
      %generalmsg = @left(%generalmsg, @instr(%generalmsg + " in ", " in "))
      if !fastcount <> !generalcount or %fastmsg <> %generalmsg then
        call fail(%case + " fails [" + %fastmsg + "] on doubles, [" + %generalmsg + "] in general")
      endif
      if !fastcount = 0 then
        call same(%case, !fast, !general)
      endif
    next
  next
next

' Errors in a loop's own lines: each pass counts one, with the general
' path's message; the right operand is evaluated first.
setmaxerrs 100
!zero = 0
for !k = 1 to 3
  !r = !k / !zero
  %message = @lasterrstr
next
!count = @errorcount
clearerrs
setmaxerrs 1
if !count <> 3 or @instr(%message, "Division by zero") = 0 then
  call fail("three divisions by zero give " + @str(!count) + " errors, the last [" + %message + "]")
endif
call fails("!u = !nosuch1 + !nosuch2", "!NOSUCH2 is not defined")
' The same in a loop's own lines, run on doubles from the second pass on:
' the operand evaluated first is named, on every pass.
setmaxerrs 100
for !k = 1 to 2
  !u = !nosuch3 + !nosuch4
  %right = @lasterrstr
  !u = !nosuch5 * 2
  %left = @lasterrstr
  !u = (!nosuch6 + 1) * 2
  %deep = @lasterrstr
next
!count = @errorcount
clearerrs
setmaxerrs 1
if !count <> 6 or @instr(%right, "!NOSUCH4 is not defined") = 0 or @instr(%left, "!NOSUCH5 is not defined") = 0 or @instr(%deep, "!NOSUCH6 is not defined") = 0 then
  call fail("undefined operands in a loop give " + @str(!count) + " errors: [" + %right + "] [" + %left + "] [" + %deep + "]")
endif
call fails("!u = 1e308 * 10", "Overflow")
' a variable given itself, and NA through a sum
!self = 4
!self = !self
call same("a variable given itself", !self, 4)
!none = na
!sum = !none + 1
call same("NA plus 1", !sum, na)

' A tree deeper than the numeric path takes: a sum of 101 terms, nested
' 100 levels to the left.
!one = 1
%left = "!one"
for !k = 1 to 100
  %left = %left + " + !one"
next
!sum = {%left}
call same("a sum of 101 terms", !sum, 101)

' The status lines of a loop reach the log once per pass.
logclear
logmode +s
!t = 0
for !j = 1 to 3
  !t = !t + !j
next
logmode -s
logsave(type=text) status.log
