' The likelihood object's maximisers from the starts a user types, on
' mtcars' mpg regressed on wt and hp: the normal regression (variance
' c(4)) and the Box-Cox regression (lambda c(5)); then a Tobit and a
' GARCH(1,1). Each case of the table
' is an object, a start, the ML options and the maximum it must reach: the
' log likelihood to 1e-8 and the coefficients to 6 digits against the
' closed form and the profile likelihood of the reference script
' (data/make_logl_mtcars_reference.R, base R; the Tobit's and the GARCH's
' from base R's optim and Newton steps), with "Convergence achieved"
' in the output; or, where the method cannot get there in its iterations,
' the message that says so. A step that would lower the likelihood is
' never taken, a tiny first step from a far start is no convergence, and
' Newton-Raphson moves from starts where minus the Hessian is not positive
' definite.
include ../../../lang/tests/programs/_fn_checks
include _ml_convergence_cases
include _logl_mtcars_reference

logl norm
norm.append @logl lf
norm.append ee = mpg - c(1) - c(2)*wt - c(3)*hp
norm.append lf = -0.5*log(2*3.141592653589793) - 0.5*log(c(4)) - 0.5*ee^2/c(4)

logl boxcox
boxcox.append @logl lf
boxcox.append ee = (mpg^c(5) - 1)/c(5) - c(1) - c(2)*wt - c(3)*hp
boxcox.append lf = -0.5*log(2*3.141592653589793) - 0.5*log(c(4)) - 0.5*ee^2/c(4) + (c(5) - 1)*log(mpg)

%norm_max = "ref_ols_b1 ref_ols_b2 ref_ols_b3 ref_ols_v"
%bc_max = "ref_bc_b1 ref_bc_b2 ref_bc_b3 ref_bc_v ref_bc_lambda"
%ols = @str(ref_ols_b1, "g17") + " " + @str(ref_ols_b2, "g17") + " " + @str(ref_ols_b3, "g17")
%ols_v = %ols + " " + @str(ref_ols_v, "g17")

'   subroutine reaches(object, start, options, log likelihood, the names of
'   the references of C(1), C(2), ..., relative tolerance of the coefficients)
' The normal regression. From the OLS coefficients with a variance 6,000
' times too small the outer product's step for the variance is about
' c(4)^2 / SSR/n: the steps that gain more than the model promised go
' further along their line, and Marquardt and BHHH get there at the default
' tolerance as Newton-Raphson does.
call reaches("norm", %ols + " 0.001", "r", ref_norm_ll, %norm_max, 1e-6)
call reaches("norm", %ols + " 0.001", "r, c=1e-8", ref_norm_ll, %norm_max, 1e-6)
call reaches("norm", %ols + " 0.001", "", ref_norm_ll, %norm_max, 1e-6)
call reaches("norm", %ols + " 0.001", "b", ref_norm_ll, %norm_max, 1e-6)
' Minus the Hessian is indefinite at a variance of 30.
call reaches("norm", %ols + " 30", "r", ref_norm_ll, %norm_max, 1e-6)
call reaches("norm", "30 0 0 10", "r, c=1e-8", ref_norm_ll, %norm_max, 1e-6)
' Marquardt and BHHH at the tolerances users set.
call reaches("norm", "30 0 0 10", "c=1e-6, m=5000", ref_norm_ll, %norm_max, 1e-6)
call reaches("norm", "30 0 0 10", "c=1e-7, m=5000", ref_norm_ll, %norm_max, 1e-6)
call reaches("norm", "30 0 0 10", "c=1e-8, m=5000", ref_norm_ll, %norm_max, 1e-6)
call reaches("norm", "30 0 0 10", "b, c=1e-8, m=5000", ref_norm_ll, %norm_max, 1e-6)
call reaches("norm", %ols_v, "", ref_norm_ll, %norm_max, 1e-6)

' Box-Cox from the OLS start with lambda 3 (log likelihood -1.47e9 there),
' 1 and -1.
call reaches("boxcox", %ols_v + " 3", "r", ref_bc_ll, %bc_max, 1e-6)
call reaches("boxcox", %ols_v + " 1", "r", ref_bc_ll, %bc_max, 1e-6)
call reaches("boxcox", %ols_v + " -1", "r", ref_bc_ll, %bc_max, 1e-6)
' Marquardt's outer product stops where no step of it raises the likelihood
' within its rounding: lambda and the variance are correlated so closely
' that 4e-6 in them moves the likelihood by 3e-13.
call reaches("boxcox", %ols_v + " 1", "c=1e-8, m=5000", ref_bc_ll, %bc_max, 5e-6)
call reaches("boxcox", %ols_v + " 1", "b, c=1e-8, m=5000", ref_bc_ll, %bc_max, 1e-6)
' From lambda 3 the outer product's steps crawl, and say so.
call stops("boxcox", %ols_v + " 3", "", "Convergence not achieved after 500 iterations")
call stops("boxcox", %ols_v + " 3", "b", "Convergence not achieved after 500 iterations")

' A Tobit censored at zero (data/make_logl_tobit_reference.R, base R's BFGS
' and Newton steps on 80 simulated observations, 27 of them censored) from
' sigma = 100, where minus the Hessian is indefinite.
include _logl_tobit_reference
logl tob
tob.append @logl lf
tob.append m = c(1) + c(2)*tx
tob.append lf = (ty > 0)*(log(@dnorm((ty - m)/c(3))) - log(c(3))) + (ty = 0)*log(@cnorm(-m/c(3)))
%tobit_max = "ref_tobit_b1 ref_tobit_b2 ref_tobit_s"
call reaches("tob", "0 0 100", "r", ref_tobit_ll, %tobit_max, 1e-6)
call reaches("tob", "0 0 100", "r, c=1e-8", ref_tobit_ll, %tobit_max, 1e-6)
call reaches("tob", "0 0 100", "c=1e-8, m=2000", ref_tobit_ll, %tobit_max, 1e-6)
call reaches("tob", "0 0 100", "b, c=1e-8, m=2000", ref_tobit_ll, %tobit_max, 1e-6)

' A GARCH(1,1) on 500 DAX returns (data/make_logl_garch_reference.R, base
' R's BFGS and Newton steps), from mean 0, constant 0.01, ARCH 0.1 and GARCH
' 0.8, where minus the Hessian is not positive definite: Newton-Raphson
' moves from there, Marquardt's outer product gets there too.
include _logl_garch_reference
series e = 0
series h = ref_garch_h1
smpl 2 500
logl gll
gll.append @logl lf
gll.append e = r - c(1)
gll.append h = c(2) + c(3)*e(-1)^2 + c(4)*h(-1)
gll.append lf = -0.5*log(2*3.141592653589793) - 0.5*log(h) - 0.5*e^2/h
%garch_max = "ref_garch_m ref_garch_w ref_garch_a ref_garch_b"
call reaches("gll", "0 0.01 0.1 0.8", "r", ref_garch_ll, %garch_max, 1e-6)
call reaches("gll", "0 0.01 0.1 0.8", "r, c=1e-8", ref_garch_ll, %garch_max, 1e-6)
call reaches("gll", "0 0.01 0.1 0.8", "c=1e-8, m=2000", ref_garch_ll, %garch_max, 1e-6)
