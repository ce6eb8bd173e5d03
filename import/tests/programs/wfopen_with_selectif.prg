' @SELECTIF keeps the rows of a foreign table whose condition holds; a lag
' reads the row before, so the first row is never kept. The rows kept are
' those of a shift by one row in an independent reader.
wfopen data/quarterly.dta @keep x gdp @selectif x(-1)>0
include _selectif_count.prg
if @obssmpl <> !kept then
  seterr "the page has " + @str(@obssmpl) + " observations, not " + @str(!kept)
endif
include _selectif_checks.prg
