' MAKESTATS writes per-period statistics of pool series across members as
' new series: the common sample by default and the balanced sample with B,
' a free name beside an existing series, and O to overwrite it; values
' from make_pool_reference.py.
include ../../../data/tests/programs/_view_checks
include _pool_reference

p.makestats x? @ mean sd
for !t = 1 to 6
  call same("xmean(" + @str(!t) + ")", xmean(!t), ref_c_mean(!t))
  call same("xsd(" + @str(!t) + ")", xsd(!t), ref_c_sd(!t))
next

' XMEAN exists: a new name is chosen and XMEAN is left as it was.
series keep = xmean
p.makestats(b) x? @ mean
if @isobject("xmean01") = 0 and @isobject("xmean1") = 0 then
  call fail("no new series beside XMEAN: " + @wlookup("xmean*"))
endif
call same("xmean kept", xmean(3), keep(3))

' With O the balanced means go into XMEAN itself; 2003, where _A lacks X,
' is not written and keeps the common mean.
p.makestats(b, o) x? @ mean
for !t = 1 to 6
  if @isna(ref_b_mean(!t)) then
    call same("xmean(3) kept", xmean(!t), ref_c_mean(!t))
  else
    call same("balanced xmean(" + @str(!t) + ")", xmean(!t), ref_b_mean(!t))
  endif
next

' An ordinary series in the list gets "_" before the word.
series z = 1
p.makestats z @ obs
call same("z_obs", z_obs(1), 3)
call fails("p.makestats x?", "Incomplete command in batch mode")
call fails("p.makestats nosuch? @ mean", "NOSUCH_A")
