' expect: libtramo.so not found on disk
' TRAMO then SEATS in command mode writes the TRAMO input file (the data
' block with NA as -99999, then the namelist built from the options) and,
' without the engines, stops naming the missing engine library.
wfcreate m 1990 1999
series x = 100 + @trend + 5 * @sin(@trend)
x(5) = na
smpl 1990m1 1992m12
x.tramoseats(runtype=ts, save="sa trd") xb ' stops here
