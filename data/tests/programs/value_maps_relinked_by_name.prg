' A series keeps the label of the value map it names through every way the
' map comes and goes: made after the series, deleted and made again, renamed
' away and back, made in another page, and saved and opened with the
' workfile; and a series renamed, deleted, copied to another page or
' pointed at another map name in between is linked by the name it holds
' then. Each series' first
' observation is 1; its sheet shows there the map's label of 1 (the map's
' own name in lower case, or the word the case gives) or, with no map,
' the number as "1.000000".
include ../../../workfile/tests/programs/_wf_checks

subroutine shows(string %s, string %want)
  freeze(vm_sheet) {%s}.sheet
  %vm_got = vm_sheet(2,2)
  delete vm_sheet
  call sametext(%s + "'s label", %vm_got, %want)
endsub

' A map named %m that labels 1 with its name in lower case.
subroutine labelmap(string %m)
  valmap {%m}
  %label = @lower(%m)
  {%m}.append 1 {%label}
endsub

' A series that names the map %m before the map exists.
subroutine waiting(string %s, string %m)
  series {%s} = 1
  call fails(%s + ".map " + %m, "The ValMap " + @upper(%m) + " is not defined")
endsub

wfcreate(wf=relinked, page=here) a 1990 1994

' made after the series that name it: each takes its own map, and one that
' names a map not made yet keeps its number
!n = 40
for !i = 1 to !n
  call waiting("s" + @str(!i), "m" + @str(!i))
next
call waiting("lonely", "m0")
for !i = 1 to !n
  call labelmap("m" + @str(!i))
next
call shows("s1", "m1")
call shows("s17", "m17")
call shows("s40", "m40")
call shows("lonely", "1.000000")

' deleted, the series show their numbers; made again, the new maps' labels
delete m1 m2?
call shows("s1", "1.000000")
call shows("s25", "1.000000")
call shows("s3", "m3")
valmap m25
m25.append 1 again
valmap m1
m1.append 1 first
call shows("s25", "again")
call shows("s1", "first")
call shows("s26", "1.000000")
for !i = 20 to 29
  if !i <> 25 then
    call labelmap("m" + @str(!i))
  endif
next
call shows("s26", "m26")

' renamed away, one at a time and by a pattern, and back
rename m3 away3
call shows("s3", "1.000000")
rename away3 m3
call shows("s3", "m3")
rename m3? away3?
call shows("s30", "1.000000")
call shows("s3", "m3")
rename away3? m3?
call shows("s30", "m30")
call shows("s39", "m39")
' the map taken away by one rename is taken by another name's series
call waiting("other", "moved")
rename m4 moved
call shows("other", "m4")
call shows("s4", "1.000000")
rename moved m4
call shows("other", "1.000000")
call shows("s4", "m4")
' renamed by a pattern onto names that series wait for: those series take
' them, and the series of the old names let go
call waiting("q10s", "q10")
call waiting("q19s", "q19")
rename m1? q1?
call shows("q10s", "m10")
call shows("q19s", "m19")
call shows("s10", "1.000000")
rename q1? m1?
call shows("q10s", "1.000000")
call shows("s19", "m19")

' series renamed, deleted or pointed at another name while they wait:
' each is found by what it is and names when the map comes
call waiting("before", "late")
rename before after
call waiting("gone", "late")
delete gone
call waiting("turned", "late")
turned.map m5
call waiting("retargeted", "unused")
call fails("retargeted.map late2", "The ValMap LATE2 is not defined")
call labelmap("unused")
call shows("retargeted", "1.000000")
call labelmap("late")
call shows("after", "late")
call shows("turned", "m5")
call labelmap("late2")
call shows("retargeted", "late2")

' a map made in one page labels the series of that page only; a series
' copied to another page names the map there
pagecreate(page=there) a 1990 1994
call waiting("far", "m1")
pageselect here
call waiting("near", "shared")
copy near there\near
call labelmap("shared")
call shows("near", "shared")
pageselect there
call shows("far", "1.000000")
call shows("near", "1.000000")
valmap shared
shared.append 1 theirs
call shows("near", "theirs")
pageselect here
call shows("near", "shared")
' the map of the other page deleted leaves this page's series as they were
pageselect there
delete shared
call shows("near", "1.000000")
pageselect here
call shows("near", "shared")
' maps copied by a pattern into another page label the series that wait
' for them there, and those of this page keep theirs
pageselect there
call waiting("c21", "m21")
call waiting("c29", "m29")
pageselect here
copy m2? there\
call shows("s21", "m21")
pageselect there
call shows("c21", "m21")
call shows("c29", "m29")
call shows("far", "1.000000")
pageselect here

' saved and opened: maps and series come back linked, whichever of them
' is read first, and one still waiting keeps waiting
call waiting("aa", "zz")
call labelmap("zz")
call labelmap("ab")
series zy = 1
zy.map ab
wfsave relinked
wfclose
wfopen relinked
pageselect here
call shows("aa", "zz")
call shows("zy", "ab")
call shows("s1", "first")
call shows("s25", "again")
call shows("s40", "m40")
call shows("after", "late")
call shows("lonely", "1.000000")
call labelmap("m0")
call shows("lonely", "m0")
delete m*
call shows("s2", "1.000000")
call shows("lonely", "1.000000")
call labelmap("m2")
call shows("s2", "m2")
pageselect there
call shows("far", "1.000000")

' fetched from a database: over a map of its name that a series names, and
' where a series waits for its name
pageselect here
valmap fm
fm.append 1 stored
valmap fw
fw.append 1 waited
dbcreate relinked_maps
store(d=relinked_maps) fm fw
delete fm fw
call labelmap("fm")
series byfetch = 1
byfetch.map fm
call shows("byfetch", "fm")
call waiting("forfetch", "fw")
fetch(d=relinked_maps) fm fw
call shows("byfetch", "stored")
call shows("forfetch", "waited")
