' A dBASE level 7 file, the kind current dBASE versions write, opens with
' its values (data/independent/make_level7.py wrote it by the published
' layout): texts, numbers with a blank one missing, dates with a blank one
' missing, logical fields, and a field name longer than the 11 characters of older levels. One with a
' binary number field, whose byte order is not read, is refused.
include ../../../lang/tests/programs/_fn_checks
wfopen data/independent/level7.dbf
%names = @trim(@wlookup("*"))
if %names <> "amount_in_euros day name paid" or @obssmpl <> 3 then
  call fail("level7.dbf gives [" + %names + "] over " + @str(@obssmpl))
endif
for !i = 1 to 3
  %n = @trim(name(!i))
  if %n = "apple" and (amount_in_euros(!i) <> 12.5 or @datestr(day(!i), "YYYY-MM-DD") <> "2024-01-31" or paid(!i) <> 1) then
    call fail("apple reads " + @str(amount_in_euros(!i)) + ", " + @datestr(day(!i), "YYYY-MM-DD") + ", " + @str(paid(!i)))
  endif
  if %n = "pear" and (amount_in_euros(!i) <> -1.25 or @datestr(day(!i), "YYYY-MM-DD") <> "1999-12-31" or paid(!i) <> 0) then
    call fail("pear reads " + @str(amount_in_euros(!i)) + ", " + @datestr(day(!i), "YYYY-MM-DD"))
  endif
  if %n = "plum" and (not @isna(amount_in_euros(!i)) or not @isna(day(!i))) then
    call fail("plum's blank fields read " + @str(amount_in_euros(!i)) + ", " + @str(day(!i)))
  endif
next
call fails("wfopen data/independent/level7_double.dbf", "level7_double.dbf' uses unsupported features")
