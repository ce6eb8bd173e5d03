' The objects a name pattern lists are read through the one open of the
' database that listed them; objects named one by one are each opened on
' their own. Both roads give the same series for every pair of
' frequencies (annual, quarterly, monthly and five-day daily) and every
' conversion, strict (N) or not: each pair is fetched by the pattern,
' renamed, then fetched by the names into the same page, and compared
' observation by observation (NA where the other is NA; the series
' without NA gives values in every case that is not strict), with the
' description each series was stored with.
include ../../../lang/tests/programs/_fn_checks
%freqs = "a q m d5"
%spans = "2000 2004|2000q1 2004q4|2000m01 2004m12|1/3/2000 12/29/2000"
dbcreate bank
for !f = 1 to 4
  %f = @word(%freqs, !f)
  %span = @word(@replace(%spans, "|", " "), 2 * !f - 1) + " " + @word(@replace(%spans, "|", " "), 2 * !f)
  wfcreate(wf=src{%f}) {%f} {%span}
  for !i = 1 to 3
    series x{%f}_{!i} = 10 * !i * @trend + @sin(@trend + !i) + 1
    x{%f}_{!i}.label(d) stored as {!i} of {%f}
  next
  smpl @first @first+1
  x{%f}_2 = na
  smpl @all
  store(d=bank) x{%f}_*
next
!pairs = 0
for !t = 1 to 4
  %t = @word(%freqs, !t)
  %span = @word(@replace(%spans, "|", " "), 2 * !t - 1) + " " + @word(@replace(%spans, "|", " "), 2 * !t)
  for !f = 1 to 4
    %f = @word(%freqs, !f)
    for !c = 1 to 8
      %c = @word("a an s sn f l r dn", !c)
      wfcreate(wf=w{%t}{%f}{%c}) {%t} {%span}
      fetch(d=bank, c={%c}) x{%f}_*
      for !i = 1 to 3
        rename x{%f}_{!i} listed{!i}
      next
      fetch(d=bank, c={%c}) x{%f}_1 x{%f}_2 x{%f}_3
      for !i = 1 to 3
        series dif = @abs(listed{!i} - x{%f}_{!i})
        if @obs(listed{!i}) <> @obs(x{%f}_{!i}) or (!i = 1 and @instr(%c, "n") = 0 and @obs(listed{!i}) = 0) or @max(dif) > 1e-12 then
          seterr %f + " into " + %t + " with c=" + %c + ", series " + @str(!i) + ": " + @str(@obs(listed{!i})) + " and " + @str(@obs(x{%f}_{!i})) + " values"
        endif
        if listed{!i}.@description <> x{%f}_{!i}.@description or x{%f}_{!i}.@description <> "stored as " + @str(!i) + " of " + %f then
          seterr %f + " into " + %t + ", series " + @str(!i) + " is described as " + listed{!i}.@description
        endif
      next
      !pairs = !pairs + 1
      wfclose
    next
  next
next
if !pairs <> 128 then
  seterr "compared " + @str(!pairs) + " pairs"
endif
