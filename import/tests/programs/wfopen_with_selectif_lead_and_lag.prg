' A @SELECTIF condition with a lead and a lag of two rows: the first two
' rows and the last one are never kept, and the rest are those that an
' independent reader's shifts keep.
include _selectif_count.prg
wfopen data/quarterly.dta @keep x gdp @selectif x(1) > x(-2)
if @obssmpl <> !windowkept then
  seterr "the page has " + @str(@obssmpl) + " observations, not " + @str(!windowkept)
endif
include _selectif_window_checks.prg
