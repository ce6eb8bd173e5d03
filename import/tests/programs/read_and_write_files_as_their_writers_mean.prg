' Files other programs wrote open with the values their writers were given,
' and the files this program writes read in other programs as meant, value
' by value against one table (data/fidelity/expected.tsv, written with the
' files by data/fidelity/make_fixtures.sh): texts of every length around
' the limits keep their rows (the alpha limit cuts them, and without
' NOTRUNCERR stops the open); CSV files of the decimal comma find their
' semicolon and read their numbers with decimal=comma; ISO times with zones
' read as UTC; Stata, SPSS and transport files keep their date-times, UTF-8
' texts and value labels; headers that are no names stay as descriptions;
' workbook texts keep their blanks. The page below is written to text,
' Stata (114, 114 by V11, 113), SPSS, portable, transport and BIFF3 files
' and by WRITE to CSV, BIFF2 and WK1 files; this program reads them back,
' pandas too (data/fidelity/check_with_pandas.py), and R and LibreOffice
' outside the suite (data/fidelity/check_with_r.sh).
' warns: Stata version 113 files have no date-time type
' warns: Names changed on import
include ../../../lang/tests/programs/_fn_checks

wfcreate(wf=w) u 4
series id = @obsid
alpha name = "caf" + @chr(233)
name(2) = "a, " + @chr(34) + "b" + @chr(34)
name(3) = "plain"
name(4) = "z"
series x = 1 / 3
x(2) = 6.02214076e23
x(3) = -2.5
x(4) = na
series day = @dateval("2020-02-29")
day(2) = @dateval("2038-01-19")
day(3) = @dateval("1970-01-01")
day(4) = @dateval("1900-03-01")
day.setformat "YYYY-MM-DD"
series stamp = @dateval("2020-02-29") + 49556.5 / 86400
stamp(2) = @dateval("2038-01-19") + 11647 / 86400
stamp(3) = @dateval("1960-01-01") + 0.25
stamp(4) = @dateval("1970-01-01") + 0.25 / 86400
stamp.setformat "YYYY-MM-DD HH:MI:SS.SSS"
series grp = 1
grp(2) = 2
grp(4) = 2
valmap grpmap
grpmap.append 1 one
grpmap.append 2 two
grp.map grpmap
pagesave(type=text) saved.csv
pagesave(type=stata, s=v10) saved_v10.dta
pagesave(type=stata, s=v11) saved_v11.dta
pagesave(type=stata, s=v8) saved_v8.dta
wfsave(type=spss) saved.sav
wfsave(type=spssport) saved.por
wfsave(type=sasxport) saved.xpt
pagesave(type=excel) saved.xls
write(t=txt, d=c) write_txt.csv id day stamp x
write(t=csv) write_csv.csv id day stamp x
write(t=xls) write.xls id day stamp x
write(t=wk1) write.wk1 id day stamp x
' A version this library does not write is refused, not written as another.
call fails("pagesave(type=stata, s=v12) refused.dta", "Stata version 'v12' (V2 to V11 are written) is currently not supported")

!failures = 0
%failed = ""
subroutine mismatch(string %where, string %got)
  !failures = !failures + 1
  if !failures <= 40 then
    %failed = %failed + @chr(10) + %where + " reads " + %got
  endif
endsub

' One value of the table against the column of the open file.
subroutine check(string %col, scalar obs, string %want, string %where)
  !colon = @instr(%want, ":")
  %kind = %want
  %arg = ""
  if !colon > 0 then
    %kind = @left(%want, !colon - 1)
    %arg = @mid(%want, !colon + 1)
  endif
  if %col = "*" then
    if %kind = "rows" and @obssmpl <> @val(%arg) then
      call mismatch(%where, @str(@obssmpl) + " rows")
    endif
    return
  endif
  if not @isobject(%col) then
    call mismatch(%where, "no column among " + @wlookup("*"))
    return
  endif
  if %kind = "desc" then
    if {%col}.@description <> %arg then
      call mismatch(%where, "[" + {%col}.@description + "]")
    endif
    return
  endif
  if {%col}.@type = "ALPHA" then
    %got = {%col}(obs)
    if %kind = "len" then
      if @len(%got) <> @val(%arg) then
        call mismatch(%where, "a text of " + @str(@len(%got)))
      endif
    else
      if %kind = "missing" then
        %arg = ""
      endif
      if %kind <> "t" and %kind <> "missing" then
        call mismatch(%where, "text [" + %got + "]")
      else
        if %got <> @replace(@replace(%arg, "\n", @chr(10)), "\s", " ") then
          call mismatch(%where, "[" + %got + "]")
        endif
      endif
    endif
    return
  endif
  !got = {%col}(obs)
  if %kind = "missing" then
    if not @isna(!got) then
      call mismatch(%where, @str(!got, "g17"))
    endif
  else
    if %kind = "n" then
      if @isna(!got) or !got <> @val(%arg) then
        call mismatch(%where, @str(!got, "g17"))
      endif
    else
      if %kind = "d" or %kind = "day" then
        %picture = "YYYY-MM-DD HH:MI:SS.SSS"
        if %kind = "day" then
          %picture = "YYYY-MM-DD"
        endif
        if @datestr(!got, %picture) <> %arg then
          call mismatch(%where, @datestr(!got, %picture))
        endif
      else
        if @left(%kind, 1) = "~" then
          !tol = @val(@mid(%kind, 2))
          if @isna(!got) or @abs(!got - @val(%arg)) > !tol * @abs(@val(%arg)) then
            call mismatch(%where, @str(!got, "g17"))
          endif
        else
          call mismatch(%where, "a number " + @str(!got, "g17"))
        endif
      endif
    endif
  endif
endsub

wfopen(wf=expect, type=text) data/fidelity/expected.tsv
!lines = @obssmpl
' The file open now, by its name and how it was opened; !opened 1 while one is.
%open = "-"
!opened = 0
for !i = 1 to !lines
  wfselect expect
  if @instr("," + readers(!i) + ",", ",tamrix,") > 0 then
    %src = src(!i)
    %opts = opts(!i)
    %part = part(!i)
    %col = col(!i)
    !obs = obs(!i)
    %want = want(!i)
    %where = %src + " " + %opts + " " + %part + " " + %col + "(" + @str(!obs) + ") " + %want
    %how = ""
    if %opts <> "" then
      %how = "(" + %opts + ")"
    endif
    %text = %src
    if %part <> "" then
      %text = %text + " " + @chr(34) + %part + @chr(34)
    endif
    if @left(%want, 6) = "error:" then
      if !opened = 1 then
        wfclose {%file}
        %open = "-"
        !opened = 0
      endif
      clearerrs
      setmaxerrs 2
      wfopen{%how} {%text}
      %message = @lasterrstr
      !count = @errorcount
      clearerrs
      setmaxerrs 1
      if !count = 0 then
        wfclose {@wfname}
        call mismatch(%where, "no error")
      else
        if @instr(%message, @mid(%want, 7)) = 0 then
          call mismatch(%where, "the error [" + %message + "]")
        endif
      endif
    else
      %key = %src + "|" + %how + "|" + %part
      if @len(%key) <> @len(%open) or %key <> %open then
        if !opened = 1 then
          wfclose {%file}
        endif
        wfopen{%how} {%text}
        %file = @wfname
        %open = %key
        !opened = 1
      endif
      wfselect {%file}
      call check(%col, !obs, %want, %where)
    endif
  endif
next
if !opened = 1 then
  wfclose {%file}
endif

shell /usr/bin/python3 data/fidelity/check_with_pandas.py data/fidelity/expected.tsv
if !failures > 0 then
  call fail(@str(!failures) + " values differ from the table:" + %failed)
endif
