' A fetch of a pattern may give the page the very series it read, where a
' fetch of the names gives it a new series with the values and labels read;
' either way the page must end the same. Over a bank of series each stored
' with something a new series lacks (a display format, a value map, a
' conversion code, a formula), with labels, NA values, an alpha series, and
' series of shorter, longer, shifted and quarterly ranges, into a page that
' already holds a series and a scalar of fetched names, both fetches leave
' the same objects: of the same types, with the same values observation by
' observation, the same labels, and the same sheet (whose cells show the
' display format and value map).
include ../../../lang/tests/programs/_fn_checks

' The page's objects, and for each series its values, labels and sheet.
subroutine pagesig(string %sig)
  %sig = ""
  %all = @wlookup("*")
  for !k = 1 to @wcount(%all)
    %n = @word(%all, !k)
    %sig = %sig + " " + %n + ":" + {%n}.@type
    if {%n}.@type = "SERIES" or {%n}.@type = "ALPHA" then
      %sig = %sig + "," + {%n}.@description + "," + {%n}.@units + "," + {%n}.@source + "," + {%n}.@remarks + "," + {%n}.@displayname
      freeze(sheetsig) {%n}.sheet
      for !i = 1 to 24
        %sig = %sig + "|" + sheetsig(!i, 1) + "=" + sheetsig(!i, 2)
      next
      delete sheetsig
    endif
  next
endsub

dbcreate setbank
wfcreate(wf=src) a 2001 2020
series plain = @trend * 1.5
series holes = @trend
smpl 2003 2005
holes = na
smpl @all
series formatted = @trend / 7
formatted.setformat f.2
valmap smap
smap.append 1 one 2 two
series mapped = @mod(@trend, 3)
mapped.map smap
series converted = @trend
converted.setconvert sd
series labelled = 10 * @trend
labelled.label(d) A described series
labelled.label(u) Dollars
labelled.label(s) Made up
labelled.label(r) A remark
labelled.displayname Ten times
series samekind = 1
series otherkind = 2
frml formula = plain * 2
alpha text = @recode(@trend < 5, "early", "late")
store(d=setbank) plain holes formatted mapped converted labelled samekind otherkind formula text
wfcreate(wf=short) a 2005 2010
series shorter = @trend + 100
store(d=setbank) shorter
wfcreate(wf=long) a 1990 2030
series longer = @trend + 200
store(d=setbank) longer
wfcreate(wf=shift) a 2011 2030
series shifted = @trend + 300
store(d=setbank) shifted
wfcreate(wf=quarters) q 2001q1 2020q4
series quarterly = @trend
store(d=setbank) quarterly
%names = "converted formatted formula holes labelled longer mapped otherkind plain quarterly samekind shifted shorter text"

for !r = 1 to 2
  wfcreate(wf=w{!r}) a 2001 2020
  series samekind = 7
  scalar otherkind = 3
  if !r = 1 then
    fetch(d=setbank) *
  else
    fetch(d=setbank) {%names}
  endif
  call pagesig(%sig{!r})
  if @obs(holes) <> 17 or @sum(plain) <> 1.5 * 190 or formula(2) <> 2 * plain(2) or samekind(1) <> 1 then
    seterr "fetch round " + @str(!r) + " gives the values " + @str(@obs(holes)) + " " + @str(@sum(plain)) + " " + @str(formula(2)) + " " + @str(samekind(1))
  endif
next
if %sig1 <> %sig2 then
  seterr "by the pattern:" + %sig1 + " / by the names:" + %sig2
endif
' The series the pattern placed are the page's own: changed, stored and
' fetched back, they keep the change.
wfcreate(wf=again) a 2001 2020
fetch(d=setbank) p*
plain(1) = -1
store(d=setbank) plain
wfcreate(wf=back) a 2001 2020
fetch(d=setbank) p*
if plain(1) <> -1 or plain(2) <> 1.5 then
  seterr "plain fetched back reads " + @str(plain(1)) + " " + @str(plain(2))
endif
