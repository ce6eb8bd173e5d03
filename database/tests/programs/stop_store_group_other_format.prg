' expect: Storing a group specification and series as one object is only permitted in Tamrix databases in "STORE(D=OTHER, G=T) G"
' A group with its series as one object goes into a native database only.
wfcreate(wf=stored) m 2000 2000:12
series a = @trend
group g a
dbcreate(type=tsd) other
store(d=other, g=t) g ' stops here
