' Explicit panel equations by Gauss-Newton steps: a reparametrised within
' regression with fixed effects of one and both dimensions against the
' linear fit's closed form, cross-section weights against the linear
' weighted fit, and a pooled power model against a dense Gauss-Newton.
include _panel_grunfeld
include _panel_nls_reference
include _panel_estimates_checks

subroutine nlsmatch(string %eq, string %case, scalar first, scalar k)
  for !nl_i = first to k
    %nl_b = "ref_nls_" + %case + "_b" + @str(!nl_i)
    call nearscalar(%eq + ".@coefs(" + @str(!nl_i) + ")", {%nl_b}, 1e-7)
    %nl_s = "ref_nls_" + %case + "_se" + @str(!nl_i)
    if @isobject(%nl_s) then
      call nearscalar(%eq + ".@stderrs(" + @str(!nl_i) + ")", {%nl_s}, 1e-6)
    endif
  next
  %nl_r = "ref_nls_" + %case + "_ssr"
  call nearscalar(%eq + ".@ssr", {%nl_r}, 1e-9)
endsub

c = 0
c(2) = 0.05
c(3) = 1
equation f1.ls(cx=f, c=1e-10) inv = c(1) + c(2)*(value + c(3)*capital)
call nlsmatch("f1", "f", 1, 3)
freeze(out1) f1.output
call outputhas("out1", "Cross-section fixed (dummy variables)")
call outputhas("out1", "Dependent Variable: INV")

c(2) = 0.05
c(3) = 1
equation f2.ls(cx=f, per=f, c=1e-10) inv = c(1) + c(2)*(value + c(3)*capital)
call nlsmatch("f2", "ff", 1, 3)

' Cross-section weights: the same weights and fit as the linear equation.
equation w0.ls(cx=f, wgt=cxdiag) inv c value capital
c(2) = 0.05
c(3) = 1
equation w1.ls(cx=f, wgt=cxdiag, c=1e-10) inv = c(1) + c(2)*(value + c(3)*capital)
call nearscalar("w1.@coefs(1)", w0.@coefs(1), 1e-7)
call nearscalar("w1.@coefs(2)", w0.@coefs(2), 1e-7)
call nearscalar("w1.@coefs(2) * w1.@coefs(3)", w0.@coefs(3), 1e-7)
call nearscalar("w1.@stderrs(2)", w0.@stderrs(2), 1e-6)

c = 0
c(1) = -20
c(2) = 0.03
c(3) = 1.1
c(4) = 0.2
equation p1.ls(c=1e-10) inv = c(1) + c(2)*value^c(3) + c(4)*capital
call nlsmatch("p1", "p", 1, 4)

' A coefficient that no observation can identify stops the steps.
call fails("p1.ls(cx=f) inv = c(1) + c(2)*value + c(3)*capital + c(4)", "singular")
call nearscalar("p1.@coefs(3)", ref_nls_p_b3, 1e-7)
