' expect: the formats read are 103 to 115 (Stata 1 to 12)
' A dataset of Stata 14 (format 118, haven's version 14) is refused with the
' formats that are read, not as a file of an unknown version.
wfopen data/awkward/haven_numbered_118.dta ' stops here
