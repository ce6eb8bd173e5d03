' Groups made and changed by name patterns, and DELETE and RENAME of
' patterns that take members away: each member once, in the order given
' (a pattern's matches in the order of the page's listing), a member at
' another lag kept apart, the names of members gone kept waiting for the
' objects that take them again, and the objects left after each step.
' Every value is known from how the objects were made.
include _wf_checks

wfcreate(wf=members) u 10
for !i = 1 to 30
  series x!i = !i
next
for !i = 1 to 12
  series y!i = 100 + !i
next
series a = 1

' a pattern's matches in listing order, after and before names given
group g x2* y1 x1
call sametext("G made by X2* Y1 X1", g.@members, "X2 X20 X21 X22 X23 X24 X25 X26 X27 X28 X29 Y1 X1 ")
' X1 is a member at lag 0 already; X1(-1) is another member
g.add x1* x1(-1)
call sametext("G after ADD X1* X1(-1)", g.@members, _
  "X2 X20 X21 X22 X23 X24 X25 X26 X27 X28 X29 Y1 X1 X10 X11 X12 X13 X14 X15 X16 X17 X18 X19 X1(-1) ")
g.add x1* x2 y1
call same("members of G after adding only members again", g.@count, 24)
call same("sum of G's 14th member, X10", @sum(g(14)), 100)
g.drop x2*
call sametext("G after DROP X2*", g.@members, _
  "Y1 X1 X10 X11 X12 X13 X14 X15 X16 X17 X18 X19 X1(-1) ")
g.drop x1*
call sametext("G after DROP X1*, X1(-1) with them", g.@members, "Y1 ")
call sametext("series left after the drops", @wlookup("*", "series"), _
  "a x1 x10 x11 x12 x13 x14 x15 x16 x17 x18 x19 x2 x20 x21 x22 x23 x24 x25 x26 x27 x28 x29 x3 x30 x4 x5 x6 x7 x8 x9 y1 y10 y11 y12 y2 y3 y4 y5 y6 y7 y8 y9")

' members given by name, one command at a time: each once, and a member
' whose series went and came back is the same member
group one
for !i = 1 to 5
  one.add x!i
  one.add x!i x1
next
call sametext("ONE made one member at a time", one.@members, "X1 X2 X3 X4 X5 ")
one.add x2(-1) x2(-1) x2
call sametext("ONE after adding X2(-1) twice", one.@members, "X1 X2 X3 X4 X5 X2(-1) ")
group two x1 x1 x2
call sametext("TWO made by X1 X1 X2", two.@members, "X1 X2 ")
delete x3
series x3 = 30
one.add x3
call sametext("ONE after adding a new X3", one.@members, "X1 X2 X3 X4 X5 X2(-1) ")
call same("sum of ONE's member X3, the new series", @sum(one(3)), 300)
delete one two

' a member dropped at one lag and kept at another still follows its series
group h x3(-1) x3 x4
h.drop x?
call sametext("H after DROP X?", h.@members, "X3(-1) ")
delete x3
call sametext("H after its member X3 went", h.@members, "X3(-1) ")
series x3 = 2
call same("sum of H's member, the new X3", @sum(h(1)), 20)

' DELETE of a pattern: the members' names wait, and come back with new objects
group k y10 y5
delete y*
call sametext("G after DELETE Y*", g.@members, "Y1 ")
call sametext("K after DELETE Y*", k.@members, "Y10 Y5 ")
call same("series named Y after DELETE Y*", @wcount(@wlookup("y*")), 0)
series y10 = 3
series y1 = 4
call same("sum of G's Y1 and K's Y10, both new", @sum(g(1)) + @sum(k(1)), 70)

' RENAME of a pattern: the group keeps the old names
group r x5 x6 x30
rename x* w*
call sametext("R after RENAME X* W*", r.@members, "X5 X6 X30 ")
call same("series named X after RENAME X* W*", @wcount(@wlookup("x*")), 0)
call same("series named W after RENAME X* W*", @wcount(@wlookup("w*")), 30)
delete w* h
call sametext("objects left", @wlookup("*"), "a g k r y1 y10")

' Many members: 2000 series made from the last name to the first, taken
' by one pattern in listing order, added to and dropped by pattern, and
' deleted by pattern
for !i = 2000 to 1 step -1
  series s!i = !i
  series t!i = -!i
next
group big s*
call same("members of BIG", big.@count, 2000)
call sametext("BIG's members, the listing of S*", @rtrim(big.@members), @upper(@wlookup("s*")))
call same("sum of BIG's first member, S1", @sum(big(1)), 10)
call same("sum of BIG's last member, S999", @sum(big(2000)), 9990)
big.add t* s1*
call same("members of BIG after ADD T* S1*", big.@count, 4000)
call same("sum of BIG's 2001st member, T1", @sum(big(2001)), -10)
big.drop s*
call same("members of BIG after DROP S*", big.@count, 2000)
call sametext("BIG's members after DROP S*, the listing of T*", @rtrim(big.@members), @upper(@wlookup("t*")))
delete t1*
call same("members of BIG after DELETE T1*, kept waiting", big.@count, 2000)
call same("series named T after DELETE T1*", @wcount(@wlookup("t*")), 2000 - 1111)
delete s* t*
call sametext("objects left at the end", @wlookup("*"), "a big g k r y1 y10")
