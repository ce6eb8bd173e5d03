' Influence statistics saved as series against refits without each
' observation in make_influence_reference.py (plain and weighted least
' squares), DFBETAS named by the regressors and a suffix, and the hat
' values summing to the number of coefficients.
include ../../../lang/tests/programs/_fn_checks
include _ls_small
include _influence_reference

equation eq1.ls y c x1 x2
eq1.infstats(t) rstudent dffits drresid covratio hatmatrix @ r1 f1 d1 c1 h1
freeze(tb) eq1.infbetas(t) _b
' Inverse-variance weights 1 / (1 + x1^2), scaled to average 1 by default:
' the statistics do not depend on the scale.
series iv = 1 / (1 + x1 * x1)
equation eqw.ls(w=iv, wtype=ivar) y c x1 x2
eqw.infstats(t) rstudent dffits drresid covratio hatmatrix @ rw fw dw cw hw
eqw.infbetas(t) _w
for !i = 1 to 25
  call within("RStudent " + @str(!i), r1(!i), ref_rstudent(!i), 1e-9)
  call within("DFFITS " + @str(!i), f1(!i), ref_dffits(!i), 1e-9)
  call within("dropped residual " + @str(!i), d1(!i), ref_dropped(!i), 1e-9)
  call within("COVRATIO " + @str(!i), c1(!i), ref_covratio(!i), 1e-9)
  call within("hat " + @str(!i), h1(!i), ref_hat(!i), 1e-9)
  call within("DFBETAS C " + @str(!i), c01_b(!i), ref_dfbetas1(!i), 1e-9)
  call within("DFBETAS X1 " + @str(!i), x1_b(!i), ref_dfbetas2(!i), 1e-9)
  call within("DFBETAS X2 " + @str(!i), x2_b(!i), ref_dfbetas3(!i), 1e-9)
  call within("weighted RStudent " + @str(!i), rw(!i), ref_wrstudent(!i), 1e-9)
  call within("weighted DFFITS " + @str(!i), fw(!i), ref_wdffits(!i), 1e-9)
  call within("weighted dropped residual " + @str(!i), dw(!i), ref_wdropped(!i), 1e-9)
  call within("weighted COVRATIO " + @str(!i), cw(!i), ref_wcovratio(!i), 1e-9)
  call within("weighted hat " + @str(!i), hw(!i), ref_what(!i), 1e-9)
  call within("weighted DFBETAS X2 " + @str(!i), x2_w(!i), ref_wdfbetas3(!i), 1e-9)
next
call within("sum of hat values", @sum(h1), 3, 1e-12)
call within("sum of weighted hat values", @sum(hw), 3, 1e-12)
' The table's DFBETAS block holds the saved values.
call within("table DFBETAS", @val(tb(8, 3)), x1_b(1), 1e-5)
