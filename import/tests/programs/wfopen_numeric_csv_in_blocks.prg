' A CSV file of some megabytes holding numbers only, whose rows are read in
' blocks on the pool and go into the series many rows at a time, opens with
' every value its writer (data/write_block_rows.py numbers, in the system's
' Python, which writes the shortest text of each double that reads back
' exactly) was given: x = i/7 and z = i*0.1 bit for bit as the same division
' and product here, NA texts every 500th row, and awkward numbers whose
' doubles are known in closed form (2^-1022 / 2^52, 2^-1022, 0.1 + 0.2, the most
' negative double, 2^53, 1e22 * 10 for 10^23, 12.5); rows with fewer fields
' every 1999th row are missing where they are short, told once as a run
' without windows tells them (the .stderr file beside this).
include ../../../lang/tests/programs/_fn_checks
shell /usr/bin/python3 data/write_block_rows.py numbers
wfopen numbers.csv
if @obssmpl <> 80000 then
  call fail("numbers.csv gives " + @str(@obssmpl) + " rows")
endif
if @sum(i) <> 3200040000 or i(80000) <> 80000 then
  call fail("the row numbers sum to " + @str(@sum(i)))
endif
smpl if @mod(i, 1999) <> 0
series dx = x - i / 7
series dz = z - i * 0.1
if @max(@abs(dx)) <> 0 or @max(@abs(dz)) <> 0 then
  call fail("x or z differ from i/7, i*0.1 by " + @str(@max(@abs(dx))) + ", " + @str(@max(@abs(dz))))
endif
if @nas(x) <> 160 or @nas(z) <> 0 or @nas(w) <> 0 then
  call fail(@str(@nas(x)) + " missing x, " + @str(@nas(z)) + " missing z, " + @str(@nas(w)) + " missing w")
endif
' The awkward number of each remainder, every row holding it the same.
series wref = 2^-1022 / 2^52 * (@mod(i, 8) = 0) + 2^-1022 * (@mod(i, 8) = 1) + (0.1 + 0.2) * (@mod(i, 8) = 2)
wref = @recode(@mod(i, 8) = 3, -(2^1023) * (2 - 2^-52), wref)
wref = @recode(@mod(i, 8) = 4, 2^53, wref)
wref = @recode(@mod(i, 8) = 6, 1e22 * 10, wref)
wref = @recode(@mod(i, 8) = 7, 12.5, wref)
series dw = (w <> wref)
if @sum(dw) <> 0 then
  call fail(@str(@sum(dw)) + " awkward numbers read otherwise")
endif
smpl @all
if not @isna(x(1999)) or not @isna(z(1999)) or not @isna(w(1999)) or i(1999) <> 1999 then
  call fail("the short row 1999 reads " + @str(x(1999)))
endif
