' expect: B is not defined in "FETCH(D=GROUPS) G"
' A group fetched into a page that lacks one of its members.
wfcreate(wf=stored) m 2000 2000:12
series a = @trend
series b = 2*@trend
group g a b
dbcreate groups
store(d=groups) g
wfcreate(wf=fetched) m 2000 2000:12
series a = 1
fetch(d=groups) g ' stops here
