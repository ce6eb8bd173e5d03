' With the alpha limit at its largest (1000, the .ini beside this), R's CSV
' file of quoted texts of 79 to 1,048,576 characters
' (data/fidelity/make_fixtures.sh) reads each text whole up to 1000
' characters and cut there beyond, every row with the number after its
' text. Saved to a Stata 114 file, whose texts hold 244 bytes, the texts
' are cut there, and the save says so.
' warns: Stata version 114 files hold texts of at most 244 bytes
include ../../../lang/tests/programs/_fn_checks
wfopen(notruncerr) data/fidelity/r_long.csv
%lengths = "79 80 81 250 251 252 253 1000 40000 1048576"
if @obssmpl <> 10 then
  call fail("the file gives " + @str(@obssmpl) + " rows")
endif
for !i = 1 to 10
  !want = @val(@word(%lengths, !i))
  if !want > 1000 then
    !want = 1000
  endif
  if @len(text(!i)) <> !want or last(!i) <> 10 * !i then
    call fail("row " + @str(!i) + " reads a text of " + @str(@len(text(!i))) + " and " + @str(last(!i)))
  endif
next
pagesave(type=stata, s=v10) long.dta
wfopen long.dta
if @len(text(4)) <> 244 or @len(text(3)) <> 81 or last(10) <> 100 then
  call fail("the Stata file reads texts of " + @str(@len(text(4))) + " and " + @str(@len(text(3))))
endif
