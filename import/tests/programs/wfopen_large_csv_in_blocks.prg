' A CSV file of some megabytes, whose rows are read in blocks on the pool,
' opens with every value its writer (data/write_block_rows.py, in the
' system's Python, which writes the shortest text of each double that
' reads back exactly) was given: x = i/7
' and z = i*0.1 bit for bit as the same division and product here, NA texts
' every 500th row, a quoted text with a delimiter and a line break every
' 997th row (which a guessed block start may fall into), and rows with
' fewer fields every 1999th row, told once as a run without windows tells
' them (the .stderr file beside this).
include ../../../lang/tests/programs/_fn_checks
shell /usr/bin/python3 data/write_block_rows.py
wfopen blocks.csv
if @obssmpl <> 60000 then
  call fail("blocks.csv gives " + @str(@obssmpl) + " rows")
endif
if @sum(i) <> 1800030000 or i(60000) <> 60000 then
  call fail("the row numbers sum to " + @str(@sum(i)))
endif
smpl if @mod(i, 1999) <> 0
series dx = x - i / 7
series dz = z - i * 0.1
if @max(@abs(dx)) <> 0 or @max(@abs(dz)) <> 0 then
  call fail("x or z differ from i/7, i*0.1 by " + @str(@max(@abs(dx))) + ", " + @str(@max(@abs(dz))))
endif
if @nas(x) <> 120 or @nas(z) <> 0 then
  call fail(@str(@nas(x)) + " missing x, " + @str(@nas(z)) + " missing z")
endif
smpl @all
if t(997) <> "row 997, with" + @chr(10) + "break" or t(59820) <> "row 59820, with" + @chr(10) + "break" or t(998) <> "w998" then
  call fail("the quoted texts read as " + t(997) + " and " + t(59820))
endif
if not @isna(x(1999)) or not @isna(z(1999)) or t(1999) <> "" then
  call fail("the short row 1999 reads " + @str(x(1999)))
endif
