' The bandwidth and the t-test p-value of a panel cointegration test given
' as expressions are evaluated once for each test: the value the check
' accepts is the one the test uses and the one its table shows. A random
' draw stands for any expression whose value changes from one evaluation to
' the next: under a fixed seed each test takes exactly one draw, so the k-th
' test sees the k-th draw of the sequence drawn here beforehand. A draw out
' of range is refused with the option's message; any other is used, and the
' statistics equal those of the test with that number as a plain value.
include ../../../lang/tests/programs/_fn_checks
include _panel_coint_data
wfcreate a 1901 1960 4
call make_coint_panel
group g y x
!n = 10

' The test of the statement refused with the message when the draw is out
' of range, and made otherwise; the number its table shows after the label.
subroutine coint(string %what, string %options, scalar draw, scalar ok, string %refusal, string %label)
  for %o pc_t pc_got pc_want
    if @isobject(%o) then
      delete {%o}
    endif
  next
  clearerrs
  setmaxerrs 2
  freeze(pc_t) g.coint({%options}, save=pc_got) y x
  %message = @lasterrstr
  !count = @errorcount
  clearerrs
  setmaxerrs 1
  if not ok then
    if !count = 0 then
      call fail(%what + ": the draw " + @str(draw, "g17") + " is not refused")
    endif
    if @instr(%message, %refusal) = 0 then
      call fail(%what + ": the draw " + @str(draw, "g17") + " is refused with [" + %message + "]")
    endif
    return
  endif
  if !count > 0 then
    call fail(%what + ": the draw " + @str(draw, "g17") + " is refused with [" + %message + "]")
  endif
  %shown = ""
  for !r = 1 to 12
    if @instr(pc_t(!r, 1), %label) = 1 then
      %shown = @mid(pc_t(!r, 1), @len(%label) + 1)
    endif
  next
  %shown = @left(%shown, @instr(@replace(%shown, ")", " ") + " ", " ") - 1)
  if @isna(@val(%shown)) or @abs(@val(%shown) - draw) > 1e-11 * @abs(draw) then
    call fail(%what + ": the table shows [" + %shown + "] for the draw " + @str(draw, "g17"))
  endif
endsub

' The statistics of two saves agree exactly.
subroutine same_statistics(string %what)
  for !r = 1 to @rows(pc_got)
    for !c = 1 to @columns(pc_got)
      call within(%what + ", statistic (" + @str(!r) + ", " + @str(!c) + ")", pc_got(!r, !c), pc_want(!r, !c), 0)
    next
  next
endsub

' A user bandwidth: refused below 0.
rndseed 11
vector(!n) draws
for !i = 1 to !n
  draws(!i) = @rnd * 20 - 9
next
rndseed 11
for !i = 1 to !n
  scalar v = draws(!i)
  %what = "Kao, bandwidth " + @str(!i)
  call coint(%what, "kao, lag=0, bw=@rnd*20-9", v, v >= 0, "Invalid specification for the bandwidth", "User-specified bandwidth: ")
  if v >= 0 then
    g.coint(kao, lag=0, bw=v, save=pc_want) y x
    call same_statistics(%what)
  endif
next

' The p-value of the t-statistic lag rule: refused outside 0 to 1.
rndseed 5
for !i = 1 to !n
  draws(!i) = @rnd * 1.6 - 0.3
next
rndseed 5
for !i = 1 to !n
  scalar v = draws(!i)
  %what = "Kao, p-value " + @str(!i)
  call coint(%what, "kao, info=tstat, lagpval=@rnd*1.6-0.3, bw=2", v, v >= 0 and v <= 1, "Invalid specification for the t-test probability value", "Automatic lag length selection based on asymptotic t-statistic (p=")
  if v >= 0 and v <= 1 then
    g.coint(kao, info=tstat, lagpval=v, bw=2, save=pc_want) y x
    call same_statistics(%what)
  endif
next
