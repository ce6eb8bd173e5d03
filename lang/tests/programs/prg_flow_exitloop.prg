' EXITLOOP leaves the innermost FOR or WHILE loop, also from inside IF
' blocks, and the loops around it go on.
include _fn_checks
wfcreate u 2

' from an IF inside a WHILE
!c = 0
while 1
  !c = !c + 1
  if !c >= 4 then
    if !c >= 2 then
      exitloop
    endif
  endif
wend
if !c <> 4 then
  call fail("EXITLOOP left the WHILE at " + @str(!c) + ", not 4")
endif

' from the inner of two FOR loops: the outer loop runs on
%seen = ""
for !i = 1 to 3
  for !j = 1 to 3
    if !j > !i then
      exitloop
    endif
    %seen = %seen + @str(!i) + @str(!j) + " "
  next
next
if %seen <> "11 21 22 31 32 33 " or !i <> 4 or !j <> 4 then
  call fail("EXITLOOP in the inner loop gives [" + %seen + "], !i " + @str(!i) + ", !j " + @str(!j))
endif

' from a word loop: the counter keeps the word it left at
for %w red green blue
  if %w = "green" then
    exitloop
  endif
next
if %w <> "green" then
  call fail("EXITLOOP left the word loop at " + %w)
endif

' the first square above 50, from a FOR inside a WHILE
!found = 0
!rounds = 0
while !found = 0
  !rounds = !rounds + 1
  for !k = 1 to 100
    if !k * !k > 50 then
      !found = !k
      exitloop
    endif
  next
wend
if !found <> 8 or !rounds <> 1 then
  call fail("the first square above 50 is " + @str(!found) + " after " + @str(!rounds) + " rounds")
endif
