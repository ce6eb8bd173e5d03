' @OBSID numbers the observations within each cross-section of a panel page
' from 1, @CROSSID numbers the cross-sections and @OBSNUM the page's rows;
' on a page that is not a panel @OBSID is the row number. The panels are a
' balanced one made by WFCREATE and an unbalanced one structured by
' PAGESTRUCT (cross-sections of 3, 1 and 4 periods), where the counts are
' written out by hand.
include _fn_checks
wfcreate a 2001 2005 3
series oid = @obsid
series cid = @crossid
for !i = 1 to 15
  !want = !i - 5 * @floor((!i - 1) / 5)
  if oid(!i) <> !want then
    call fail("@obsid at row " + @str(!i) + " is " + @str(oid(!i)) + ", not " + @str(!want))
  endif
  if cid(!i) <> @floor((!i - 1) / 5) + 1 then
    call fail("@crossid at row " + @str(!i) + " is " + @str(cid(!i)))
  endif
next
series lagged = @obsid(-1)
if lagged(7) <> 1 then
  call fail("@obsid(-1) at the second period of the second cross-section is " + @str(lagged(7)))
endif

wfcreate u 8
series cs = @recode(@obsnum <= 3, 1, @recode(@obsnum = 4, 2, 3))
series per = @recode(cs = 1, 2000 + @obsnum, @recode(cs = 2, 2002, 1996 + @obsnum))
pagestruct cs per
series oid = @obsid
vector(8) want
want.fill 1, 2, 3, 1, 1, 2, 3, 4
for !i = 1 to 8
  if oid(!i) <> want(!i) then
    call fail("@obsid on the unbalanced panel at row " + @str(!i) + " is " + @str(oid(!i)) + ", not " + @str(want(!i)))
  endif
next

wfcreate q 2001q1 2002q4
series oid = @obsid
if oid(6) <> 6 then
  call fail("@obsid on a dated page at row 6 is " + @str(oid(6)))
endif
