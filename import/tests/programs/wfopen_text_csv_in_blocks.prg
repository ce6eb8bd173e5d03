' A CSV file of more than a megabyte with a text column before its numbers
' (data/write_block_rows.py texts), whose rows are read in blocks on the
' pool: the numbers go into their series many rows at a time and the texts
' row by row as each row is handed out. Every text is the one written:
' n<i>, quoted every 1000th row (read without its quotes), empty every
' 3001st row; the alpha series widens for the 60 letters of row 50000, and
' the 100 letters of row 60000 are cut to the default alpha length of 80,
' which the open reports unless told not to.
include ../../../lang/tests/programs/_fn_checks
shell /usr/bin/python3 data/write_block_rows.py texts
call fails("wfopen texts.csv", "Alpha series truncated to maximum length")
close @all
wfopen(notruncerr) texts.csv
if @obssmpl <> 70000 or @sum(i) <> 2450035000 then
  call fail("texts.csv gives " + @str(@obssmpl) + " rows summing to " + @str(@sum(i)))
endif
series dq = q - i / 4
if @max(@abs(dq)) <> 0 then
  call fail("q differs from i/4 by " + @str(@max(@abs(dq))))
endif
alpha want = "n" + @str(i)
smpl if @mod(i, 3001) = 0
want = ""
smpl @all
%letters = "abcdefghijklmnopqrstuvwxyz"
want(50000) = "LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL"
want(60000) = %letters + %letters + %letters + @left(%letters, 2)
series differs = (name <> want)
if @sum(differs) <> 0 then
  call fail(@str(@sum(differs)) + " names read otherwise, the first at row " + @str(@ifirst(differs * i)))
endif
if @len(name(60000)) <> 80 or @len(name(50000)) <> 60 or name(1000) <> "n1000" or name(70000) <> "n70000" then
  call fail("rows 60000, 50000, 1000 and 70000 read " + name(60000) + ", " + name(50000) + ", " + name(1000) + ", " + name(70000))
endif
