' Label texts of every length come back from a fetch as they were stored:
' a short description read right after a description of more than 4,096
' characters keeps nothing of it, a series of forty remarks keeps them all
' in order, and a series whose labels were cleared comes back with none.
' Each series' labels (description, units, display name, remarks) are
' compared with those it had in the page it was stored from, after a fetch
' of the pattern, a fetch of the names, and a store back of the series the
' pattern fetched.
include ../../../lang/tests/programs/_fn_checks

' The labels of series %s as one text, in %sig.
subroutine labeltext(string %s, string %sig)
  %sig = {%s}.@description + "|" + {%s}.@units + "|" + {%s}.@displayname + "|" + {%s}.@remarks
endsub

dbcreate textbank
dbcreate textagain
wfcreate(wf=src) a 2001 2020
%long = ""
for !i = 1 to 600
  %long = %long + "part" + @str(!i) + " "
next
%long = %long + "end"
series lt_a = 1
lt_a.label(d) Short one
lt_a.label(u) m
series lt_b = 2
lt_b.label(d) {%long}
lt_b.label(u) Dollars
series lt_c = 3
lt_c.label(d) S
series lt_d = 4
lt_d.label(d) Remarked
for !i = 1 to 40
  lt_d.label(r) Remark number {!i}
next
lt_d.displayname Many remarks
series lt_e = 5
lt_e.label(d) Soon gone
lt_e.label(c)
store(d=textbank) lt_*
if @len(lt_b.@description) <= 4096 then
  seterr "the long description holds " + @str(@len(lt_b.@description)) + " characters"
endif
if @instr(lt_d.@remarks, "Remark number 1 ") = 0 or @instr(lt_d.@remarks, "Remark number 40") = 0 then
  seterr "the remarks of LT_D read " + lt_d.@remarks
endif
%names = "lt_a lt_b lt_c lt_d lt_e"
for !k = 1 to 5
  call labeltext(@word(%names, !k), %want{!k})
next
if %want5 <> "||LT_E|" then
  seterr "the cleared labels read " + %want5
endif

for !r = 1 to 3
  wfcreate(wf=w{!r}) a 2001 2020
  if !r = 1 then
    fetch(d=textbank) lt_*
  endif
  if !r = 2 then
    fetch(d=textbank) lt_a lt_b lt_c lt_d lt_e
  endif
  if !r = 3 then
    fetch(d=textbank) lt_*
    store(d=textagain) lt_*
    wfcreate(wf=again) a 2001 2020
    fetch(d=textagain) lt_*
  endif
  for !k = 1 to 5
    %n = @word(%names, !k)
    call labeltext(%n, %got)
    if @len(%got) <> @len(%want{!k}) or %got <> %want{!k} then
      %gotstart = @left(%got, 60) + " (" + @str(@len(%got)) + " characters)"
      %wantstart = @left(%want{!k}, 60) + " (" + @str(@len(%want{!k})) + ")"
      seterr "fetch round " + @str(!r) + " gives " + %n + " the labels " + %gotstart + " for " + %wantstart
    endif
  next
next
