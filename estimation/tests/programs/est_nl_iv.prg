' warns: Convergence not achieved after 1 iteration
' (the notice on standard error: the iteration limit M=1 is the point of one estimation)
' Two-stage least squares and GMM of an equation nonlinear in its
' coefficients iterate from the coefficients' present values to the
' estimates of make_nonlinear_iv_reference.py; an expression linear in its
' coefficients gives the estimates of its list form; the closing line of
' the iterations is in the output, also when the limit stops them.
include ../../../lang/tests/programs/_fn_checks
include _iv_reference
include _nliv_reference
include _table_lines

series y2 = y^2
subroutine checknl(string %case, string %method, string %opts)
  c(1) = 10
  c(2) = -1
  c(3) = 0.7
  c(4) = 1
  equation eqn.{%method}({%opts}) q = c(1) + c(2)*p + c(3)*y^c(4) @ y w1 w2 y2
  for !i = 1 to 4
    call within(%case + " coef " + @str(!i), eqn.@coefs(!i), ref_nl{%case}_coef{!i}, 1e-6)
    call within(%case + " stderr " + @str(!i), eqn.@stderrs(!i), ref_nl{%case}_se{!i}, 1e-6)
  next
  call within(%case + " J", eqn.@jstat, ref_nl{%case}_j, 1e-6)
endsub

call checknl("tsls", "tsls", "c=1e-12")
call within("tsls ssr", eqn.@ssr, ref_nltsls_ssr, 1e-8)
freeze(tn) eqn.output
scalar row = 0
call findline(tn, "Convergence achieved after ", row)
if row = 0 then
  call fail("no convergence line")
endif
call checknl("tslswhite", "tsls", "c=1e-12, cov=white")
call checknl("gmm", "gmm", "c=1e-12")
call checknl("gmm", "gmm", "c=1e-12, instwgt=white, gmmiter=twostep")

' Linear in its coefficients: the list form's estimates.
c = 0
equation eql.tsls q = c(1) + c(2)*p + c(3)*y @ y w1 w2
for !i = 1 to 3
  call within("linear tsls coef " + @str(!i), eql.@coefs(!i), ref_tsls_coef{!i}, 1e-8)
  call within("linear tsls stderr " + @str(!i), eql.@stderrs(!i), ref_tsls_se{!i}, 1e-8)
next
call within("linear tsls J", eql.@jstat, ref_tsls_j, 1e-8)
c = 0
equation eqlg.gmm q = c(1) + c(2)*p + c(3)*y @ y w1 w2
for !i = 1 to 3
  call within("linear gmm coef " + @str(!i), eqlg.@coefs(!i), ref_gmm2_coef{!i}, 1e-7)
  call within("linear gmm stderr " + @str(!i), eqlg.@stderrs(!i), ref_gmm2_se{!i}, 1e-7)
next
if @len(eqlg.@command) <> @len("GMM Q = C(1) + C(2)*P + C(3)*Y @ Y W1 W2") or eqlg.@command <> "GMM Q = C(1) + C(2)*P + C(3)*Y @ Y W1 W2" then
  call fail("eqlg.@command gives " + eqlg.@command)
endif

' The iteration limit keeps the estimates it reached and says so.
c(1) = 10
c(2) = -1
c(3) = 0.7
c(4) = 1
equation eqm.tsls(m=1) q = c(1) + c(2)*p + c(3)*y^c(4) @ y w1 w2 y2
freeze(tm) eqm.output
call findline(tm, "Convergence not achieved after 1 iteration", row)
if row = 0 then
  call fail("no limit line")
endif
if @isna(eqm.@coefs(4)) or eqm.@coefs(4) = 1 then
  call fail("the estimates of the one iteration should be kept")
endif

' Weights and frequency weights enter an expression as they enter a list.
subroutine checkweighted(string %case, string %opts)
  c = 0
  equation eqw.tsls({%opts}) q = c(1) + c(2)*p + c(3)*y @ y w1 w2
  for !i = 1 to 3
    call within(%case + " coef " + @str(!i), eqw.@coefs(!i), ref_{%case}_coef{!i}, 1e-8)
    call within(%case + " stderr " + @str(!i), eqw.@stderrs(!i), ref_{%case}_se{!i}, 1e-8)
  next
endsub
call checkweighted("tslswv", "w=v, wtype=ivar, wscale=none")
call checkweighted("tslswvwhite", "w=v, wtype=ivar, wscale=none, cov=white")
call checkweighted("tslsfw", "fwgt=f")

' The GMM weighting and covariance choices of an expression linear in its
' coefficients give those of the list; iterated weights stop where no
' coefficient moves by more than 1e-4 of its size, so they agree to that.
subroutine checkgmm(string %case, string %opts, scalar tol)
  c = 0
  equation eqo.gmm({%opts}) q = c(1) + c(2)*p + c(3)*y @ y w1 w2
  for !i = 1 to 3
    call within(%case + " coef " + @str(!i), eqo.@coefs(!i), ref_{%case}_coef{!i}, tol)
    call within(%case + " stderr " + @str(!i), eqo.@stderrs(!i), ref_{%case}_se{!i}, tol)
  next
endsub
matrix(4, 4) ident = @identity(4)
call checkgmm("gmm2upd", "cov=updated", 1e-6)
call checkgmm("gmmwind", "cov=wind", 1e-6)
call checkgmm("gmmiter", "gmmiter=iterate", 1e-4)
call checkgmm("gmm1", "gmmiter=onestep", 1e-6)
call checkgmm("gmmhac", "instwgt=hac, covbw=3", 1e-6)
call checkgmm("gmmuser", "instwgt=user, instwgtmat=ident", 1e-6)
