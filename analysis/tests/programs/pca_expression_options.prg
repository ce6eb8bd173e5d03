' A target proportion, a loading weight or a number of columns to save given
' as an expression is evaluated once for each principal components view or
' procedure: the value the check accepts is the one used and the one the table
' shows. A random draw stands for any expression whose value changes from one
' evaluation to the next: under a fixed seed each command takes exactly one
' draw, so the k-th command sees the k-th draw of the sequence drawn here
' beforehand. A draw outside 0 to 1 is refused; any other gives what that
' number given as a plain value gives.
include ../../../lang/tests/programs/_fn_checks
include _covariance_data
!n = 12
rndseed 9
vector(!n) draws
for !i = 1 to !n
  draws(!i) = @rnd * 1.4 - 0.2
next
rndseed 9
for !i = 1 to !n
  scalar v = draws(!i)
  %what = "target proportion " + @str(!i) + " (" + @str(v, "g17") + ")"
  for %o pt pr
    if @isobject(%o) then
      delete {%o}
    endif
  next
  clearerrs
  setmaxerrs 2
  freeze(pt) g.pcomp(cproport=@rnd*1.4-0.2)
  %message = @lasterrstr
  !count = @errorcount
  clearerrs
  setmaxerrs 1
  if v < 0 or v > 1 then
    if !count = 0 or @instr(%message, "for the target cumulative proportion of total variance") = 0 then
      call fail(%what + ": not refused with the proportion's message but [" + %message + "]")
    endif
  else
    if !count > 0 then
      call fail(%what + ": refused with [" + %message + "]")
    endif
    freeze(pr) g.pcomp(cproport=v)
    %label = "Target cumulative variance proportion: "
    %shown = ""
    %kept = ""
    %want = ""
    for !r = 1 to 12
      if @instr(pt(!r, 1), %label) = 1 then
        %shown = @mid(pt(!r, 1), @len(%label) + 1)
      endif
      if @instr(pt(!r, 1), "Extracting") = 1 then
        %kept = pt(!r, 1)
        %want = pr(!r, 1)
      endif
    next
    call within(%what + ", the proportion shown", @val(%shown), v, 1e-11)
    if %kept = "" or %kept <> %want then
      call fail(%what + ": [" + %kept + "], not [" + %want + "]")
    endif
  endif
next

' A user loading weight of saved scores and loadings: refused outside 0 to
' 1; any other scales them as the plain number does.
rndseed 4
for !i = 1 to !n
  draws(!i) = @rnd * 1.4 - 0.2
next
rndseed 4
for !i = 1 to !n
  scalar v = draws(!i)
  %what = "loading weight " + @str(!i) + " (" + @str(v, "g17") + ")"
  for %o lw lr sw sr
    if @isobject(%o) then
      delete {%o}
    endif
  next
  clearerrs
  setmaxerrs 2
  g.makepcomp(scale=@rnd*1.4-0.2, loading=lw) sw
  %message = @lasterrstr
  !count = @errorcount
  clearerrs
  setmaxerrs 1
  if v < 0 or v > 1 then
    if !count = 0 or @instr(%message, "for the user loading weight") = 0 then
      call fail(%what + ": not refused with the weight's message but [" + %message + "]")
    endif
  else
    if !count > 0 then
      call fail(%what + ": refused with [" + %message + "]")
    endif
    g.makepcomp(scale=v, loading=lr) sr
    call within(%what + ", loadings", @max(@abs(lw - lr)), 0, 0)
    call within(%what + ", scores", @max(@abs(sw - sr)), 0, 0)
  endif
next

' The number of a matrix's columns to save: none is refused; any other
' count saves the scores and loadings that number given as a plain value
' saves.
matrix(12, 3) m
stom(g, m)
rndseed 5
for !i = 1 to !n
  draws(!i) = @floor(@rnd * 5)
next
rndseed 5
for !i = 1 to !n
  scalar v = draws(!i)
  %what = "columns to save " + @str(!i) + " (" + @str(v) + ")"
  for %o ms ml mr lr
    if @isobject(%o) then
      delete {%o}
    endif
  next
  clearerrs
  setmaxerrs 2
  m.makepcomp(score=ms, loading=ml) @floor(@rnd*5)
  %message = @lasterrstr
  !count = @errorcount
  clearerrs
  setmaxerrs 1
  if v < 1 then
    if !count = 0 or @instr(%message, "for the components to save") = 0 then
      call fail(%what + ": not refused with the count's message but [" + %message + "]")
    endif
  else
    if !count > 0 then
      call fail(%what + ": refused with [" + %message + "]")
    endif
    m.makepcomp(score=mr, loading=lr) v
    !want = v
    if !want > 3 then
      !want = 3
    endif
    call within(%what + ", score columns", @columns(ms), !want, 0)
    call within(%what + ", scores", @max(@abs(ms - mr)), 0, 0)
    call within(%what + ", loadings", @max(@abs(ml - lr)), 0, 0)
  endif
next
