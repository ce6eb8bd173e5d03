' XTAB of a link series classifies by the values the link reads, as of the
' series it copies: a link to numbers is an alpha series by its class, and
' XTAB took it for texts it did not have ("Internal Error 502").
include ../../../lang/tests/programs/_fn_checks
wfopen data/klein.csv
pagecreate(page=p2) a 1920 1941
link klk
klk.linkto klein::cn
series up = @trend > 10
xtab klk up
series cnp = klk
group gl klk up
group gs cnp up
freeze(tl) gl.xtab
freeze(ts) gs.xtab
for !r = 1 to 30
  for !c = 1 to 4
    %l = @replace(tl(!r, !c), "KLK", "CNP")
    if %l <> ts(!r, !c) then
      call fail("the link's table differs from the series' at " + @str(!r) + ", " + @str(!c) + ": [" + %l + "] [" + ts(!r, !c) + "]")
    endif
  next
next
