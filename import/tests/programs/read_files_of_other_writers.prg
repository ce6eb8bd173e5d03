' Files other programs wrote open with the values those programs were
' given (data/independent/make_files.sh): pandas' workbook, whose styles
' part holds the empty element <numFmts count="0"/>, openxlsx's, whose
' sheet gives its dimension as "A1" whatever it holds, and the CSV files of
' pandas and R, whose quoted texts write an inner quote twice. Every value,
' text and missing value is checked, row by row through N (the page is
' ordered by its text column).
include ../../../lang/tests/programs/_fn_checks
subroutine frame(string %file)
  wfopen {%file}
  if @obssmpl <> 3 then
    call fail(%file + " gives " + @str(@obssmpl) + " rows")
  endif
  for !i = 1 to 3
    !k = n(!i)
    if !k = 1 and (x(!i) <> 1.5 or name(!i) <> "plain") then
      call fail(%file + ": row 1 reads " + @str(x(!i)) + " and " + name(!i))
    endif
    ' write.csv gives 15 significant digits, pandas all 17.
    if !k = 3 and (@abs(x(!i) + 2.718281828459045) > 1e-14 or name(!i) <> "a, b") then
      call fail(%file + ": row 3 reads " + @str(x(!i), "g17") + " and " + name(!i))
    endif
    if !k = 2 and (not @isna(x(!i)) or name(!i) <> "say " + @chr(34) + "hi" + @chr(34)) then
      call fail(%file + ": row 2 reads " + @str(x(!i)) + " and " + name(!i))
    endif
  next
  if @sum(n) <> 6 then
    call fail(%file + ": n sums to " + @str(@sum(n)))
  endif
  wfclose
endsub
call frame("data/independent/pandas_frame.xlsx")
call frame("data/independent/openxlsx_frame.xlsx")
call frame("data/independent/pandas_frame.csv")
call frame("data/independent/r_frame.csv")
' pandas writes every digit of a double: it reads back exactly.
wfopen data/independent/pandas_frame.csv
smpl if n = 3
if @max(x) <> -2.718281828459045 then
  call fail("pandas' -2.718281828459045 reads as " + @str(@max(x), "g17"))
endif
