' The frequency-conversion options of IMPORT are checked before the source
' is read: an unknown contraction or expansion word, and a quantile
' contraction without its quantile, are refused; a mode word outside the
' list is passed over.
include ../../../lang/tests/programs/_fn_checks
wfcreate a 2001 2002
call fails("import(c=nosuch) data/quarterly.dta @freq a 2001", "Unrecognized contraction option: nosuch")
call fails("import(e=sideways) data/quarterly.dta @freq a 2001", "Unrecognized expansion option: sideways")
call fails("import(c=quant) data/quarterly.dta @freq a 2001", "Quantile contraction method requires a quantile value")
import(mode=whatever, c=sum) data/quarterly.dta @keep x qdate @id @date(qdate) @freq q
' The annual sums of x over the quarters, as in the fixture: 3-1+2+5 and -4+1+0+6.
if @elem(x, "2001") <> 9 or @elem(x, "2002") <> 3 then
  seterr "the annual sums of x are " + @str(@elem(x, "2001")) + " and " + @str(@elem(x, "2002"))
endif
