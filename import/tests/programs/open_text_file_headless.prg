' WFOPEN of a text file in a headless run asks nothing (the import wizard
' is for a user at a window): the table that the dataset library divides
' by itself opens as a new workfile, quoted commas and empty numbers
' included.
include ../../../lang/tests/programs/_fn_checks
shell printf "id,city,value\n1,\"Paris, France\",10\n2,Oslo,\n3,\"New York\",7.25\n" > cities.csv
wfopen cities.csv
if @obssmpl <> 3 then
  call fail("cities.csv opens with " + @str(@obssmpl) + " rows")
endif
if city(1) <> "Paris, France" or city(3) <> "New York" then
  call fail("city reads " + city(1) + " and " + city(3))
endif
if value(1) <> 10 or value(3) <> 7.25 or @isna(value(2)) = 0 then
  call fail("value reads " + @str(value(1)) + ", " + @str(value(2)) + ", " + @str(value(3)))
endif

' A table whose first column holds years opens as an annual page, and its
' sample takes dates at once: the years are dates, not observation numbers.
shell printf "year,x\n1920,1\n1921,2\n1922,3\n1923,4\n1924,5\n" > years.csv
wfopen years.csv
smpl 1921 1923
if @obssmpl <> 3 or @sum(x) <> 9 then
  call fail("smpl 1921 1923 on years.csv holds " + @str(@obssmpl) + " rows summing to " + @str(@sum(x)))
endif
smpl @first+1 @last
if @obssmpl <> 4 then
  call fail("smpl @first+1 @last on years.csv holds " + @str(@obssmpl) + " rows")
endif
