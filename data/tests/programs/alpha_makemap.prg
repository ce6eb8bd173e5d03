' MAKEMAP of an alpha series: a value map of its distinct non-empty texts
' and a numeric series of their codes, which keeps the map and so shows
' the texts. Codes follow the texts' alphabetical order, or with option N
' their first appearance; they start at 1 with more than two texts and at
' 0 with one or two. Empty texts are NA. Worked by hand for the city
' texts rome, oslo, (empty), bern, oslo, rome: alphabetically bern 1,
' oslo 2, rome 3; by appearance rome 1, oslo 2, bern 3.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 6
alpha city
city(1) = "rome"
city(2) = "oslo"
city(4) = "bern"
city(5) = "oslo"
city(6) = "rome"
city.makemap cs cm
call textscalar("cs.@type", "SERIES")
call textscalar("cm.@type", "VALMAP")
call nearobs("cs", "3 2 NA 1 2 3", 0)
' The series shows the map's texts, its NA observation as NA.
freeze(sheet1) cs.sheet
%got = sheet1(2,2) + "|" + sheet1(3,2) + "|" + sheet1(4,2) + "|" + sheet1(5,2)
if @len(%got) <> @len("rome|oslo|NA|bern") or %got <> "rome|oslo|NA|bern" then
  call fail("the mapped series shows " + %got)
endif
city.makemap(n) cn cnm
call nearobs("cn", "1 2 NA 3 2 1", 0)
' Two distinct texts are coded from 0.
alpha yn
yn(1) = "yes"
yn(2) = "no"
yn(3) = "yes"
yn.makemap yns ynm
call nearobs("yns", "1 0 1 NA NA NA", 0)
' The names must be new and both given; an alpha series without texts
' has nothing to map. Nothing is made by a refused conversion.
call fails("city.makemap cs other", "CS already exists")
call fails("city.makemap fresh cm", "CM already exists")
call fails("city.makemap only", "Incomplete command in batch mode")
alpha blank
call fails("blank.makemap bs bm", "Alpha series contains no data")
for %left other fresh only bs bm
  if @isobject(%left) then
    call fail("a refused MAKEMAP left " + %left)
  endif
next
