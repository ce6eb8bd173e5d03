' Pool specifications with AR terms against make_pool_ar.py's Gauss-Newton
' fits of the dense AR-filtered model: a common AR(1), one AR(1) per member
' (from a zero start: the surface has another stationary point near the
' least-squares start), two AR terms per member stored member by member,
' and cross-section fixed effects; the residuals are the innovations; the
' START and SHOWOPTS options.
include _pool_grunfeld
include _pool_checks
include _pool_ar_reference

' The coefficients and their standard errors; @ncoef counts the fixed
' effects beyond the first (extra).
subroutine arcase(string %pool, string %case, scalar extra)
  !ac_k = ref_par_{%case}_k
  call within(%case + " count", {%pool}.@ncoef, !ac_k + extra, 0)
  for !ac_i = 1 to !ac_k
    call nearscalar(%pool + ".@coefs(" + @str(!ac_i) + ")", ref_par_{%case}_b{!ac_i}, 1e-6)
    call nearscalar(%pool + ".@stderrs(" + @str(!ac_i) + ")", ref_par_{%case}_se{!ac_i}, 1e-5)
  next
  call nearscalar(%pool + ".@ssr", ref_par_{%case}_ssr, 1e-8)
  call nearscalar(%pool + ".@regobs", ref_par_{%case}_n, 0)
endsub

p1.ls(c=1e-10) inv? c value? capital? ar(1)
call arcase("p1", "c1", 0)
freeze(tc1) p1.output
call outputhas("tc1", "AR(1)")

p1.ls(start=0, c=1e-10) inv? c value? capital? @cxreg ar(1)
call arcase("p1", "m1", 0)
freeze(tm1) p1.output
call outputhas("tm1", "_GM--AR(1)")
call outputhas("tm1", "_DM--AR(1)")

' Two terms per member: rho(GM, 1), rho(GM, 2), rho(US, 1), ...
p1.ls(start=0, c=1e-10) inv? c value? capital? @cxreg ar(1) ar(2)
call arcase("p1", "m12", 0)
freeze(tm12) p1.output
call rowof("tm12", "_GM--AR(2)")
!gm2 = !pk_row
call rowof("tm12", "_US--AR(1)")
call within("member order", !pk_row, !gm2 + 1, 0)

' Fixed effects about the constant, and the residuals the innovations.
p1.ls(cx=f, c=1e-10) inv? c value? capital? ar(1)
call arcase("p1", "f1", 9)
call nearscalar("c(5)", ref_par_f1_fx1, 1e-6)
call nearscalar("c(14)", ref_par_f1_fx10, 1e-6)
p1.makeresids r?
call nearscalar("@obs(r_gm)", 19, 0)
scalar ssr = 0
for %id _GM _US _GE _CH _AR _IB _UO _WH _GY _DM
  ssr = ssr + @sumsq(r{%id})
next
call within("residual sum of squares", ssr, ref_par_f1_ssr, 1e-6 * ref_par_f1_ssr)

' START=0.5 starts from half the least-squares estimate without the AR
' terms, which SHOWOPTS lists; the estimate is the same.
p1.ls(showopts, start=0.5, c=1e-10) inv? c value? capital? ar(1)
call arcase("p1", "c1", 0)
freeze(ts) p1.output
%line = ts(8, 1)
if @instr(%line, "Initial Values: C(1)=") <> 1 or @instr(%line, "C(4)=0") = 0 then
  call fail("SHOWOPTS line is [" + %line + "]")
endif
' START=U starts from the coefficients as they stand: at the estimate the
' first step converges.
p1.ls(start=u, c=1e-10) inv? c value? capital? ar(1)
call arcase("p1", "c1", 0)
