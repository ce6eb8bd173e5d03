' SAVE writes a series' value map as the Stata file's own label table,
' which the column names; the labels read back the same. When @DROPMAP
' keeps the map back, the labels are written as text instead.
wfopen data/quarterly.dta
save(type=stata, s=v8) again.dta @keep code
save(type=stata, s=v8) texts.dta @keep code @dropmap *
wfopen texts.dta
if @trim(@wlookup("*", "alpha")) <> "code" or @elem(code, "2001q3") <> "high" then
  seterr "without its map the column is [" + @wlookup("*", "alpha") + "]"
endif
wfopen again.dta
alpha codelabel = @map(code)
include _quarterly_label_checks.prg
