' A number option of a factor estimation given as an expression is
' evaluated once for each estimate: the value the check accepts is the one
' the estimate uses. A random draw stands for any expression whose value
' changes from one evaluation to the next: under a fixed seed each estimate
' takes exactly one draw, so the k-th estimate sees the k-th draw of the
' sequence drawn here beforehand.
include ../../../lang/tests/programs/_fn_checks
include _factor_data.prg
matrix(6, 2) lam
lam.fill(b=r) .8, .1, .7, .2, .6, .3, .2, .7, .1, .8, .3, .5
vector psi = @filledvector(6, 1) - @getmaindiagonal(lam * @transpose(lam))
sym s = @implode(lam * @transpose(lam) + @makediagonal(psi))
!n = 10
vector(!n + 1) draws

' The number of factors: the count retained is the one the draw gives.
rndseed 21
for !i = 1 to !n
  draws(!i) = @rnd * 3
next
rndseed 21
for !i = 1 to !n
  scalar v = draws(!i)
  factor fn.ml(n=@rnd*3) g
  %what = "number of factors " + @str(!i) + " (" + @str(v, "g17") + ")"
  call within(%what, fn.@nfactors, @floor(v), 0)
next

' A user matrix's d.f. adjustment: the conditioning count is the draw's.
rndseed 22
for !i = 1 to !n
  draws(!i) = @floor(@rnd * 6)
next
rndseed 22
for !i = 1 to !n
  factor fd.ml(n=2) s 100 @floor(@rnd*6)
  call within("d.f. adjustment " + @str(!i), fd.@ncondition, draws(!i), 0)
next

' The uniqueness fraction of the priors: refused outside 0 to 1; any other
' gives what that number given as a plain value gives.
rndseed 23
for !i = 1 to !n
  draws(!i) = @rnd * 1.4 - 0.2
next
rndseed 23
for !i = 1 to !n
  scalar v = draws(!i)
  %what = "prior fraction " + @str(!i) + " (" + @str(v, "g17") + ")"
  for %o fp fr
    if @isobject(%o) then
      delete {%o}
    endif
  next
  clearerrs
  setmaxerrs 2
  factor fp.ipf(n=2, priors=frac, priorfrac=@rnd*1.4-0.2) g
  %message = @lasterrstr
  !count = @errorcount
  clearerrs
  setmaxerrs 1
  if v < 0 or v > 1 then
    if !count = 0 or @instr(%message, "for the uniqueness fraction of the diagonal") = 0 then
      call fail(%what + ": not refused with the fraction's message but [" + %message + "]")
    endif
  else
    if !count > 0 then
      call fail(%what + ": refused with [" + %message + "]")
    endif
    factor fr.ipf(n=2, priors=frac, priorfrac=v) g
    call within(%what + ", initial uniquenesses", @max(@abs(fp.@iunique - fr.@iunique)), 0, 0)
    call within(%what + ", loadings", @max(@abs(fp.@loadings - fr.@loadings)), 0, 0)
  endif
next

' Every number text of the specification, one at a time: the estimate
' takes one draw, so the draw after it is the sequence's second.
rndseed 24
draws(1) = @rnd
draws(2) = @rnd
table(12, 1) cases
cases(1, 1) = "n=@floor(@rnd*2)+1"
cases(2, 1) = "n=mineigen, eiglimit=@rnd+1"
cases(3, 1) = "n=varfrac, varlimit=@rnd"
cases(4, 1) = "n=parallel, pnreps=@floor(@rnd*5)+10, pseed=5"
cases(5, 1) = "n=parallel, pquant=@rnd*.5+.25, pseed=5"
cases(6, 1) = "n=parallel, pseed=@rnd*999"
cases(7, 1) = "n=2, priors=frac, priorfrac=@rnd"
cases(8, 1) = "n=2, conv=@rnd*1e-6+1e-9"
cases(9, 1) = "n=2, maxit=@floor(@rnd*100)+50"
for !c = 1 to 9
  %options = cases(!c, 1)
  rndseed 24
  factor fc.ml({%options}) g
  call within("draws of " + %options, @rnd, draws(2), 0)
next
rndseed 24
factor fc.ml(n=2) s 100 @floor(@rnd*6)
call within("draws of a d.f. adjustment", @rnd, draws(2), 0)
