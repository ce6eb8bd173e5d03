' A FREEZE that fails after its view or procedure ran takes back what that
' made: with the frozen name taken by a series, LRCOV's OUT= matrix once
' stayed behind although the command failed.
include _fn_checks
wfcreate a 1950 2000
series cn = @trend + 10 * @sin(@trend)
series x = @cos(@trend)
group cons cn x
series kgr = 1
call fails("freeze(kgr) cons.lrcov(out=lr)", "KGR already exists")
if @isobject("lr") then
  call fail("the failing FREEZE left LR")
endif
if @upper(@trim(@wlookup("*"))) <> "CN CONS KGR X" then
  call fail("the failing FREEZE changed the page: " + @wlookup("*"))
endif
freeze(kgr2) cons.lrcov(out=lr)
if @isobject("lr") = 0 or @isobject("kgr2") = 0 then
  call fail("the FREEZE that holds kept " + @wlookup("*"))
endif
freeze(mode=overwrite, kgr) cons.lrcov(out=lr2)
if @isobject("lr2") = 0 or @isobject("kgr") = 0 then
  call fail("FREEZE(MODE=OVERWRITE) kept " + @wlookup("*"))
endif
