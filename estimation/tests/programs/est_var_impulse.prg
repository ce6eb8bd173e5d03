' IMPULSE: the responses of the VAR(2) to one-unit, Cholesky (in two
' orders), generalised and accumulated impulses, with their analytic
' standard errors, against statsmodels' irf() and a numerical Jacobian
' (make_var_impulse_statsmodels.py); Monte Carlo errors near the analytic
' ones; the table; the errors.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _var_macrodata
include _var_impulse_reference

' Every cell of a saved 10 x 9 matrix against its reference.
subroutine nearall(string %what, matrix got, matrix want, scalar tol)
  if @rows(got) <> 10 or @columns(got) <> 9 then
    call fail(%what + " is " + @str(@rows(got)) + " x " + @str(@columns(got)))
  endif
  for !c = 1 to 9
    for !h = 1 to 10
      call within(%what + "(" + @str(!h) + ", " + @str(!c) + ")", got(!h, !c), want(!h, !c), tol)
    next
  next
endsub

var v1.ls 1 2 dlgdp dlcons dlinv
freeze(tu) v1.impulse(10, imp=unit, se=a, save=ru, sesave=ruse)
call nearall("one-unit responses", ru, ref_irf, 1e-8)
call nearall("their errors", ruse, ref_irf_se, 1e-6)
freeze(to) v1.impulse(10, se=a, save=ro, sesave=rose)
call nearall("Cholesky responses", ro, ref_oirf, 1e-8)
call nearall("their errors", rose, ref_oirf_se, 1e-6)
if @len(ro.@description) <> @len("Created by v1.impulse") or ro.@description <> "Created by v1.impulse" then
  call fail("the responses are described [" + ro.@description + "]")
endif
v1.impulse(10, a, imp=unit, save=rcu)
call nearall("accumulated one-unit responses", rcu, ref_cirf, 1e-8)
v1.impulse(10, a, imp=chol, se=a, save=rco, sesave=rcose)
call nearall("accumulated Cholesky responses", rco, ref_ocirf, 1e-8)
call nearall("their errors", rcose, ref_ocirf_se, 1e-6)
v1.impulse(10, order=dlinv dlgdp dlcons, save=rord)
call nearall("responses in another order", rord, ref_oirf_ord, 1e-8)
v1.impulse(10, imp=gen, se=a, order=3 1 2, save=rg, sesave=rgse)
call nearall("generalised responses", rg, ref_girf, 1e-8)
call nearall("their errors", rgse, ref_girf_se, 1e-5)

' Impulses one standard deviation wide without factorisation scale the
' one-unit responses by sqrt(s_jj).
matrix sig = v1.@residcov
v1.impulse(10, imp=sd, save=rsd)
for !r = 1 to 3
  for !s = 1 to 3
    call within("one-s.d. response", rsd(4, 3 * (!r - 1) + !s), ru(4, 3 * (!r - 1) + !s) * @sqrt(sig(!s, !s)), 1e-10)
  next
next
' A user factor equal to the Cholesky factor gives the Cholesky responses;
' with the dof adjustment off, the factor of Sigma (T - k) / T.
sym ssig = sig
matrix chol = @cholesky(ssig)
v1.impulse(10, imp=user, factor=chol, save=ruser)
call nearall("user factor responses", ruser, ref_oirf, 1e-8)
v1.impulse(10, imp=cholnodf, save=rnodf)
!c = @sqrt((v1.@regobs - 7) / v1.@regobs)
call within("no-dof impact", rnodf(1, 1), ref_oirf(1, 1) * !c, 1e-10)

' The table: one block per response, errors in parentheses below the values.
freeze(tt) v1.impulse(3, se=a) dlinv @ dlgdp dlcons
call celltext(tt, 1, 1, "Response of DLINV:")
call celltext(tt, 2, 1, "Period")
call celltext(tt, 2, 2, "DLGDP")
call celltext(tt, 2, 3, "DLCONS")
call cellnear(tt, 6, 2, ref_oirf(2, 7), 1e-6)
call celltext(tt, 7, 3, "(" + @str(ref_oirf_se(2, 8), "f.6") + ")")
call celltext(tt, 11, 1, "Cholesky Ordering: DLGDP DLCONS DLINV (d.f. adjusted)")
call celltext(tt, 12, 1, "Standard Errors: Analytic")

' Monte Carlo errors from 5000 draws lie within 5% of the analytic ones
' over the first periods; later the responses' curvature in the
' coefficients, which the delta method leaves out, widens the draws.
rndseed 12345
v1.impulse(3, se=mc, rep=5000, sesave=rmc)
for !c = 1 to 9
  for !h = 1 to 3
    if rose(!h, !c) > 1e-9 then
      call within("Monte Carlo error (" + @str(!h) + ", " + @str(!c) + ")", rmc(!h, !c), rose(!h, !c), 0.05)
    endif
  next
next

' The long-run responses to the last factor and their errors.
v1.impulse(10)
matrix lr = v1.@lrrsp
matrix lrse = v1.@lrrspse
matrix fac = v1.@impfact
for !i = 1 to 3
  for !j = 1 to 3
    call within("long-run response", lr(!i, !j), ref_lr(!i, !j), 1e-8)
    call within("its error", lrse(!i, !j), ref_lr_se(!i, !j), 1e-4)
    call within("impulse factor", fac(!i, !j), chol(!i, !j), 1e-12)
  next
next

' With lags 1 and 4 the second-period one-unit response is the first lag's
' coefficient, and its analytic error that coefficient's standard error.
var v4.ls 1 1 4 4 dlgdp dlcons dlinv
v4.impulse(6, imp=unit, se=a, save=r4, sesave=r4se)
matrix c4 = v4.@coefmat
matrix s4 = v4.@coefse
for !i = 1 to 3
  for !j = 1 to 3
    call within("lag-gap response", r4(2, 3 * (!i - 1) + !j), c4(2 * (!j - 1) + 1, !i), 1e-12)
    call within("its error", r4se(2, 3 * (!i - 1) + !j), s4(2 * (!j - 1) + 1, !i), 1e-8)
  next
next
rndseed 3
v4.impulse(6, se=mc, rep=50, sesave=r4mc)
if @isna(r4mc(6, 9)) or r4mc(6, 9) <= 0 then
  call fail("no Monte Carlo error with a lag gap")
endif

' A VEC's responses are those of the levels, named by its variables,
' without standard errors; its long-run multiplier is singular.
var ve.ec(c, 1) 1 1 gdp cons
freeze(tv) ve.impulse(4, se=a) cons
call celltext(tv, 1, 1, "Response of CONS:")
call celltext(tv, 2, 2, "GDP")
call celltext(tv, 10, 1, "Standard errors are not available for VEC models.")
call fails("matrix lrv = ve.@lrrsp", "singular")

call fails("v1.impulse(4) dlgdp @ dlfoo", "DLFOO is not an endogenous variable")
call fails("v1.impulse(4) dlgdp dlnone", "DLNONE is not an endogenous variable")
call fails("v1.impulse(4, order=dlgdp dlcons)", "every endogenous variable once")
call fails("v1.impulse(4, imp=struct)", "SVAR factorization matrix not valid")
call fails("v1.impulse(4, imp=user, factor=nosuch)", "NOSUCH")
call fails("v1.impulse(4, save=ro)", "already exists")
call fails("v1.impulse(4, se=xx)", "Invalid standard error option")
' The graph forms: multiple graphs with their bands, combined graphs, and
' the decomposition's graphs; a graph view saves its matrices too.
freeze(gm) v1.impulse(4, m, se=a, save=rgm) dlgdp dlcons @ dlinv
freeze(gc) v1.impulse(4, c, a)
freeze(gd) v1.decomp(4, m) dlgdp
for %g gm gc gd
  if @len({%g}.@type) <> @len("GRAPH") or {%g}.@type <> "GRAPH" then
    call fail(%g + " is a " + {%g}.@type)
  endif
next
if @rows(rgm) <> 4 or @columns(rgm) <> 2 then
  call fail("the graph's saved responses are " + @str(@rows(rgm)) + " x " + @str(@columns(rgm)))
endif
call within("the graph's saved response", rgm(1, 1), ro(1, 3), 1e-12)
var vu
call fails("vu.impulse(4)", "not valid")
