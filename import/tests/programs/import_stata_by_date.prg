' IMPORT of a Stata file into a quarterly page matches its rows by the
' date column.
wfcreate q 2001 2002
import data/quarterly.dta @id @date(qdate) @freq q
include _quarterly_matched_checks.prg
