' PAGESAVE writes one page (a dated panel among them) to a workfile file
' of its own, without renaming the workfile; PAGELOAD reads the pages of a
' file into the active workfile, a name already taken getting a number;
' WFOPEN opens such a file as a workfile. Then the mistakes most likely.
include _wf_checks

wfcreate(wf=book, page=ann) a 1990 1999
series x = @trend
pagecreate(page=pan) a 2000 2002 2
series p = @crossid * 10 + @trend
pagesave pan.wf1
pageselect ann
pagesave annpage
call same("pan.wf1 written", @fileexist("pan.wf1"), 1)
call same("annpage.wf1 written, with the extension added", @fileexist("annpage.wf1"), 1)
call sametext("@WFNAME after PAGESAVE", @wfname, "book")
call sametext("@PAGELIST after PAGESAVE", @pagelist, " ANN PAN")

wfcreate(wf=other) u 3
pageload pan.wf1
call sametext("@PAGELIST after PAGELOAD", @pagelist, " Untitled PAN")
call sametext("@PAGENAME after PAGELOAD", @pagename, "PAN")
call same("@ISPANEL of the loaded panel", @ispanel, 1)
call sametext("@OTOD(4), the second cross-section's first", @otod(4), "2000")
call same("sum of P on the loaded panel", @sum(p), 3 * 10 + 3 + 3 * 20 + 3)
pageload pan.wf1
call sametext("@PAGENAME of a second PAN", @pagename, "PAN1")
pageload annpage
call same("X on the loaded annual page", @sum(x), 45)
call sametext("@PAGELIST with three pages loaded", @pagelist, " Untitled PAN PAN1 ANN")

wfopen pan.wf1
call sametext("@WFNAME of the page's file", @wfname, "pan")
call sametext("@PAGELIST of the page's file", @pagelist, " PAN")
call same("@OBSRANGE of the page's file", @obsrange, 6)

call fails("pageload nosuch.wf1", "nosuch.wf1 not found on disk")
call fails("pagesave nodir/x.wf1", "Unable to open file")
call fails("pageload", "No file name specified")
call fails("pagesave", "No file name specified")
