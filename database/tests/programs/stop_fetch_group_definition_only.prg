' expect: A is not defined in "FETCH(D=WHOLE, G=L) G"
' A group stored with its series, fetched as its definition alone into a
' page without them.
wfcreate(wf=stored) m 2000 2000:12
series a = @trend
group g a
dbcreate whole
store(d=whole, g=t) g
wfcreate(wf=fetched) m 2000 2000:12
fetch(d=whole, g=l) g ' stops here
