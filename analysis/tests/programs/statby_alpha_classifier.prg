' Categorised results by an alpha classifier: STATBY, the one-way
' tabulation and the cross tabulation group the observations by their
' distinct texts, in text order, with the empty text as NA (its own
' "<blank>" row under KEEPNA). Texts alike in their first 26 characters stay
' apart. Each figure is the one the numeric classifier of the same
' partition gives (codes 1, 2, 3 for the texts in order), and the means and
' deviations are worked by hand for x = 1, 3 | 2, 4 | 6, 8, 10 and 5 in the
' NA class.
include ../../../data/tests/programs/_view_checks
wfcreate u 8
series x
x.fill 1, 2, 3, 5, 4, 6, 8, 10
series code
code.fill 1, 2, 1, na, 2, 3, 3, 3
alpha region = @recode(code = 1, "a-rather-long-region-name-1", @recode(code = 2, "a-rather-long-region-name-2", "east"))
region(4) = ""
series k
k.fill 1, 1, 2, 2, 1, 2, 1, 2

freeze(ta) x.statby(mean, std) region
freeze(tn) x.statby(mean, std) code
call celltext(ta, 2, 1, "Categorized by values of REGION")
call celltext(ta, 5, 1, "Included observations: 7")
call celltext(ta, 8, 1, "a-rather-long-region-name-1")
call celltext(ta, 9, 1, "a-rather-long-region-name-2")
call celltext(ta, 10, 1, "east")
call celltext(ta, 11, 1, "All")
for !r = 8 to 11
  for !c = 2 to 4
    call cellnear(ta, !r, !c, @val(tn(!r, !c)), 0)
  next
next
call cellnear(ta, 8, 2, 2, 0)
call cellnear(ta, 8, 3, @sqrt(2), 5e-7)
call cellnear(ta, 10, 2, 8, 0)
call cellnear(ta, 10, 3, 2, 5e-7)
call cellnear(ta, 10, 4, 3, 0)
call cellnear(ta, 11, 2, 34 / 7, 5e-7)

' KEEPNA: the empty text is a category of its own, first
freeze(tk) x.statby(mean, keepna) region
call celltext(tk, 5, 1, "Included observations: 8")
call celltext(tk, 8, 1, "<blank>")
call cellnear(tk, 8, 2, 5, 0)
call celltext(tk, 9, 1, "a-rather-long-region-name-1")
call cellnear(tk, 12, 2, 39 / 8, 5e-7)

' the one-way tabulation counts each text
freeze(tf) region.freq
call celltext(tf, 5, 1, "Number of categories: 3")
call celltext(tf, 9, 1, "a-rather-long-region-name-1")
call cellnear(tf, 9, 2, 2, 0)
call celltext(tf, 11, 1, "east")
call cellnear(tf, 11, 2, 3, 0)
call cellnear(tf, 12, 2, 7, 0)

' the cross tabulation by texts is that by their codes
group ga region k
group gn code k
freeze(tca) ga.freq
freeze(tcn) gn.freq
call celltext(tca, 9, 1, "REGION")
call cellnear(tca, 9, 3, 3, 0)
call cellnear(tca, 19, 4, @val(tcn(19, 4)), 0)
call celltext(tca, 27, 2, "a-rather-long-region-name-1")
call celltext(tca, 29, 2, "east")
for !r = 27 to 30
  for !c = 3 to 5
    call cellnear(tca, !r, !c, @val(tcn(!r, !c)), 0)
  next
next
call cellnear(tca, 29, 4, 2, 0)
