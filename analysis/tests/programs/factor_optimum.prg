' "Convergence achieved" stands for the optimum's estimates in every
' iterative factor method: ML, ULS and iterated principal factors on the
' Harman74 correlation matrix and ML on the attitude data end at the minimum
' that make_factor_optimum_reference.py finds independently (scipy's
' minimiser and the fixed point of the principal-factor map). A loose
' tolerance, whose stopping rule alone stops well short of it, still ends
' there: the closing check takes the remaining Newton steps.
include ../../../lang/tests/programs/_fn_checks
wfopen data/attitude.csv
include _factor_optimum_reference

' The closing line of the estimation's header.
subroutine local closingline(factor f, string %line)
  freeze(fo_t) f
  %line = ""
  for !r = 1 to 12
    if @instr(fo_t(!r, 1), "onvergence") > 0 or @instr(fo_t(!r, 1), "Failure") > 0 then
      %line = fo_t(!r, 1)
    endif
  next
  delete fo_t
endsub

subroutine local atoptimum(factor f, vector unique, matrix loadings, scalar tol, string %what)
  vector fo_u = f.@unique
  matrix fo_l = f.@loadings
  if @max(@abs(fo_u - unique)) > tol then
    call fail(%what + ": uniquenesses off the optimum by " + @str(@max(@abs(fo_u - unique)), "g6"))
  endif
  if @max(@abs(fo_l - loadings)) > tol then
    call fail(%what + ": loadings off the optimum by " + @str(@max(@abs(fo_l - loadings)), "g6"))
  endif
  %line = ""
  call closingline(f, %line)
  if @left(%line, 20) <> "Convergence achieved" then
    call fail(%what + " closes with [" + %line + "]")
  endif
endsub

for %conv 1e-4 1e-2
  factor fml.ml(n=4, conv={%conv}) hs 145
  call atoptimum(fml, ml_unique, ml_loadings, 1e-8, "ML, conv=" + %conv)
  factor fuls.uls(n=4, conv={%conv}) hs 145
  call atoptimum(fuls, uls_unique, uls_loadings, 1e-8, "ULS, conv=" + %conv)
  factor fipf.ipf(n=4, conv={%conv}) hs 145
  call atoptimum(fipf, ipf_unique, ipf_loadings, 1e-8, "IPF, conv=" + %conv)
next
' ML fits the observed variances exactly at its optimum.
if @max(@abs(fml.@unique + @getmaindiagonal(fml.@loadings * @transpose(fml.@loadings)) - 1)) > 1e-10 then
  call fail("ML's fitted variances are not 1")
endif

factor fatt.ml(n=2) rating complaints privileges learning raises critical advance
call atoptimum(fatt, att_ml_unique, att_ml_loadings, 1e-8, "ML on attitude")
call nearscalar("fatt.@loadings(7, 2)", -0.232111056858, 1e-9)

' An iteration limit that stops short says so.
factor fshort.ml(n=4, maxit=1) hs 145
%line = ""
call closingline(fshort, %line)
if %line <> "Convergence not achieved after 1 iteration" then
  call fail("ML stopped by its limit closes with [" + %line + "]")
endif
factor fshort.ipf(n=4, maxit=3) hs 145
call closingline(fshort, %line)
if %line <> "Convergence not achieved after 3 iterations" then
  call fail("IPF stopped by its limit closes with [" + %line + "]")
endif

' ML and GLS need a positive definite matrix: an indefinite one is refused,
' not "converged" with missing loadings.
sym(4) indefinite
indefinite.fill 1, .9, .9, .5, 1, -.9, .5, 1, .5, 1
call fails("factor fbad.ml(n=1) indefinite 100", "must be positive definite for ML estimation")
call fails("factor fbad.gls(n=1) indefinite 100", "must be positive definite for GLS estimation")

' The fit statistics of a user matrix use N - 1 unless another adjustment
' is given after the observations.
if fml.@ncondition <> 1 then
  call fail("a user matrix's adjustment is " + @str(fml.@ncondition) + ", not 1")
endif
call nearscalar("fml.@chisq", 144 * fml.@objective, 1e-12)
factor fnone.ml(n=4) hs 145 0
call nearscalar("fnone.@chisq", 145 * fnone.@objective, 1e-12)
