' What reads the page's current sample follows SMPL: @PAGESMPL gives its
' text, and SAMPLE without a text takes it.
wfcreate a 1990 1999
smpl 1992 1995
if @len(@pagesmpl) <> @len("1992 1995") or @pagesmpl <> "1992 1995" then
  seterr "@PAGESMPL gives " + @pagesmpl + " after SMPL 1992 1995"
endif
sample s1
smpl @all
if @len(@pagesmpl) <> @len("@ALL") or @pagesmpl <> "@ALL" then
  seterr "@PAGESMPL gives " + @pagesmpl + " after SMPL @ALL"
endif
smpl s1
if @obssmpl <> 4 then
  seterr "SAMPLE S1 should have taken the 4 years of the sample then"
endif
