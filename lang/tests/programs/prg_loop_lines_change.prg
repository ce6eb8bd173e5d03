' Loop lines whose text changes between iterations through replacements are
' read afresh on each run: the names, operators and conditions they spell
' take effect at once, in FOR, string FOR and WHILE loops alike.
wfcreate u 3
scalar a1 = 10
scalar a2 = 20
scalar a3 = 30
!s = 0
for !i = 1 to 3
  !s = !s + a{!i}
next
if !s <> 60 then
  seterr "a name spelt by braces kept its first object"
endif
!v = 1
for %op + * -
  !v = !v {%op} 3
next
' ((1 + 3) * 3) - 3
if !v <> 9 then
  seterr "an operator spelt by braces kept its first reading"
endif
!n = 0
for %w 4 5 6
  !n = !n * 10 + {%w}
next
if !n <> 456 then
  seterr "a number spelt by braces kept its first value"
endif
%cond = "!k < 5"
!k = 0
while {%cond}
  !k = !k + 1
  if !k = 2 then
    %cond = "!k < 3"
  endif
wend
if !k <> 3 then
  seterr "a WHILE condition spelt by braces kept its first reading"
endif
' A line that reads the same on every run gives the same result as ever.
%one = "1"
!c = 0
for !i = 1 to 5
  !c = !c + {%one}
next
if !c <> 5 then
  seterr "a line that reads the same each run went wrong"
endif
