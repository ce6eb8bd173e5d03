' DELETE and RENAME of many objects at once: what is left, the order of the
' listing, the members of the groups that held them (in their order, their
' names kept waiting and taken again by new objects), formulas that named
' them, objects a subroutine holds, a subroutine's own objects, and a
' RENAME stopped half way by a name taken. Every value is known from how
' the objects were made; a listing is compared with that of a page where
' the same objects were made under their final names directly.
include _wf_checks

wfcreate(wf=removed, page=del) u 5
' made from the last name to the first
for !i = 300 to 1 step -1
  series p!i = !i
  series q!i = -!i
next
series r = 7
group gp p1 p2(-1) p2 q3 p300 r p1
group hp q2* p1*
call same("members of HP", hp.@count, 111 + 111)

' DELETE of members: each group keeps their names, in their places
delete p*
call sametext("GP after DELETE P*", gp.@members, "P1 P2(-1) P2 Q3 P300 R ")
call same("GP's P1 while its name waits, no values", @obs(gp(1)), 0)
call same("HP's P199 while its name waits, no values", @obs(hp(222)), 0)
call same("sum of GP's Q3 after DELETE P*", @sum(gp(4)), -15)
call same("sum of GP's R after DELETE P*", @sum(gp(6)), 35)
call same("members of HP after DELETE P*", hp.@count, 222)
call sametext("HP's first member after DELETE P*", @word(hp.@members, 1), "Q2")
call sametext("HP's 112th member, the first name waiting", @word(hp.@members, 112), "P1")
call sametext("HP's last member, the last name waiting", @word(hp.@members, 222), "P199")
call same("series named P after DELETE P*", @wcount(@wlookup("p*")), 0)
call same("series named Q after DELETE P*", @wcount(@wlookup("q*")), 300)
series p2 = 5
series p199 = 9
call same("sum of GP's P2, a new series", @sum(gp(3)), 25)
call same("sum of HP's P199, a new series", @sum(hp(222)), 45)
call sametext("GP after P2 came back", gp.@members, "P1 P2(-1) P2 Q3 P300 R ")
delete gp hp p2 p199

' a formula of two series that both go waits for both to come back
series n1 = 1
series n2 = 2
for !i = 3 to 40
  series n!i = !i
next
frml f = n1 + n2
group gn n40 n1
delete n*
series n1 = 1
call same("F while N2 is missing", @isna(@sum(f)), 1)
series n2 = 2
call same("sum of F, both series back", @sum(f), 15)
call sametext("GN while N40 is missing", gn.@members, "N40 N1 ")
delete f gn n*

' a pattern taking groups with their members: a group listed after its
' members, then also one before them, and one not taken that holds them
for !round = 1 to 2
  for !i = 1 to 50
    series m!i = !i
  next
  group mz m4 m5 m1
  if !round = 2 then
    group m0 m1 m2 m3
  endif
  group keep m2 m50 m4
  delete m*
  call same("objects named M after DELETE M*", @wcount(@wlookup("m*")), 0)
  call sametext("KEEP after DELETE M*", keep.@members, "M2 M50 M4 ")
  series m50 = 2
  call same("sum of KEEP's M50, a new series", @sum(keep(2)), 10)
  delete keep m50
next

' a series a subroutine holds as its argument goes from the page with the others
series k1 = 1
series k2 = 2
series k3 = 3
subroutine hold(series s)
  delete k*
  call same("series named K inside the subroutine", @wcount(@wlookup("k*")), 0)
endsub
call hold(k2)
call same("series named K after the subroutine", @wcount(@wlookup("k*")), 0)

' a subroutine's own objects, deleted by a pattern, leave the others in order
subroutine local mine
  for !i = 1 to 30
    series l!i = !i
  next
  delete l1*
  call sametext("the subroutine's series after DELETE L1*", @wlookup("l*"), _
    "l2 l3 l4 l5 l6 l7 l8 l9 l20 l21 l22 l23 l24 l25 l26 l27 l28 l29 l30")
endsub
call mine
call same("objects left on the page DEL, Q* and R", @wcount(@wlookup("*")), 301)

' RENAME of many: the listing is that of the same names made directly,
' the values follow, and names moved past others, before and after them
pagecreate(page=ren) u 5
for !i = 40 to 1 step -1
  series b!i = !i
  series c!i = 100 + !i
next
rename b* d*
call same("sum of D17 after RENAME B* D*", @sum(d17), 85)
%ren = @wlookup("*")
pagecreate(page=made) u 5
for !i = 1 to 40
  series c!i = 1
  series d!i = 1
next
call sametext("the listing after RENAME B* D*, the listing of C* D* made", %ren, @wlookup("*"))
pageselect ren
rename d* a*
%ren = @wlookup("*")
pagecreate(page=made2) u 5
for !i = 1 to 40
  series c!i = 1
  series a!i = 1
next
call sametext("the listing after RENAME D* A*", %ren, @wlookup("*"))
pageselect ren
call same("sum of A40 after RENAME D* A*", @sum(a40), 200)
' to names sorting between the others
rename a1* c1*x
call same("sum of C17X after RENAME A1* C1*X", @sum(c17x), 85)
call same("sum of C17 after RENAME A1* C1*X", @sum(c17), 585)
call same("series named A1 or A1? after RENAME A1* C1*X", @wcount(@wlookup("a1*")), 0)
%ren = @wlookup("*")
pagecreate(page=made3) u 5
series c1x = 1
for !i = 1 to 40
  series c!i = 1
  if !i >= 10 and !i <= 19 then
    series c!ix = 1
  endif
  if !i > 1 and (!i < 10 or !i > 19) then
    series a!i = 1
  endif
next
call sametext("the listing after RENAME A1* C1*X", %ren, @wlookup("*"))
pageselect ren
' a name taken half way: those before it are renamed, the rest stay
series e3 = 0
call fails("rename a? e?", "E3 already exists")
call sametext("series named E after the failed RENAME", @wlookup("e*"), "e2 e3")
call same("sum of E2, A2 renamed", @sum(e2), 10)
call same("E3, the series that was there", @sum(e3), 0)
call sametext("series named A? after the failed RENAME", @wlookup("a?"), "a3 a4 a5 a6 a7 a8 a9")
' two names mapped to one new name: the first takes it, the second stops
' the RENAME there
pagecreate(page=twice) u 5
series a1bd2 = 1
series a1db2 = 2
series a3b4 = 3
call fails("rename a*b* c*d*", "C1DD2 already exists")
call sametext("the objects after RENAME A*B* C*D*", @wlookup("*"), "a1db2 a3b4 c1dd2")
call same("sum of C1DD2, A1BD2 renamed", @sum(c1dd2), 5)
pageselect ren

' RENAME onto names a group waits for, and of a group's members
pagecreate(page=wait) u 5
for !i = 1 to 60
  series v!i = !i
next
group gv v5 v60 v5(-1)
delete v*
for !i = 60 to 1 step -1
  series u!i = 10 * !i
next
rename u* v*
call sametext("GV after RENAME U* V*", gv.@members, "V5 V60 V5(-1) ")
call same("sum of GV's V5, U5 renamed", @sum(gv(1)), 250)
call same("sum of GV's V60, U60 renamed", @sum(gv(2)), 3000)
rename v* w*
call sametext("GV after RENAME V* W*", gv.@members, "V5 V60 V5(-1) ")
call same("GV's V60 while its name waits, no values", @obs(gv(2)), 0)
call same("series named V after RENAME V* W*", @wcount(@wlookup("v*")), 0)
call same("sum of W60", @sum(w60), 3000)
rename w* v*
call same("sum of GV's V60 after RENAME W* V*", @sum(gv(2)), 3000)
call sametext("the listing of page WAIT", @wlookup("*"), "gv " + @lower(@wlookup("v*")))

' RENAME of groups with their members: one listed before them, one after
for !i = 1 to 20
  series s!i = !i
next
group s0 s2 s1
group sz s20 s3
rename s* t*
call sametext("T0, the group S0 renamed", t0.@members, "S2 S1 ")
call sametext("TZ, the group SZ renamed", tz.@members, "S20 S3 ")
call same("TZ's S20 while its name waits, no values", @obs(tz(1)), 0)
call same("objects named S after RENAME S* T*", @wcount(@wlookup("s*")), 0)
call same("objects named T after RENAME S* T*", @wcount(@wlookup("t*")), 22)
series s3 = 1
call same("sum of TZ's S3, a new series", @sum(tz(2)), 5)

' COPY of many series to names sorting before the others: the listing is
' that of the same names made directly, and each copy holds its own values
pagecreate(page=cp) u 5
for !i = 40 to 1 step -1
  series h!i = !i
next
group gh h3 h4
copy h* b*
call same("sum of B17, a copy of H17", @sum(b17), 85)
b17 = 0
call same("H17 after its copy changed", @sum(h17), 85)
call sametext("GH after COPY H* B*", gh.@members, "H3 H4 ")
%cp = @wlookup("*")
pagecreate(page=cpmade) u 5
for !i = 1 to 40
  series b!i = 1
  series h!i = 1
next
group gh
call sametext("the listing after COPY H* B*", %cp, @wlookup("*"))
pageselect cp
' onto names of which one is taken, and one a group waits for
series e5 = 0
series e6 = 0
series e7 = 0
group ge e7 e6
delete e7
copy h? e?
call same("sum of E5, H5 copied over it", @sum(e5), 25)
call same("sum of GE's E7, a copy of H7", @sum(ge(1)), 35)
call same("sum of GE's E6, H6 copied over it", @sum(ge(2)), 30)
call same("series named E", @wcount(@wlookup("e*")), 9)
