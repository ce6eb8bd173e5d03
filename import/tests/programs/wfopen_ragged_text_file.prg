' A CSV file whose rows hold different numbers of fields opens as the
' layout guess says: as many columns as the longest row of the sample, the
' fields a shorter row lacks missing. A run without windows says how many
' rows were short and where the first is (the .stderr file beside this).
include ../../../lang/tests/programs/_fn_checks
shell printf "a,b,v\n1,2,3\n4,5\n6,7,8,9\n10,11,12\n" > ragged.csv
wfopen ragged.csv
if @obssmpl <> 4 then
  call fail("ragged.csv gives " + @str(@obssmpl) + " rows")
endif
if b(2) <> 5 or not @isna(v(2)) or v(3) <> 8 or series01(3) <> 9 or not @isna(series01(4)) then
  call fail("ragged.csv reads " + @str(v(2)) + ", " + @str(series01(3)))
endif
