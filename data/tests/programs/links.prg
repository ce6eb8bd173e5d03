' Link series: by date between pages of other frequencies (each
' contraction, and up to a higher frequency), between annual pages of
' other ranges, by identifier series (a match merge, many to one and one to
' many), following changes of the source, through WFSAVE and WFOPEN, and a
' link whose source is missing. Values by hand: Z is 0 to 7 on 1990Q1 to
' 1991Q4, so 1990 holds 0 to 3 and 1991 holds 4 to 7.
include ../../../workfile/tests/programs/_wf_checks

wfcreate(wf=links, page=ann) a 1990 1991
pagecreate(page=qtr) q 1990 1991
series z = @trend
pageselect ann

subroutine bydate(string %name, string %options, string %y1990, string %y1991)
  link {%name}
  {%name}.linkto{%options} qtr\z
  !want1 = {%y1990}
  !want2 = {%y1991}
  call same("link " + %name + " in 1990", {%name}(1), !want1)
  call same("link " + %name + " in 1991", {%name}(2), !want2)
endsub

call bydate("mean", "", "1.5", "5.5")
call bydate("total", "(c=sum)", "6", "22")
call bydate("first", "(c=first)", "0", "4")
call bydate("last", "(c=last)", "3", "7")
call bydate("biggest", "(c=max)", "3", "7")
' a link reads as a series in expressions
series twice = mean * 2
call same("a series of twice the link in 1991", twice(2), 11)
call same("@MEAN of the link", @mean(mean), 3.5)

' a change of the source shows at the next use
pageselect qtr
z = z * 10
pageselect ann
call same("link MEAN after the source changed", mean(2), 55)
call same("link TOTAL after the source changed", total(1), 60)

' up to quarters, and between annual pages of other ranges
series y = 10 * (@trend + 1)
pageselect qtr
link yq
yq.linkto ann\y
call same("annual Y linked into 1990Q3", yq(3), 10)
call same("annual Y linked into 1991Q1", yq(5), 20)
pagecreate(page=long) a 1985 1995
link yl
yl.linkto ann\y
call same("Y linked into 1990 of 1985-1995", yl(6), 10)
call same("Y linked into 1985, before the source", yl(1), na)

' by identifiers: ID is 1, 2, 3, 1, 2, 3 and V is 0 to 5
pagecreate(page=rows) u 6
series id = @mod(@trend, 3) + 1
series v = @trend
pagecreate(page=keys) u 3
series key = @trend + 1
link vmean
vmean.linkto rows\v id key
call same("mean of V for key 2", vmean(2), 2.5)
link vsum
vsum.linkto(c=sum) rows\v id key
call same("sum of V for key 3", vsum(3), 7)
link vcount
vcount.linkto(c=obs) rows\v id key
call same("count of V for key 1", vcount(1), 2)
pageselect rows
link keyback
keyback.linkto keys\key key id
call same("key of row 4, from one key to many rows", keyback(4), 1)
call same("key of row 6", keyback(6), 3)

' a missing source gives NA and no error
pageselect ann
link lost
lost.linkto nosuch\z
call same("a link to a missing page", lost(1), na)

' the definition is saved; the values come back from the source
wfsave links
wfclose
wfopen links
pageselect ann
call same("link MEAN after WFOPEN", mean(2), 55)
call same("link FIRST after WFOPEN", first(1), 0)
series again = total + 1
call same("a series of link TOTAL after WFOPEN", again(2), 221)
pageselect keys
call same("link VSUM after WFOPEN", vsum(1), 3)
