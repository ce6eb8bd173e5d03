' TSDFETCH merges the records of a file of two frequencies into the active
' page, each converted to the page's frequency; blank lines between records
' are skipped. A field of exactly "NA" is NA, one of blanks before NA is 0.
include _db_checks
wfcreate q 1990q1 1992q4
tsdfetch(c=a) data/tsd/mixed
call is("monthly averaged into 1990q1", @elem(monthly, "1990q1"), 2)
call is("monthly averaged into 1990q2", @elem(monthly, "1990q2"), 5)
call isna("monthly in 1990q3", @elem(monthly, "1990q3"))
call is("annual spread into 1991q2", @elem(yearly, "1991q2"), 20)
call sametext("the monthly description", monthly.@description, "Monthly record")
tsdfetch data/tsd/na_fields.tsd
call is("the first field", @elem(nafields, "1990q1"), 1)
call is("blanks and NA", @elem(nafields, "1990q2"), 0)
call isna("the field NA", @elem(nafields, "1990q3"))

' Header names that are no object names: made valid, and "SER" names when
' that is not enough (C is the page's own series).
tsdload data/tsd/odd_names
if @isobject("_1gdp") = 0 then seterr "1GDP did not become _1GDP"
endif
call is("_1gdp at 1990q2", @elem(_1gdp, "1990q2"), 2)
call is("c01 from the record named C", @elem(c01, "1990q1"), 3)
call is("_1gdp01 from the second 1GDP", @elem(_1gdp01, "1990q1"), 4)
