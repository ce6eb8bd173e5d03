' expect: A3 is not defined
' A loop line that reads well on its first runs stops the program, at its
' own line, on the run whose replacement spells an undefined name.
wfcreate u 3
scalar a1 = 10
scalar a2 = 20
scalar total = 0
for !i = 1 to 3
  total = total + a{!i} ' stops here
next
