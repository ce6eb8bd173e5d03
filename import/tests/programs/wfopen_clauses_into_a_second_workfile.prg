' Every clause of WFOPEN acts on the workfile it opens, never on the one that
' was open before: a rename of a series of the new workfile once listed it
' in the first one as well, so that closing both freed it twice (and with no
' workfile open before, the rename stopped with "No workfile exists").
include ../../../lang/tests/programs/_fn_checks

subroutine opened(string %name, string %clause)
  wfopen(wf={%name}) data/klein.csv {%clause}
  if @wfname <> @upper(%name) then
    call fail(%clause + " left " + @wfname + " current")
  endif
  wfselect first
  if @upper(@trim(@wlookup("*"))) <> "CN P" or p(3) <> 7 then
    call fail(%clause + " changed the first workfile: " + @wlookup("*"))
  endif
  wfselect {%name}
endsub

wfopen(wf=alone) data/klein.csv @rename p profit
if @upper(@trim(@wlookup("p*"))) <> "PROFIT" or profit(1) <> 12.7 then
  call fail("the rename alone gave " + @wlookup("p*"))
endif
wfclose alone

wfcreate(wf=first) u 3
series p = 7
series cn = 1
call opened("w1", "@rename p profit")
if @upper(@trim(@wlookup("p*"))) <> "PROFIT" or profit(1) <> 12.7 then
  call fail("the rename gave " + @wlookup("p*"))
endif
call opened("w2", "@rename p* r*")
if @upper(@trim(@wlookup("r*"))) <> "R" or r(2) <> 12.4 then
  call fail("the pattern rename gave " + @wlookup("r*"))
endif
call opened("w3", "@keep cn p")
call opened("w4", "@drop wp wg")
call opened("w5", "@smpl @first 1925")
call opened("w6", "@genr q=p*2")
call opened("w7", "@id year")
call opened("w8", "@freq a 1920 @rename cn consumption")
if consumption(2) <> 41.9 then
  call fail("the rename after @freq gave " + @wlookup("c*"))
endif
wfclose w1
wfclose first
