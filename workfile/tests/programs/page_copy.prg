' PAGECOPY and WFEXTRACT: a random subsample of 12 under RNDSEED holds 12
' distinct observations of the source, each with its own values; a
' contiguous sample of a regular page stays regular (its date series is
' dropped again), an irregular selection is dated by OBSID; copies by link
' follow a change in the source.
include _wf_checks

wfcreate(wf=copy, page=src) a 1951 2000
series x = @trend + 1
alpha tag = "t" + @str(@trend + 1)
scalar k = 3

rndseed 12345
pagecopy(page=pick, rndobs=12) x tag
call same("@OBSRANGE of the random copy", @obsrange, 12)
!last = 0
for !i = 1 to 12
  ' each row is one source observation: X, TAG and the date agree
  call sametext("TAG at row " + @str(!i), tag(!i), "t" + @str(x(!i)))
  call same("OBSID at row " + @str(!i), @val(@datestr(obsid(!i), "YYYY")), 1950 + x(!i))
  if x(!i) <= !last then
    seterr "the random copy repeats or reorders an observation"
  endif
  !last = x(!i)
next
call same("K not listed, not copied", @isobject("k"), 0)
!first = x(1)
!twelfth = x(12)

' the same seed draws the same observations again
pageselect src
rndseed 12345
wfextract(page=again, rndobs=12) x
call same("X of the redrawn first row", x(1), !first)
call same("X of the redrawn last row", x(12), !twelfth)

pageselect src
pagecopy(page=first20, smpl=1951 1970)
call sametext("a contiguous copy stays annual", @pagefreq, "A")
call sametext("first date of the contiguous copy", @otod(1), "1951")
call same("no OBSID left on a regular copy", @isobject("obsid"), 0)
call same("K copied with every object", k, 3)

pageselect src
pagecopy(page=bylinks, bylink)
call same("@OBSRANGE of the copy by link", @obsrange, 50)
call same("X read through the link", x(5), 5)
pageselect src
x(5) = 99
pageselect bylinks
call same("the link follows the source", x(5), 99)
call sametext("TAG read through its link as text", tag(5), "t5")
pageselect src
tag(5) = "changed"
pageselect bylinks
call sametext("the text link follows the source", tag(5), "changed")
