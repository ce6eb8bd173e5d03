' Leverage plots: the partial regression series saved with a suffix against
' auxiliary regressions in make_leverage_reference.py, a variable that is
' not a regressor partialled on all of them, the slope of each partial plot
' the equation's coefficient, and the requests the view refuses.
include ../../../lang/tests/programs/_fn_checks
include _stepwise_reference
include _leverage_reference

equation eq1.ls y c x1 x2 x3
freeze(gp) eq1.lvageplot x1 x3 x5 @ _pp
for !i = 1 to 40
  call within("X1_PP " + @str(!i), x1_pp(!i), ref_h_x1(!i), 1e-9)
  call within("Y_P_X1_PP " + @str(!i), y_p_x1_pp(!i), ref_v_x1(!i), 1e-9)
  call within("X3_PP " + @str(!i), x3_pp(!i), ref_h_x3(!i), 1e-9)
  call within("Y_P_X3_PP " + @str(!i), y_p_x3_pp(!i), ref_v_x3(!i), 1e-9)
  call within("X5_PP " + @str(!i), x5_pp(!i), ref_h_x5(!i), 1e-9)
  call within("Y_P_X5_PP " + @str(!i), y_p_x5_pp(!i), ref_v_x5(!i), 1e-9)
next
' The slope through the origin of a partial plot is the coefficient.
series pxy = x3_pp * y_p_x3_pp
series pxx = x3_pp * x3_pp
call within("partial slope", @sum(pxy) / @sum(pxx), eq1.@coefs(4), 1e-10)
if @isobject("x2_pp") then
  seterr "X2 was not plotted, so no X2_PP is saved"
endif

' Raw plots save nothing; one variable gives a single scatter.
freeze(gr) eq1.lvageplot(raw, nofit) x2 @ _rw
if @isobject("x2_rw") then
  seterr "raw plots save no partialled series"
endif
freeze(g1) eq1.lvageplot x2

' An expression plots against its derivatives: for Y = C(1) + C(2) * X1
' the partialled derivative of C(2) is X1 less its mean, and the dependent
' side Y less its mean.
equation ex.ls y = c(1) + c(2) * x1
freeze(gx) ex.lvageplot c(2) @ _q
call nearobs("c_2__q - (x1 - @mean(x1))", "0 0 0 0 0", 1e-9)
call nearobs("resids_p_c_2__q - (y - @mean(y))", "0 0 0 0 0", 1e-9)

equation et.tsls y c x1 @ c x2
call fails("freeze(g2) et.lvageplot x1", "Not available with this estimation method")
smpl 1 1
series gap = na
smpl @all
call fails("freeze(g3) eq1.lvageplot gap", "Test specifications have different samples due to NAs")
call fails("freeze(g4) eq1.lvageplot @ _s", "Illegal specification")
