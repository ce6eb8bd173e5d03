' Nested FOR loops, WHILE with EXITLOOP inside an IF, a STEP -1 loop, an empty loop and a loop over words
scalar total = 0
for !i = 1 to 3
  for !j = 1 to !i
    total = total + 1
  next
next
scalar lasti = !i
!k = 0
while 1
  !k = !k + 1
  if !k >= 5 then
    exitloop
  endif
wend
scalar k = !k
for !d = 3 to 1 step -1
  total = total + 100
next
for !z = 1 to 0
  total = total + 1000
next
string words = ""
for %a %b 1 2 3
  words = words + %a + "/" + %b + ";"
next
' single-line IF with ELSE, and an IF whose condition is NA takes the ELSE part
scalar branch = 0
if total > 300 then branch = 1 else branch = 2 endif
if NA then
  branch = branch + 10
else
  branch = branch + 20
endif
' a statement continued on the next line
scalar joined = 1 + _
  2
