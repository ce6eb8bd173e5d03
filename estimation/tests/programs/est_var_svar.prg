' SVAR and SVAROUT: short-run pattern matrices and text equations against
' the closed form (the recursive model's A^-1 B is the Cholesky factor, its
' errors those of regressions of the residuals), an over-identified model
' against statsmodels' SVAR and its closed form, long-run lines and a
' long-run pattern against B = M chol(M^-1 Sigma M^-T)
' (make_var_svar_statsmodels.py); the members; the errors of the set-up.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _var_macrodata
include _var_svar_reference

subroutine nearmat(string %what, matrix got, matrix want, scalar tol)
  for !c = 1 to @columns(want)
    for !r = 1 to @rows(want)
      call within(%what + "(" + @str(!r) + ", " + @str(!c) + ")", got(!r, !c), want(!r, !c), tol)
    next
  next
endsub

var v1.ls 1 2 dlgdp dlcons dlinv
sym sig = v1.@residcov
matrix chol = @cholesky(sig)
!t = v1.@regobs

' The recursive model from pattern matrices: A^-1 B is the Cholesky factor.
matrix(3, 3) pa
pa.fill 1, na, na, 0, 1, na, 0, 0, 1
matrix(3, 3) pb
pb.fill na, 0, 0, 0, na, 0, 0, 0, na
freeze(t1) v1.svar(rtype=patsr, namea=pa, nameb=pb, f0=0.5)
matrix a1 = v1.@svaramat
matrix b1 = v1.@svarbmat
matrix f1 = @inverse(a1) * b1
call nearmat("A^-1 B", f1, chol, 1e-7)
if v1.@svarcvgtype <> 0 then
  call fail("the recursive model did not converge")
endif
' Errors: a standard deviation's is itself over sqrt(2T); A(2,1) is minus
' the regression coefficient of e2 on e1, with variance s(2|1) / (T s11).
matrix rc = v1.@svarrcov
call within("s.e. of B(1,1)", @sqrt(rc(4, 4)), b1(1, 1) / @sqrt(2 * !t), 1e-6)
call within("s.e. of A(2,1)", @sqrt(rc(1, 1)), @sqrt((sig(2, 2) - sig(2, 1) ^ 2 / sig(1, 1)) / (!t * sig(1, 1))), 1e-6)
call celltext(t1, 1, 1, "Structural VAR Estimates")
call celltext(t1, 6, 1, "Structural VAR is just-identified")
call celltext(t1, 7, 1, "Restriction Type: short-run pattern matrix")
call celltext(t1, 11, 1, "C(1)")
call cellnear(t1, 11, 2, a1(2, 1), 1e-6)
call within("just-identified: no LR statistic", @isna(v1.@svaroverid), 1, 0)

' Structural impulses of the recursive model are the Cholesky ones, and so
' are their delta-method errors through (vec A, vec B); the decomposition,
' the long-run responses and the normality test take the structural factor.
v1.impulse(10, imp=chol, se=a, save=ic, sesave=icse)
v1.impulse(10, imp=struct, se=a, save=is, sesave=isse)
call nearmat("structural responses", is, ic, 1e-6)
call nearmat("their errors", isse, icse, 1e-4)
matrix lrs = v1.@lrrsp
matrix lrsse = v1.@lrrspse
v1.impulse(10, imp=chol)
call nearmat("structural long-run responses", lrs, v1.@lrrsp, 1e-6)
call nearmat("their errors", lrsse, v1.@lrrspse, 1e-4)
v1.decomp(10, imp=struct, save=ds)
v1.decomp(10, save=dc)
call nearmat("structural decomposition", ds, dc, 1e-6)
freeze(tj) v1.jbera(factor=svar)
call celltext(tj, 2, 1, "Orthogonalization: Estimated from Structural VAR")
rndseed 5
v1.impulse(4, imp=struct, se=mc, rep=100, sesave=ismc)
if ismc(2, 1) <= 0 then
  call fail("no Monte Carlo error for structural impulses")
endif

' The same model as text, with the coefficients named in the lines.
v1.append(svar) @e1 = c(1)*@u1
v1.append(svar) @e2 = c(2)*@e1 + c(3)*@u2
v1.append(svar) @e3 = c(4)*@e1 + c(5)*@e2 + c(6)*@u3
v1.svar(rtype=text, f0=0.5)
matrix a2 = v1.@svaramat
matrix b2 = v1.@svarbmat
call nearmat("text A", a2, a1, 1e-7)
call nearmat("text B", b2, b1, 1e-7)
call within("C(2) holds its estimate", c(2), -a1(2, 1), 1e-7)
' A trace (a text window where there are windows) leaves the estimates as they were.
v1.svar(rtype=text, f0=0.5, trace=2)
call nearmat("traced A", v1.@svaramat, a1, 1e-7)

' Over-identified: A(3,2) = 0.
pa(3, 2) = 0
freeze(t3) v1.svar(rtype=patsr, namea=pa, nameb=pb, f0=0.5)
call nearmat("over-identified A", v1.@svaramat, ref_svar_a, 1e-6)
call nearmat("over-identified B", v1.@svarbmat, ref_svar_b, 1e-6)
call within("over-identification LR", v1.@svaroverid, ref_svar_lr, 1e-6)
call celltext(t3, 6, 1, "Structural VAR is over-identified")
!h = 0
for !r = 1 to 40
  if @trim(t3(!r, 1)) = "Log likelihood" then
    !h = !r
  endif
next
call cellnear(t3, !h, 2, ref_svar_logl, 1e-2)
call celltext(t3, !h + 2, 1, "Chi-square(1)")
call cellnear(t3, !h + 2, 4, @chisq(ref_svar_lr, 1), 1e-4)
freeze(t4) v1.svarout
call celltext(t4, !h + 2, 1, "Chi-square(1)")

' Long-run: the responses lower triangular, by lines and by a pattern.
v1.cleartext(svar)
v1.append(svar) @lr1(@u2) = 0
v1.append(svar) @lr1(@u3) = 0
v1.append(svar) @lr2(@u3) = 0
v1.svar(rtype=text, f0=0.01)
call nearmat("long-run B", v1.@svarbmat, ref_lr_b, 1e-6)
matrix lra = v1.@svaramat
call within("long-run A is the identity", lra(2, 1) + lra(1, 1), 1, 1e-15)
matrix(3, 3) plr
plr.fill na, na, na, 0, na, na, 0, 0, na
freeze(tpos) v1.svar(rtype=patlr, namelr=plr, f0=0.01)
call nearmat("long-run pattern B", v1.@svarbmat, ref_lr_b, 1e-6)
' From a start on the other side of zero the maximum has B's columns
' negated; the normalisation turns them back, and the long-run parameters
' printed with them: each the same number as from the first start.
freeze(tneg) v1.svar(rtype=patlr, namelr=plr, f0=-0.01)
call nearmat("long-run pattern B from a negative start", v1.@svarbmat, ref_lr_b, 1e-6)
for !r = 1 to 30
  if @left(tpos(!r, 1), 2) = "C(" then
    call within(tpos(!r, 1) + " from a negative start", @val(tneg(!r, 2)), @val(tpos(!r, 2)), 1e-5)
  endif
next

' Errors of the set-up; the last good results stay. A new VAR starts
' without settings; later runs start from the last ones.
var v2.ls 1 2 dlgdp dlcons dlinv
call fails("v2.svar", "Restriction type for SVAR not specified")
call fails("v2.svar(rtype=patsr, nameb=pb)", "containing pattern for A matrix")
call fails("v2.svar(rtype=patlr)", "containing pattern for LR matrix")
call fails("v1.svar(rtype=patsr, namea=nosuch, nameb=pb)", "NOSUCH")
matrix(2, 2) small
call fails("v1.svar(rtype=patsr, namea=small, nameb=pb)", "SMALL")
call fails("v1.svar(rtype=patsr, namea=pa, nameb=pb, conv=0)", "Positive or non-negative")
call fails("v1.svar(rtype=patsr, namea=pa, nameb=pb, f0=0)", "matrix B is singular at starting values")
matrix(3, 3) fixedb
fixedb.fill 1, 0, 0, 0, 1, 0, 0, 0, 1
matrix(3, 3) fixeda = fixedb
call fails("v1.svar(rtype=patsr, namea=fixeda, nameb=fixedb)", "No parameter to estimate in SVAR")
v1.cleartext(svar)
call fails("v1.svar(rtype=text)", "No restriction was specified")
v1.append(svar) @e1 = c(1)*@u1 + 1
call fails("v1.svar(rtype=text)", "Constant term not allowed")
v1.cleartext(svar)
v1.append(svar) @e1 = c(1)*@u1*@u2
call fails("v1.svar(rtype=text)", "must be linear in the variables")
v1.cleartext(svar)
v1.append(svar) @e1 = xyz*@u1
call fails("v1.svar(rtype=text)", "XYZ must be a coefficient or matrix object")
v1.cleartext(svar)
v1.append(svar) @e1 = c(1)*@u1
v1.append(svar) @lr1(@u2) = 0
call fails("v1.svar(rtype=text)", "cannot mix both long-run and short-run")
v1.cleartext(svar)
v1.append(svar) @e1 = c(1)*@u1
call fails("v1.svar(rtype=text)", "number of SR restrictions must be equal")
v1.cleartext(svar)
v1.append(svar) @e1 = c(1)*@u1
v1.append(svar) @e2 = c(1)*@e1 + c(3)*@u2
v1.append(svar) @e3 = c(4)*@e1 + c(5)*@e2 + c(6)*@u3
call fails("v1.svar(rtype=text)", "must be independent in A and B")
v1.cleartext(svar)
v1.append(svar) @lr4(@u1) = 0
call fails("v1.svar(rtype=text)", "Response index out of range")
v1.cleartext(svar)
v1.append(svar) @lr1(@e1) = 0
call fails("v1.svar(rtype=text)", "Impulse must be specified by @u")
v1.cleartext(svar)
v1.append(svar) @lr1(@u2) = 0
v1.append(svar) @lr1(@u2) = 1
call fails("v1.svar(rtype=text)", "is specified more than once")
' The long-run pattern's results are still the VAR's.
call nearmat("results kept", v1.@svarbmat, ref_lr_b, 1e-6)

' The iteration limit: results kept with status 3. Starting values:
' F0=S keeps the coefficients, F0=U draws them from [0, 1).
pa(3, 2) = na
v1.svar(rtype=patsr, namea=pa, nameb=pb, f0=0.5, maxiter=1)
call within("status at the iteration limit", v1.@svarcvgtype, 3, 0)
c(1) = -0.5
c(2) = -5.5
c(3) = 3
c(4) = 0.0075
c(5) = 0.005
c(6) = 0.02
v1.svar(rtype=patsr, namea=pa, nameb=pb, f0=s, maxiter=0)
call within("F0=S starts from the coefficients", c(2), -5.5, 0)
rndseed 11
v1.svar(rtype=patsr, namea=pa, nameb=pb, f0=u, maxiter=0)
for !i = 1 to 6
  if c(!i) < 0 or c(!i) >= 1 then
    call fail("F0=U gave " + @str(c(!i)))
  endif
next
' A diagonal of free elements starting at 0 makes A singular; a model with
' every element of A and B free is not identified.
matrix(3, 3) pfree
pfree.fill na, na, na, na, na, na, na, na, na
call fails("v1.svar(rtype=patsr, namea=pfree, nameb=pb, f0=0)", "matrix A is singular at starting values")
rndseed 3
call fails("v1.svar(rtype=patsr, namea=pfree, nameb=pb, f0=u)", "Hessian of Structural VAR likelihood is singular")

var vu
call fails("vu.svar(rtype=text)", "First estimate the VAR")
call fails("vu.svarout", "not valid")
var ve.ec(c, 1) 1 1 dlgdp dlcons
call fails("ve.svar(rtype=text)", "SVAR Not yet implemented")
