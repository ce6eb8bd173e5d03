' expect: Empty Groups and Groups containing only formula can not be Stored in "STORE(D=WHOLE, G=T) GF"
' A group of formulas names no series to store with it.
wfcreate(wf=stored) m 2000 2000:12
series a = @trend
group gf log(a) a^2
dbcreate whole
store(d=whole, g=t) gf ' stops here
