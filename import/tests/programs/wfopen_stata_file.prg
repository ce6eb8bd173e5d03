' WFOPEN of a Stata file with a date column makes a workfile dated by it:
' numbers, dates, labelled codes and texts, with missing values kept.
wfopen data/quarterly.dta
if @obssmpl <> 8 or @pagefreq <> "Q" then
  seterr "the page has " + @str(@obssmpl) + " observations at frequency " + @pagefreq
endif
include _quarterly_checks.prg
