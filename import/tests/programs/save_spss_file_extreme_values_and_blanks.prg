' A page saved as an SPSS system file opens with every number it held: only
' the file's system-missing value (-DBL_MAX, which NA is written as) reads as
' NA. The largest double and the negative neighbour of -DBL_MAX are the
' file's HIGHEST and LOWEST, which a reader that takes them for missing
' loses; the least subnormal stays too. Texts keep their leading and inner
' blanks and their characters; the blanks at a text's end are the format's
' padding to the variable's width, which every reader drops, so a text's own
' trailing blanks are not kept. A file whose machine floating-point record
' names another system-missing value (set_sav_system_missing.py rewrites
' it) has that value missing, and its cases stored as NA still read as NA.
include ../../../lang/tests/programs/_fn_checks
wfcreate(wf=w) u 6
series id = @obsid
series x = na
x(1) = 1.7976931348623157e308
x(2) = -1.7976931348623155e308
x(3) = 5e-324
x(5) = -1.7976931348623157e308
x(6) = 1e300
alpha s = "  lead"
s(2) = "trail  "
s(3) = "  both  "
s(4) = "caf" + @chr(233)
s(5) = ""
s(6) = "in  side"
wfsave(type=spss) extremes.sav
wfclose
' What each row reads: the number ("na" for NA) and the text (between bars).
%numbers = "1.7976931348623157e308 -1.7976931348623155e308 5e-324 na na 1e300"
%texts = "  lead|trail|  both|caf" + @chr(233) + "||in  side"
subroutine rows(string %source, string %numbers)
  if @obssmpl <> 6 then
    call fail(%source + " gives " + @str(@obssmpl) + " rows")
  endif
  for !i = 1 to 6
    %want = @word(%numbers, !i)
    if %want = "na" then
      if not @isna(x(!i)) then
        call fail(%source + ": row " + @str(!i) + " reads " + @str(x(!i), "g17") + ", not NA")
      endif
    else
      if @isna(x(!i)) or x(!i) <> @val(%want) then
        call fail(%source + ": row " + @str(!i) + " reads " + @str(x(!i), "g17") + ", not " + %want)
      endif
    endif
    %rest = %texts
    for !k = 1 to !i - 1
      %rest = @mid(%rest, @instr(%rest, "|") + 1)
    next
    !end = @instr(%rest, "|")
    if !end > 0 then
      %rest = @left(%rest, !end - 1)
    endif
    if @len(s(!i)) <> @len(%rest) or (@len(%rest) > 0 and s(!i) <> %rest) then
      call fail(%source + ": row " + @str(!i) + " reads [" + s(!i) + "], not [" + %rest + "]")
    endif
  next
endsub
wfopen extremes.sav
call rows("extremes.sav", %numbers)
wfclose
shell /usr/bin/python3 data/independent/set_sav_system_missing.py extremes.sav 1e300
wfopen extremes.sav
call rows("extremes.sav with 1e300 missing", "1.7976931348623157e308 -1.7976931348623155e308 5e-324 na na na")
