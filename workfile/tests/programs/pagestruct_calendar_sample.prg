' An undated page given a calendar by PAGESTRUCT(FREQ=, START=) takes
' samples in its new dates at once: the current sample follows the page,
' so SMPL reads quarters, and a narrowed sample keeps the series' values
' at their observations.
include _wf_checks

wfcreate(wf=undated) u 100
series x = @trend + 1
smpl 11 20
pagestruct(freq=q, start=1980q1)
call sametext("the 41st observation", @otod(41), "1990Q1")
smpl 1990q1 1999q4
call same("observations of 1990q1-1999q4", @obssmpl, 40)
call same("the first value in it", @min(x), 41)
call same("the last value in it", @max(x), 80)
smpl @first 1980q4
call same("observations to 1980q4", @obssmpl, 4)
smpl @all
call same("the whole page", @obssmpl, 100)
