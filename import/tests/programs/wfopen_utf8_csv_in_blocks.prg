' A UTF-8 CSV file of more than a megabyte that starts with a byte-order
' mark (data/write_block_rows.py marked), read in blocks on the pool: the
' mark is no part of the first column's name, and every name, n with an
' acute e and the row number, reads in the code page, quoted or not.
include ../../../lang/tests/programs/_fn_checks
shell /usr/bin/python3 data/write_block_rows.py marked
wfopen marked.csv
if @obssmpl <> 70000 or @sum(i) <> 2450035000 or not @isobject("name") then
  call fail("marked.csv gives " + @str(@obssmpl) + " rows and columns " + @wlookup("*"))
endif
series dq = q - i / 4
alpha want = "n" + @chr(233) + @str(i)
series differs = (name <> want)
if @sum(differs) <> 0 or @max(@abs(dq)) <> 0 then
  call fail(@str(@sum(differs)) + " names read otherwise, the first at row " + @str(@ifirst(differs * i)))
endif
