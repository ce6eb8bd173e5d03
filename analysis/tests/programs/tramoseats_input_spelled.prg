' expect: libtramo.so not found on disk
' TRAMO then SEATS with its options written as users type them, blanks and
' tabs around "=" and the words in mixed case: the namelist of the input
' file is the one of runtype=ts, fcst=12, trans=log, save="sa trd".
wfcreate m 1990 1999
series x = 100 + @trend + 5 * @sin(@trend)
x(5) = na
smpl 1990m1 1992m12
x.tramoseats(RunType = Ts, fcst =12,	Trans	=	Log, save =	"sa trd") xb ' stops here
