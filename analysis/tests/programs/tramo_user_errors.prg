' The mistakes users make with TRAMO/SEATS: options that cannot be combined,
' a base name too long, a regressor that is not there, a sample that cannot
' be adjusted, an output name taken by another kind of object, and the
' engines missing from the program's folder.
include _tramo_checks
wfcreate m 1990 1999
series x = 100 + @trend
series x2 = @trend ^ 2
smpl 1990m1 1995m12
call fails("x.tramoseats(opt=""mq=12"", ar=1) xb", "options cannot be combined with some options")
call fails("x.tramoseats(ar=1, opt=""mq=12"") xb", "options cannot be combined with some options")
call fails("x.tramoseats abcdefghijklmnopqrstu", "Base name for TRAMO/SEATS output series cannot exceed 20 characters")
call fails("x.tramoseats(rgtrd=nosuch) xb", "does not exist or is not a series nor a group")
call fails("x.tramoseats(reg=""iuser=1 nser=1"", regname=x2) xb", "IUSER=1 option not supported")
call fails("x.tramoseats(reg=""iuser=-1 nser=2 ilong=80"", regname=x2) xb", "does not match the NSER= option")
call fails("x.tramoseats(reg=""iuser=-1 nser=1 ilong=80"") xb", "REG command option must come in pairs")
group xb_sa x
call fails("x.tramoseats xb", "XB_SA already exists and is a different type")
call fails("x.tramoseats xc", "libtramo.so not found on disk")
smpl 1990m1 1992m11
call fails("x.tramoseats xc", "TRAMO/SEATS requires at least 36 observations")
smpl 1990m1 1995m12 if x <> 110
call fails("x.tramoseats xc", "Procedure does not allow breaks in sample")
wfcreate(page=weekly) w 1/3/2000 12/25/2003
series y = @trend
call fails("y.tramoseats yb", "Invalid frequency for TRAMO/SEATS")
