' PAGECONTRACT keeps the sample's observations in order: a quarterly page
' contracted to its first quarters keeps X = 1, 5, 9, ... (X is the
' observation number), gets a date series OBSID of the kept dates, and
' recomputes its formula series; a sample of everything changes nothing.
include _wf_checks

wfcreate(wf=contract, page=q) q 2000 2009
series x = @trend + 1
alpha name = "q" + @str(@quarter)
frml twice = x * 2

pagecontract @all
call same("@OBSRANGE after PAGECONTRACT @ALL", @obsrange, 40)
call sametext("@PAGEFREQ after PAGECONTRACT @ALL", @pagefreq, "Q")
call same("OBSID made for a full sample", @isobject("obsid"), 0)

pagecontract if @quarter = 1
call same("@OBSRANGE after contracting to first quarters", @obsrange, 10)
call same("OBSID made from the dates", @isobject("obsid"), 1)
!sum = 0
for !i = 1 to 10
  call same("X kept at row " + @str(!i), x(!i), 4 * (!i - 1) + 1)
  call sametext("NAME kept at row " + @str(!i), name(!i), "q1")
  call same("formula recomputed at row " + @str(!i), twice(!i), 2 * x(!i))
  !sum = !sum + x(!i)
next
call same("sum of X over the kept rows", !sum, 10 * 1 + 4 * 45)

' a second contraction of the page now dated by OBSID
pagecontract if x > 8 and x < 26
call same("@OBSRANGE after the second contraction", @obsrange, 5)
call same("X in the first kept row", x(1), 9)

call fails("pagecontract if x > 1000", "Workfile contraction would leave no observations")
call fails("pagecontract", "Incomplete command in batch mode")
call same("@OBSRANGE after the failures", @obsrange, 5)
