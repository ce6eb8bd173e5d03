' A coarse cutoff given as an expression is evaluated once for each score
' view: the value the check accepts is the one the coefficients are coarsened
' with and the one the summary shows. A random draw stands for any
' expression whose value changes from one evaluation to the next: under a
' fixed seed each view takes exactly one draw, so the k-th view sees the
' k-th draw of the sequence drawn here beforehand. A draw that is not
' positive is refused; any other gives the coefficients of that number
' given as a plain value.
include ../../../lang/tests/programs/_fn_checks
include _factor_data.prg
factor f.ml(n=2) g
!n = 10
rndseed 3
vector(!n) draws
for !i = 1 to !n
  draws(!i) = @rnd * 1.2 - 0.3
next
rndseed 3
for !i = 1 to !n
  scalar v = draws(!i)
  %what = "cutoff " + @str(!i) + " (" + @str(v, "g17") + ")"
  for %o tc wc wr
    if @isobject(%o) then
      delete {%o}
    endif
  next
  clearerrs
  setmaxerrs 2
  freeze(tc) f.scores(type=loadings, cutoff=@rnd*1.2-0.3, coefout=wc)
  %message = @lasterrstr
  !count = @errorcount
  clearerrs
  setmaxerrs 1
  if v <= 0 then
    if !count = 0 or @instr(%message, "coarse adjustment cutoff (must be greater than zero)") = 0 then
      call fail(%what + ": not refused with the cutoff's message but [" + %message + "]")
    endif
  else
    if !count > 0 then
      call fail(%what + ": refused with [" + %message + "]")
    endif
    %line = tc(5, 1)
    if @left(%line, 26) <> "Coarse adjustment cutoff =" then
      call fail(%what + ": the summary's line 5 reads [" + %line + "]")
    endif
    call within(%what + ", the cutoff shown", @val(@mid(%line, 27)), v, 1e-11)
    freeze(tr) f.scores(type=loadings, cutoff=v, coefout=wr)
    delete tr
    call within(%what + ", coefficients", @max(@abs(wc - wr)), 0, 0)
  endif
next
