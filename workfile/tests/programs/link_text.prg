' A link of an alpha series reads as text: into a program string, in
' expressions and in a new alpha series; its sheet shows the text (and a
' numeric link's sheet its numbers); a change of the source shows at the
' next use. Text is no number: arithmetic on it is refused.
include _wf_checks

wfcreate(wf=textlinks, page=src) a 1990 1993
alpha name = "n" + @str(@trend + 1)
series v = 10 * @trend
pagecreate(page=dst) a 1990 1993
link nm
nm.linkto src\name
link nv
nv.linkto src\v

%second = nm(2)
call sametext("a text link into a program string", %second, "n2")
alpha tagged = nm + "!"
call sametext("an alpha series of the text link", tagged(3), "n3!")
series lengths = @len(nm)
call same("@LEN of the text link", lengths(4), 2)
series isfirst = (nm = "n1")
call same("the text compares as text", isfirst(1) + 2 * isfirst(2), 1)

freeze(textsheet) nm.sheet
freeze(numbersheet) nv.sheet
call sametext("the text link's sheet heading", textsheet(1, 2), "NM")
call sametext("the text link's sheet at 1991", textsheet(3, 2), "n2")
call same("the numeric link's sheet at 1991", @val(numbersheet(3, 2)), 10)

pageselect src
name(1) = "first"
pageselect dst
call sametext("the text link follows its source", nm(1), "first")

call fails("series twice = nm * 2", "Numeric operator applied to string data")
