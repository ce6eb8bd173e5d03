' RENAME and COPY of many value maps by pattern, with series attached: a
' series that names a map's new name takes that map, one that pointed at a
' renamed map but names its old name lets go of it, and a series may name a
' map before it exists. Each series' first observation is 1; what its sheet
' shows there is compared with the label wanted (every map labels 1 with its
' own name, in lower case) and with a page where the same maps were made
' directly under their final names.
include ../../../workfile/tests/programs/_wf_checks

' What the series' sheet shows at its first observation.
subroutine shown(string %s, string %got)
  freeze(vm_sheet) {%s}.sheet
  %got = vm_sheet(2,2)
  delete vm_sheet
endsub

subroutine shows(string %s, string %want)
  %vm_got = ""
  call shown(%s, %vm_got)
  call sametext(%s + "'s label", %vm_got, %want)
endsub

' A map named %m that labels 1 with its name in lower case.
subroutine labelmap(string %m)
  valmap {%m}
  %label = @lower(%m)
  {%m}.append 1 {%label}
endsub

' A series that names the map %m, whether it exists or not yet.
subroutine naming(string %s, string %m)
  series {%s} = 1
  if @isobject(%m) then
    {%s}.map {%m}
  else
    call fails(%s + ".map " + %m, "The ValMap " + @upper(%m) + " is not defined")
  endif
endsub

' The series of each case, with the map each names and what it shows after.
' M*: S<i> names M<i> (let go after RENAME M* N*), T<i> names N<i> first.
' A*: `rename a* aa*`, U<i> names AA<i>; C?: stops at D2, already a map.
' X2 and X12: `rename x* x1*` renames X12 first, so X2 may take its name.
' Z*: series and maps in one RENAME.
%cases = "s1 m1 1.000000 s7 m7 1.000000 s12 m12 1.000000 t1 n1 m1 t7 n7 m7 t12 n12 m12 "
%cases = %cases + "ga1 a1 1.000000 u1 aa1 a1 u3 aa3 a3 "
%cases = %cases + "cs1 c1 1.000000 cd1 d1 c1 cs2 c2 c2 cd2 d2 d2 "
%cases = %cases + "px12 x12 x2 px112 x112 x12 px2 x2 1.000000 "
%cases = %cases + "zs1 zm1 1.000000 ys2 ym2 zm2 q2 ym2 zm2"
!cases = @wcount(%cases) / 3

' the same series on a page where the maps are made where they end
subroutine makepage(scalar !direct)
  for %m m1 m2 m3 m4 m5 m6 m7 m8 m9 m10 m11 m12 a1 a2 a3 c1 c2 c3 cx x12 x2 zm1 zm2
    %final = %m
    if !direct then
      if @left(%m, 1) = "m" then
        %final = "n" + @mid(%m, 2)
      endif
      if @left(%m, 1) = "a" then
        %final = "a" + %m
      endif
      if %m = "c1" then
        %final = "d1"
      endif
      if @left(%m, 1) = "x" then
        %final = "x1" + @mid(%m, 2)
      endif
      if @left(%m, 1) = "z" then
        %final = "y" + @mid(%m, 2)
      endif
    endif
    call labelmap(%final)
    ' the map keeps the labels of its own old name
    if %final <> %m then
      {%final}.append(r) 1 {%m}
    endif
  next
  call labelmap("d2")
  for !i = 1 to !cases
    %s = @word(%cases, 3 * !i - 2)
    %m = @word(%cases, 3 * !i - 1)
    if @left(%s, 1) = "z" and !direct then
      %s = "y" + @mid(%s, 2)
    endif
    call naming(%s, %m)
  next
endsub

wfcreate(wf=maps, page=renamed) u 5
call makepage(0)
rename m* n*
rename a* aa*
call fails("rename c? d?", "D2 already exists")
rename x* x1*
rename z* y*
pagecreate(page=direct) u 5
call makepage(1)
for !i = 1 to !cases
  %s = @word(%cases, 3 * !i - 2)
  if @left(%s, 1) = "z" then
    %s = "y" + @mid(%s, 2)
  endif
  %want = @word(%cases, 3 * !i)
  pageselect direct
  %direct = ""
  call shown(%s, %direct)
  pageselect renamed
  call sametext(%s + "'s label made directly", %direct, %want)
  call shows(%s, %want)
next
' what the failed RENAME left: C2, C3 and CX keep their names, D2 its labels
call sametext("maps named C", @wlookup("c?", "valmap"), "c2 c3 cx")
call shows("cd2", "d2")

' COPY by pattern: a series naming a copy's name takes the copy, the
' source's series keep the source, and a copy onto a map that exists
' replaces it for the series that name it
pageselect renamed
for !i = 1 to 3
  call naming("k" + @str(!i) + "s", "k" + @str(!i))
next
call labelmap("k2")
k2.append 2 old
call shows("k2s", "k2")
copy n? k?
call shows("k1s", "m1")
call shows("k2s", "m2")
call shows("k3s", "m3")
call shows("t1", "m1")
' the same into names all free, the copies named together
for !i = 1 to 12
  call naming("w" + @str(!i) + "s", "w" + @str(!i))
next
copy n* w*
call shows("t12", "m12")
for !i = 1 to 12
  call shows("w" + @str(!i) + "s", "m" + @str(!i))
next
' and to another page, where a series names a copy before it exists
pagecreate(page=other) u 5
call naming("o1s", "n1")
call naming("o7s", "n7")
pageselect renamed
copy n* other\
pageselect other
call shows("o1s", "m1")
call shows("o7s", "m7")
