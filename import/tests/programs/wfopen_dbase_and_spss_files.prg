' dBASE and SPSS files load into pages as Stata files do: texts, numbers
' with their missing values, dates, and an SPSS file's value labels as
' value maps of the series, checked against independent readers. A text
' column becomes the new workfile's identifier, in order.
wfopen data/prices.dbf
if @obssmpl <> 3 then
  seterr "prices.dbf gives " + @str(@obssmpl) + " observations"
endif
include _dbase_checks.prg
include _dbase_day_checks.prg
wfopen data/labelled.sav
alpha answerlabel = @map(answer)
alpha sizelabel = @map(size)
include _spss_checks.prg
