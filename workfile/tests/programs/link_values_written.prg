' A page's links go into the files written from it with their values, as
' the series they show: numeric and text links, by date from another
' frequency, through WFSAVE to text, PAGESAVE, a Stata file read back,
' WRITE and a TSD file read back; a link that cannot be computed writes NA.
include _wf_checks

wfcreate(wf=w, page=ann) a 2000 2002
series x = 11 + @trend
alpha ax = "t" + @str(@trend)
pagecreate(page=qtr) q 2000 2001
link ql
ql.linkto(c=r) ann::x
link qf
qf.linkto(c=f) ann::x
link qa
qa.linkto(c=first) ann::ax
link lost
lost.linkto ann::nosuch
series s = ql
wfsave(type=text) links.csv
pagesave(type=text) linkpage.csv
write(t=txt) links.txt ql qa s
wfsave(type=stata) links.dta
tsdsave links.tsd

' The Stata file read back holds the links' values.
wfopen(wf=back) links.dta
call same("QL 2001Q3 read back", ql(7), 12)
call same("QF 2000Q2 read back", qf(2), na)
call same("QF 2001Q1 read back", qf(5), 12)
call sametext("QA 2000Q1 read back", qa(1), "t0")
call sametext("QA 2000Q2 read back", qa(2), "")
tsdload links.tsd
call same("QL 2001Q4 from the TSD file", ql(8), 12)
call same("QF 2001Q1 from the TSD file", qf(5), 12)
