' PON prints what object commands show, into the OUTPUT file, until POFF;
' the file is compared with prg_out_pon.expected/.
wfcreate u 3
table(2, 2) t
t(1, 1) = "north"
t(1, 2) = 10
t(2, 1) = "south"
t(2, 2) = 20
scalar rate = 0.25
output(t) shown
t.sheet
pon
t.sheet
show rate
poff
show t
output off
