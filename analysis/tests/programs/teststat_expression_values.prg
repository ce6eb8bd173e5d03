' A hypothesized mean given as an expression is evaluated once for each
' test: the value the options accept is the one the test uses and the one
' its heading shows. A random draw stands for any expression whose value
' changes from one evaluation to the next: under a fixed seed each test
' takes exactly one draw, so the k-th test sees the k-th draw of the
' sequence drawn here beforehand, and its statistic is the one of that
' number given as a plain value.
include ../../../data/tests/programs/_view_checks
include _equality_data
!n = 8
rndseed 12
vector(!n) draws
for !i = 1 to !n
  draws(!i) = @rnd * 10
next
rndseed 12
for !i = 1 to !n
  scalar mu = draws(!i)
  %what = "mean " + @str(!i) + " (" + @str(mu, "g17") + ")"
  freeze(tv{!i}) y.teststat(mean=@rnd*10)
  %line = tv{!i}(5, 1)
  %shown = @mid(%line, @len("Test of Hypothesis: Mean = ") + 1)
  %shown = @left(%shown, @instr(%shown, " ") - 1)
  if @left(%line, 27) <> "Test of Hypothesis: Mean = " or @abs(@val(%shown) - mu) > 5e-7 then
    call fail(%what + ": the heading reads [" + %line + "]")
  endif
  freeze(tr{!i}) y.teststat(mean=mu)
  call celltext(tv{!i}, 11, 1, "t-statistic")
  call cellnear(tv{!i}, 11, 3, @val(tr{!i}(11, 3)), 0)
next
