' FOR loops: numeric ones with and without STEP (fractional, negative, zero
' passes, a body that moves its own counter, an end value that is fixed when
' the loop starts), loops over word lists with one and two variables, and
' nested loops. Each case records the counter values its body sees and the
' counter's value after the loop.
include _fn_checks
wfcreate u 2

subroutine check(string %what, string %seen, string %want)
  if %seen <> %want then
    call fail(%what + " passes [" + %seen + "], not [" + %want + "]")
  endif
endsub

%seen = ""
for !i = 1 to 3
  %seen = %seen + @str(!i) + " "
next
call check("1 to 3", %seen + "after " + @str(!i), "1 2 3 after 4")

%seen = ""
for !i = 3 to 1 step -1
  %seen = %seen + @str(!i) + " "
next
call check("3 to 1 step -1", %seen + "after " + @str(!i), "3 2 1 after 0")

%seen = ""
for !i = 10 to 1 step -4
  %seen = %seen + @str(!i) + " "
next
call check("10 to 1 step -4", %seen + "after " + @str(!i), "10 6 2 after -2")

%seen = ""
for !i = 0 to 1 step 0.25
  %seen = %seen + @str(!i) + " "
next
call check("0 to 1 step 0.25", %seen, "0 0.25 0.5 0.75 1 ")

%seen = ""
for !i = 1 to 0
  %seen = %seen + @str(!i) + " "
next
call check("1 to 0", %seen + "after " + @str(!i), "after 1")

%seen = ""
for !i = 1 to 3 step -1
  %seen = %seen + @str(!i) + " "
next
call check("1 to 3 step -1", %seen + "after " + @str(!i), "after 1")

' STEP 0 ends at once when the start is below the end
%seen = ""
for !i = 1 to 3 step 0
  %seen = %seen + @str(!i) + " "
next
call check("1 to 3 step 0", %seen, "")

' the body moves the counter; the end value is read once
%seen = ""
for !i = 1 to 6
  %seen = %seen + @str(!i) + " "
  !i = !i + 1
next
call check("a body adding 1 to the counter", %seen, "1 3 5 ")
!last = 3
%seen = ""
for !i = 1 to !last
  !last = 10
  %seen = %seen + @str(!i) + " "
next
call check("an end value changed by the body", %seen, "1 2 3 ")

' word lists, from text and from a string variable
%seen = ""
for %w alpha beta gamma
  %seen = %seen + %w + " "
next
call check("a word list", %seen, "alpha beta gamma ")
%list = "x  y z"
%seen = ""
for %w {%list}
  %seen = %seen + %w + ","
next
call check("the words of %list", %seen, "x,y,z,")
%seen = ""
for %a %b 1 2 3
  %seen = %seen + "[" + %a + "|" + %b + "]"
next
call check("two variables over three words", %seen, "[1|2][3|]")
%empty = ""
%seen = ""
for %w {%empty}
  %seen = %seen + "ran"
next
call check("an empty list", %seen, "")

' nested loops, the inner one starting from the outer counter
%seen = ""
for !i = 1 to 3
  for !j = !i to 3
    %seen = %seen + @str(!i) + @str(!j) + " "
  next
next
call check("nested loops", %seen, "11 12 13 22 23 33 ")
%seen = ""
for %s a b
  for !k = 1 to 2
    %seen = %seen + %s + @str(!k) + " "
  next
next
call check("a numeric loop in a word loop", %seen, "a1 a2 b1 b2 ")

' a loop in a subroutine that calls itself from the loop's body: a LOCAL
' subroutine's counter is its call's own, a global one's is shared, so
' the inner call's loop ends the outer call's too
subroutine local walk(scalar !d, scalar !t, string %seen)
  for !k = 1 to 3
    !t = !t + 1
    %seen = %seen + @str(!d) + @str(!k) + " "
    if !d > 0 then
      call walk(!d - 1, !t, %seen)
    endif
  next
endsub
!passes = 0
%seen = ""
call walk(1, !passes, %seen)
call check("a LOCAL subroutine's loop around its own call", %seen + "passes " + @str(!passes), _
           "11 01 02 03 12 01 02 03 13 01 02 03 passes 12")
subroutine shared(scalar !d)
  for !g = 1 to 3
    %seen = %seen + @str(!d) + @str(!g) + " "
    if !d > 0 then
      call shared(!d - 1)
    endif
  next
endsub
%seen = ""
call shared(1)
call check("a global subroutine's loop around its own call", %seen + "after " + @str(!g), "11 01 02 03 after 5")

' a counter named through braces
%v = "q"
%seen = ""
for !{%v} = 1 to 3
  %seen = %seen + @str(!q) + " "
next
call check("a counter named through braces", %seen + "after " + @str(!q), "1 2 3 after 4")
