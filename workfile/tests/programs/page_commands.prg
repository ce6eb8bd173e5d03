' The page commands: PAGECREATE (named, unnamed, a name already taken),
' PAGESELECT, PAGESELECTID, PAGERENAME, PAGEDELETE, and the page functions
' @PAGENAME, @PAGELIST, @PAGECOUNT, @PAGEEXIST and @WFNAME; each page keeps
' its own objects. Then the mistakes most likely with them.
include _wf_checks

wfcreate(wf=macro, page=annual) a 1990 1999
series x = @trend
call sametext("@WFNAME", @wfname, "macro")
call sametext("@PAGENAME", @pagename, "ANNUAL")
call same("@PAGECOUNT", @pagecount, 1)
pagecreate(page=quarterly) q 1990 1999
call sametext("@PAGENAME after PAGECREATE", @pagename, "QUARTERLY")
call same("@OBSRANGE of the new page", @obsrange, 40)
call same("X on the new page", @isobject("x"), 0)
' a page name already taken gets a number
pagecreate(page=annual) u 5
call sametext("@PAGENAME of a second page named ANNUAL", @pagename, "ANNUAL1")
pagecreate u 3
call sametext("@PAGENAME of a page created without a name", @pagename, "Untitled")
' the list begins with a blank before each name
call sametext("@PAGELIST", @pagelist, " ANNUAL QUARTERLY ANNUAL1 Untitled")
call same("@PAGECOUNT", @pagecount, 4)
call same("@PAGEEXIST(quarterly)", @pageexist("quarterly"), 1)
call same("@PAGEEXIST(nosuch)", @pageexist("nosuch"), 0)

pageselect Annual
call sametext("@PAGENAME after PAGESELECT", @pagename, "ANNUAL")
call same("X after PAGESELECT", @sum(x), 45)
pageselectid 2
call sametext("@PAGENAME after PAGESELECTID 2", @pagename, "QUARTERLY")
' the new name keeps its letters as typed
pagerename quarterly Qtr
call sametext("@PAGELIST after PAGERENAME", @pagelist, " ANNUAL Qtr ANNUAL1 Untitled")
pageselect qtr
call sametext("@PAGENAME of the renamed page", @pagename, "Qtr")
pagedelete annual1
pagedelete untitled
call sametext("@PAGELIST after PAGEDELETE", @pagelist, " ANNUAL Qtr")
pageselect annual
call same("X after deleting other pages", @sum(x), 45)

call fails("pageselect nosuch", "NOSUCH page not found")
call fails("pagedelete nosuch", "nosuch page not found")
call fails("pageselectid 3", "Invalid page number")
call fails("pageselectid x", "Invalid page number")
call fails("pagerename qtr annual", "annual already exists")
call fails("pagerename qtr a-b", "a-b is an illegal workfile page name")
call fails("pagerename qtr", "Incomplete command in batch mode")
call fails("pagerename", "Workfile page name not specified")
call fails("pagedelete", "Workfile page name not specified")
call expecterror
pagecreate(page=1-a) a 1990 1991
call failedwith("PAGECREATE(PAGE=1-A)", @lasterrstr, @errorcount, "1-A is an illegal workfile page name")
call fails("pagecreate q 1990q5 1991q1", "Illegal date 1990q5")
call fails("pagecreate a 2000 1990", "End date '1990' is before start date '2000'")
call fails("pagecreate u 0", "End date '0' is before start date '1'")
call fails("pagecreate d 2000 2001", "requires specification of intraweek range")
call fails("pagecreate", "Incomplete command in batch mode")
call sametext("@PAGELIST after the failures", @pagelist, " ANNUAL Qtr")
call sametext("@PAGENAME after the failures", @pagename, "ANNUAL")
