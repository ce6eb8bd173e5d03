' A page of ten long series opens with every value as it was saved. Each
' series is read in two parts side by side, so that the open has more parts
' than the machine has threads: the values where the parts meet, the NAs
' there and at both ends, each series' own NA and its own values come back
' as they were made. The values wanted are made afresh in the page, never
' read from a file.
include _wf_checks

' 530,000 observations are read in parts of 265,000: the parts meet between
' observations 265000 and 265001.
subroutine fresh
  for !j = 1 to 10
    series want{!j} = @trend * !j - 0.75 + 1 / (!j + 2)
    want{!j}(1) = na
    want{!j}(265000) = na
    want{!j}(265001) = na
    want{!j}(530000) = na
    want{!j}(!j * 1009) = na
  next
  ' Either side of the meeting point, values and not NAs.
  want3(264999) = -1e300
  want3(265002) = 3e-310
endsub

wfcreate(wf=parts) u 530000
call fresh
for !j = 1 to 10
  series x{!j} = want{!j}
next
delete want*
wfsave parts1
wfclose

wfopen parts1.wf1
call fresh
for !j = 1 to 10
  %name = "X" + @str(!j)
  call same("values of " + %name + " differ", @sum(x{!j} <> want{!j}), 0)
  call same("NAs of " + %name + " moved", @sum(@isna(x{!j}) <> @isna(want{!j})), 0)
  call same("observations of " + %name, @obs(x{!j}), 529995)
next
call same("the huge value before the meeting point", x3(264999), -1e300)
call same("the tiny value after the meeting point", x3(265002), 3e-310)
call same("the first value after the first NA", x7(2), 1 * 7 - 0.75 + 1 / 9)
wfclose
