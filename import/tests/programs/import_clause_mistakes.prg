' Mistakes in the clauses and options of IMPORT are refused with a message
' before the source is read: an "@" standing alone among the clauses is not
' a keyword (it once stopped the reading of the clauses for good), and a
' TIMEOUT beyond the whole numbers of seconds is an overflow, not a wrapped
' count. The same command without the stray "@" reads the file.
include ../../../lang/tests/programs/_fn_checks
wfcreate a 2001 2002
call fails("import data/quarterly.dta @keep x @ qdate", "'@' is not a valid @-keyword")
call fails("import data/quarterly.dta @ @keep x", "'@' is not a valid @-keyword")
call fails("import(timeout=1e20) data/quarterly.dta @keep x qdate", "Overflow")
import(timeout=30) data/quarterly.dta @keep x qdate
if @isobject("x") = 0 then
  seterr "the import without the stray @ reads x"
endif
