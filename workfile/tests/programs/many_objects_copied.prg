' COPY of many groups, formulas and series at once, and DELETE of patterns
' whose groups come before their members: what is left, the order of the
' listing, the members of each group (in their order, lags and names
' waiting kept), the values of each copy, and the groups outside the
' pattern. Every value is known from how the objects were made; a listing
' is compared with that of a page where the same names were made directly.
include _wf_checks

wfcreate(wf=copied, page=cp) u 5
' made from the last name to the first
for !i = 40 to 1 step -1
  series h!i = !i
next
' a group listed before the series it holds, one after, one with a lag, a
' name waiting and a member twice, and a formula of two of them
series hnone = 0
group h0 h3 h4
group hz h40 h2(-1) hnone h40
delete hnone
frml hf = h1 + h2
copy h* b*
call sametext("B0, a copy of H0", b0.@members, "H3 H4 ")
call sametext("BZ, a copy of HZ", bz.@members, hz.@members)
call sametext("HZ, its member given twice held once", hz.@members, "H40 H2(-1) HNONE ")
call same("sum of BF, the values of HF", @sum(bf), 15)
h1 = 0
call same("sum of HF after H1 changed", @sum(hf), 10)
call same("sum of BF after H1 changed, its values copied", @sum(bf), 15)
call same("sum of B17, a copy of H17", @sum(b17), 85)
b17 = 0
call same("H17 after its copy changed", @sum(h17), 85)
series hnone = 3
call same("sum of HZ's HNONE, a series made after", @sum(hz(3)), 15)
%cp = @wlookup("*")
pagecreate(page=cpmade) u 5
for !i = 0 to 40
  series b!i = 1
  series h!i = 1
next
series bf = 1
series bz = 1
series hf = 1
series hnone = 1
series hz = 1
call sametext("the listing after COPY H* B*", %cp, @wlookup("*"))

' groups alone, to names between the others
pageselect cp
copy h? c?x
call sametext("C0X, a copy of H0", c0x.@members, "H3 H4 ")
call same("sum of C9X, a copy of H9", @sum(c9x), 45)
call same("objects named C after COPY H? C?X", @wcount(@wlookup("c*")), 12)
call sametext("the objects named C", @wlookup("c*"), "c0x c1x c2x c3x c4x c5x c6x c7x c8x c9x cfx czx")

' DELETE of a pattern whose groups come before their members: a group
' outside it keeps the names in their places (a group given among its
' members holds theirs), and a group that also holds a series outside the
' pattern
pagecreate(page=del) u 5
for !round = 1 to 2
  for !i = 1 to 30
    series m!i_s = !i
    group m!i m!i_s m!i_s(-1)
  next
  series other = 4
  group m0 m1 m2 m3_s other
  group keep m2_s m30_s(-1) m2 m1_s
  if !round = 1 then
    delete m*
  else
    ' a group by name first, its members and the rest then by the pattern
    delete m1 m*
  endif
  call same("objects named M after DELETE M*", @wcount(@wlookup("m*")), 0)
  call sametext("KEEP after DELETE M*", keep.@members, "M2_S M30_S(-1) M2_S(-1) M1_S ")
  call same("KEEP's M2_S while its name waits, no values", @obs(keep(1)), 0)
  call same("sum of OTHER, outside the pattern", @sum(other), 20)
  series m30_s = 2
  call same("sum of the series of KEEP's M30_S(-1), a new one", @sum(keep(2)), 10)
  call sametext("the listing of page DEL", @wlookup("*"), "keep m30_s other")
  delete keep m30_s other
next

' a group held as a subroutine's argument goes from the page with its
' members, and the names are free again after
for !i = 1 to 5
  series n!i = !i
next
group n0 n2 n1
subroutine holdg(group g)
  delete n*
  call same("objects named N inside the subroutine", @wcount(@wlookup("n*")), 0)
endsub
call holdg(n0)
call same("objects named N after the subroutine", @wcount(@wlookup("n*")), 0)
call same("objects left on the page DEL", @wcount(@wlookup("*")), 0)
series n1 = 1
group n0 n1
call same("sum of N0's N1, made again", @sum(n0(1)), 5)

' COPY of many series to another page whose objects sort after them: the
' listing there is that of the same names made directly; then onto the
' names now taken, and with a formula among them, which stays a formula of
' the copies
pagecreate(page=src) a 1901 1905
for !i = 30 to 1 step -1
  series s!i = !i
next
pagecreate(page=dst) a 1901 1905
for !i = 1 to 30
  series t!i = 1
next
pageselect src
copy s* dst\
pageselect dst
call same("sum of S17 in DST", @sum(s17), 85)
%dst = @wlookup("*")
pagecreate(page=dstmade) a 1901 1905
for !i = 30 to 1 step -1
  series t!i = 1
  series s!i = 1
next
call sametext("the listing of DST after COPY S* DST\", %dst, @wlookup("*"))
pageselect src
s17 = 0
copy s* dst\
pageselect dst
call same("sum of S17 in DST, copied over", @sum(s17), 0)
call same("series named S in DST", @wcount(@wlookup("s*")), 30)
pageselect src
frml s0 = s1 + s2
pagecreate(page=dst2) a 1901 1905
pageselect src
copy s* dst2\
pageselect dst2
call same("sum of S0 in DST2", @sum(s0), 15)
s1 = 0
call same("sum of S0 in DST2 after its S1 changed", @sum(s0), 10)
call same("series in DST2", @wcount(@wlookup("s*")), 31)

' COPY of formula series, groups and samples to another page whose objects
' sort after them: each copy finds its sources by name there, as one at a
' time finds them (the page's own K series, ten times those of the source),
' a formula stays a formula of them, a sample's condition reads them, and
' the listing is that of the same names made directly
pagecreate(page=kin) a 1901 1905
for !i = 1 to 20
  series k!i = !i
next
for !i = 1 to 20
  frml f!i = k!i + 1
  group g!i k!i k!i(-1)
  sample m!i 1901 1903
next
sample mif @all if k1 + @trend > 3
pagecreate(page=kout) a 1901 1905
for !i = 1 to 20
  series k!i = 10 * !i
  series kz!i = 1
next
pageselect kin
copy f* kout\
copy g* kout\
copy m* kout\
pageselect kout
call same("sum of F3 in KOUT", @sum(f3), 20)
k3 = 0
call same("sum of F3 in KOUT after its K3 changed", @sum(f3), 5)
k3 = 30
call sametext("G7's members in KOUT", g7.@members, "K7 K7(-1) ")
call same("sum of G7's K7 in KOUT", @sum(g7(1)), 350)
smpl m4
call same("observations of M4 in KOUT", @obssmpl, 3)
smpl mif
call same("observations of MIF in KOUT, its condition read there", @obssmpl, 5)
smpl @all
%kout = @wlookup("*")
pagecreate(page=koutmade) a 1901 1905
for !i = 1 to 20
  series k!i = 1
  series kz!i = 1
  series f!i = 1
  series g!i = 1
  series m!i = 1
next
series mif = 1
call sametext("the listing of KOUT after the COPY", %kout, @wlookup("*"))

' a group copied after a series it holds, in one COPY: its copy holds the
' copy of that series, not a name waiting for it
pagecreate(page=kin2) a 1901 1905
series ka = 2
group kb ka ka(-1)
series kc = 3
pagecreate(page=kout2) a 1901 1905
pageselect kin2
copy k* kout2\
pageselect kout2
call same("sum of KB's KA in KOUT2", @sum(kb(1)), 10)
ka = 4
call same("sum of KB's KA in KOUT2 after KA changed", @sum(kb(1)), 20)
call sametext("the objects of KOUT2", @wlookup("*"), "ka kb kc")
