' A series fetched alone is placed from the helper it was read into; a
' series that comes with a group stored with its series is placed from a
' helper of its own made from the group's. Both roads give the same values
' for every pair of frequencies and every conversion: each pair is fetched
' both ways into one page under two names and compared observation by
' observation (NA where the other is NA).
include ../../../lang/tests/programs/_fn_checks
%freqs = "a q m"
%spans = "2000 2004|2000q1 2004q4|2000m01 2004m12"
dbcreate alone
dbcreate withgroup
for !f = 1 to 3
  %f = @word(%freqs, !f)
  %span = @word(@replace(%spans, "|", " "), 2 * !f - 1) + " " + @word(@replace(%spans, "|", " "), 2 * !f)
  wfcreate(wf=src{%f}) {%f} {%span}
  series x{%f} = 10 * @trend + @sin(@trend) + 1
  smpl @first @first+1
  x{%f} = na
  smpl @all
  store(d=alone) x{%f}
  group g{%f} x{%f}
  store(d=withgroup, g=t) g{%f}
next
!pairs = 0
for !t = 1 to 3
  %t = @word(%freqs, !t)
  %span = @word(@replace(%spans, "|", " "), 2 * !t - 1) + " " + @word(@replace(%spans, "|", " "), 2 * !t)
  for !f = 1 to 3
    %f = @word(%freqs, !f)
    for !c = 1 to 4
      %c = @word("a s f l", !c)
      wfcreate(wf=w{%t}{%f}{%c}) {%t} {%span}
      fetch(d=alone, c={%c}) x{%f}
      rename x{%f} fromalone
      fetch(d=withgroup, c={%c}) g{%f}
      series dif = @abs(fromalone - x{%f})
      if @obs(fromalone) <> @obs(x{%f}) or @obs(fromalone) = 0 or @max(dif) > 1e-12 then
        seterr %f + " into " + %t + " with c=" + %c + ": " + @str(@obs(fromalone)) + " and " + @str(@obs(x{%f})) + " values"
      endif
      !pairs = !pairs + 1
      wfclose
    next
  next
next
if !pairs <> 36 then
  seterr "compared " + @str(!pairs) + " pairs"
endif
