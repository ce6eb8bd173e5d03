' The output and representations of a diagonal BEKK System: the short
' variance representation under the method line, the variance equation
' coefficients after the mean ones, the term descriptions and the
' transformed coefficients (M from its Cholesky factor, the BEKK vectors
' as estimated); the representations repeat the command with RANK1 shown
' as DIAG and write every variance and covariance equation.
include ../../../lang/tests/programs/_fn_checks
include _arch_simulated
include _klein_system_cells
system s2
s2.append y1 = c(1)
s2.append y2 = c(2)
s2.arch(backcast=0.5) @diagbekk c(fullrank) arch(1,rank1) garch(1)
freeze(out) s2.output
if @len(out(3, 1)) <> @len("Covariance specification: Diagonal BEKK") or out(3, 1) <> "Covariance specification: Diagonal BEKK" then
  call fail("the third header line reads " + out(3, 1))
endif
!transformed = 0
!variance = 0
for !r = 1 to 80
  if out(!r, 2) = "Variance Equation Coefficients" then
    !variance = !r
  endif
  if out(!r, 2) = "Transformed Variance Coefficients" then
    !transformed = !r
  endif
next
if !variance = 0 or out(!variance + 2, 1) <> "C(3)" then
  call fail("the variance equation coefficients do not follow the mean ones")
endif
if !transformed = 0 then
  call fail("no transformed variance coefficients")
endif
' M = L L' with L = [[c(3), 0], [c(4), c(5)]].
!t = !transformed + 4
%want = "M(1,1) M(1,2) M(2,2) A1(1,1) A1(2,2) B1(1,1) B1(2,2)"
for !k = 1 to 7
  if out(!t + !k - 1, 1) <> @word(%want, !k) then
    call fail("transformed row " + @str(!k) + " is " + out(!t + !k - 1, 1))
  endif
next
call nearcell("M(1,1)", @val(out(!t, 2)), c(3)^2)
call nearcell("M(1,2)", @val(out(!t + 1, 2)), c(3)*c(4))
call nearcell("M(2,2)", @val(out(!t + 2, 2)), c(4)^2 + c(5)^2)
call nearcell("A1(2,2)", @val(out(!t + 4, 2)), c(7))
vector se = s2.@stderrs
call nearcell("the standard error of A1(2,2)", @val(out(!t + 4, 3)), se(7))
if @len(out(!transformed - 3, 1)) <> @len("A1 is a diagonal matrix") or out(!transformed - 3, 1) <> "A1 is a diagonal matrix" then
  call fail("the ARCH term reads " + out(!transformed - 3, 1))
endif

freeze(rep) s2.representations
if @len(rep.@line(3)) <> @len("ARCH(BACKCAST=0.5) @DIAGBEKK C(FULLRANK) ARCH(1,DIAG) GARCH(1)") or rep.@line(3) <> "ARCH(BACKCAST=0.5) @DIAGBEKK C(FULLRANK) ARCH(1,DIAG) GARCH(1)" then
  call fail("the command reads " + rep.@line(3))
endif
%cov = "COV1_2 = M(1,2) + A1(1,1)*A1(2,2)*RESID1(-1)*RESID2(-1) + B1(1,1)*B1(2,2)*COV1_2(-1)"
!found = 0
for !l = 1 to rep.@linecount
  if rep.@line(!l) = %cov then
    !found = 1
  endif
next
if !found = 0 then
  call fail("the representations lack " + %cov)
endif

' Saved and reopened, the System shows the same output and data members.
matrix before_a = s2.@archcoef
wfsave archsaved
wfclose
wfopen archsaved
freeze(again) s2.output
for !r = 1 to 80
  if out(!r, 1) <> again(!r, 1) or out(!r, 2) <> again(!r, 2) then
    if !r <> 4 then
      call fail("output row " + @str(!r) + " differs after reopening: " + again(!r, 1) + " " + again(!r, 2))
    endif
  endif
next
matrix after_a = s2.@archcoef
call within("A1(2,2) after reopening", after_a(2, 2), before_a(2, 2), 1e-12)
