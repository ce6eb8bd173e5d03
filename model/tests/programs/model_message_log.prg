' The model's message log view (MSG, MSGS, MESSAGES): a text of its own
' holding the lines of the last solve (the model, the sample, the solve
' options, the scenario, the begin and end of the solve); frozen, it keeps
' those lines while later solves write their own. A model never solved
' shows an empty log.
include ../../../lang/tests/programs/_fn_checks
wfcreate a 2001 2010
series x = @trend
model mo
mo.append y = 1 + 2 * x
freeze(t0) mo.msg
if t0.@linecount <> 0 then
  call fail("the log of an unsolved model is not empty")
endif
mo.solve
freeze(t1) mo.messages
%first = t1.@line(1)
if @len(%first) <> @len("Model: MO") or %first <> "Model: MO" then
  call fail("the log begins with [" + %first + "]")
endif
!complete = 0
!scenario = 0
for !i = 1 to t1.@linecount
  %l = t1.@line(!i)
  if @left(%l, 14) = "Solve complete" then
    !complete = !complete + 1
  endif
  if %l = "Scenario: Baseline" then
    !scenario = !scenario + 1
  endif
next
if !complete <> 1 or !scenario <> 1 then
  call fail("the log of one solve holds " + @str(!complete) + " completions and " + @str(!scenario) + " scenario lines")
endif
' a second solve over a shorter sample: the frozen copy keeps the first
!lines = t1.@linecount
smpl 2005 2010
mo.solve
freeze(t2) mo.msgs
if t1.@linecount <> !lines then
  call fail("the frozen log changed with the next solve")
endif
!found = 0
for !i = 1 to t2.@linecount
  %l = t2.@line(!i)
  if %l = "Sample: 2005 2010" then
    !found = 1
  endif
next
if !found = 0 then
  call fail("the second solve's log names no sample 2005 2010")
endif
