' The value-label table of a Stata file becomes a value map of the page,
' attached to the series whose column names it; the map's name, taken by
' the series, is counted.
wfopen data/quarterly.dta
if @len(@trim(@wlookup("*", "valmap"))) <> @len("code01") or @trim(@wlookup("*", "valmap")) <> "code01" then
  seterr "the maps are [" + @wlookup("*", "valmap") + "]"
endif
alpha codelabel = @map(code)
include _quarterly_label_checks.prg
