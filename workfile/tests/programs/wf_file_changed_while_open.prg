' Another program changes an opened workfile's file while the workfile is
' open: it rewrites every byte in place, then cuts the file to nothing.
' Neither ends this program or changes a value shown: every value of the
' long series (read in parts side by side) and of short series at other
' frequencies, their NAs and their awkward values (tiny, huge, fractions
' with no end in binary) read as they were made, and the page saves whole.
' A file another program holds open for writing opens whole as well. The
' values wanted are made afresh in the page, never read from a file.
include _wf_checks

subroutine fresh
  pageselect untitled
  series want_x = @trend * 0.5 - 7
  smpl 1 1
  want_x = na
  smpl 4097 4097
  want_x = na
  smpl @last @last
  want_x = na
  smpl @all
  series want_w = 1 / (@trend + 3)
  smpl 1 600
  want_w = @trend * 1e-310
  smpl 601 1200
  want_w = -@trend * 1e300
  smpl @all
  pageselect quarters
  series want_z = @trend ^ 2 / 7
  want_z(8) = na
  pageselect months
  series want_m = -1 / (@trend + 1)
  want_m(1) = na
endsub

' Every value as made, and the NAs where they were.
subroutine shown(string %when)
  call fresh
  pageselect untitled
  call same(%when + ": values of X differ", @sum(x <> want_x), 0)
  call same(%when + ": NAs of X moved", @sum(@isna(x) <> @isna(want_x)), 0)
  call same(%when + ": observations of X", @obs(x), 600004)
  call same(%when + ": values of W differ", @sum(w <> want_w), 0)
  call same(%when + ": observations of W", @obs(w), 600007)
  call same(%when + ": the tiny W", w(600), 599 * 1e-310)
  call same(%when + ": the huge W", w(1200), -1199 * 1e300)
  pageselect quarters
  call same(%when + ": values of Z differ", @sum(z <> want_z), 0)
  call same(%when + ": NAs of Z moved", @sum(@isna(z) <> @isna(want_z)), 0)
  call same(%when + ": observations of Z", @obs(z), 39)
  pageselect months
  call same(%when + ": values of M differ", @sum(m <> want_m), 0)
  call same(%when + ": observations of M", @obs(m), 23)
  pageselect annual
  call same(%when + ": the one annual value", a(1), 0.1)
  call same(%when + ": observations of A", @obs(a), 1)
endsub

wfcreate(wf=changed) u 600007
pagecreate(page=quarters) q 1990 1999
pagecreate(page=months) m 2000m1 2001m12
pagecreate(page=annual) a 2000 2000
call fresh
pageselect untitled
series x = want_x
series w = want_w
delete want_*
pageselect quarters
series z = want_z
delete want_*
pageselect months
series m = want_m
delete want_*
pageselect annual
series a = 0.1
wfsave changed1
wfclose

' Rewritten in place, every byte, by another program.
wfopen changed1.wf1
shell head -c "$(stat -c %s changed1.wf1)" /dev/zero | dd of=changed1.wf1 conv=notrunc status=none
shell test "$(tr -d '\0' < changed1.wf1 | wc -c)" -eq 0
call shown("after the file was rewritten")

' Cut to nothing by another program.
shell truncate -s 0 changed1.wf1
shell test ! -s changed1.wf1
call shown("after the file was cut")

' Saved over the cut file, and read back from it.
wfsave changed1.wf1
wfclose
wfopen changed1.wf1
call shown("saved over the cut file")
wfclose

' Opened while another program holds the file open for writing; the holder
' gives up by itself after half a minute should this program stop early.
shell cp changed1.wf1 held1.wf1
shell rm -f held1.ready held1.done
shell (exec 3>>held1.wf1; : > held1.ready; n=0; while [ ! -e held1.done ] && [ $n -lt 600 ]; do sleep 0.05; n=$((n + 1)); done) < /dev/null > /dev/null 2>&1 &
shell n=0; while [ ! -e held1.ready ] && [ $n -lt 600 ]; do sleep 0.05; n=$((n + 1)); done; test -e held1.ready
wfopen held1.wf1
call shown("opened while held for writing")
shell : > held1.done
wfclose
