' PAGEAPPEND adds the source page's observations after the destination's:
' same-named ordinary series continue, a formula series is never continued
' (its source goes to Z_A0, since Z_A is taken), new series are NA on the
' old rows; OBSID holds each row's date in its page, WFID 0 or 1. The
' values are those of pandas.concat (reference/page_append_reference.py).
include _wf_checks

wfcreate(wf=append, page=dest) a 2001 2003
series x = @trend + 1
frml z = @trend
series z_a = 5
alpha s = "d"

pagecreate(page=src) a 2010 2013
series x = 10 * (@trend + 1)
series z = -x
series y = 7
alpha s = "s" + @str(@year)

pageselect dest
pageappend(obsid=when, wfid=which) src
call sametext("@PAGEFREQ after the append", @pagefreq, "U")
call same("@OBSRANGE after the append", @obsrange, 7)
!row = 0
for %v 1 2 3 10 20 30 40
  !row = !row + 1
  call same("X at row " + @str(!row), x(!row), @val(%v))
next
call same("Y on an old row", y(2), na)
call same("Y on an appended row", y(5), 7)
call same("Z_A0 made for the formula's data", @isobject("z_a0"), 1)
call same("Z_A0 on an appended row", z_a0(4), -10)
call same("Z_A kept on an old row", z_a(1), 5)
call sametext("S on an old row", s(3), "d")
call sametext("S on an appended row", s(7), "s2013")
call sametext("WHEN on an old row", @datestr(when(2), "YYYY"), "2002")
call sametext("WHEN on an appended row", @datestr(when(5), "YYYY"), "2011")
call same("WHICH on an old row", which(3), 0)
call same("WHICH on an appended row", which(4), 1)

' a self-append with MATCH doubles each series and keeps one of each
pageselect src
pageappend(match, smpl=@all) src
call same("@OBSRANGE after the self-append", @obsrange, 8)
call same("X repeated after the self-append", x(6), 20)
call same("X_A not made by the self-append", @isobject("x_a"), 0)

' a sample of the source
pageselect dest
pageappend(smpl=if x > 15) src
call same("@OBSRANGE after appending X > 15", @obsrange, 7 + 6)
