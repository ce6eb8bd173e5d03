' Extreme numbers wherever a program text becomes a lag, a lead, an index, a
' count, a size or an option number: each statement works or fails once with
' its error, and none ends the run, overflows, or takes time or memory by the
' number. (The run-programs check that nothing but counted errors reaches
' standard error catches the sanitizers' reports; the count catches a line
' that failed more than once.)
wfcreate u 31
series x = @trend
series y = x^2
group g x y
table(2,2) t
vector(3) v = 1
matrix(2,2) m = 1
freeze(gr) g.line
equation e0.ls y c x
%numbers = "-2147483648 2147483647 2147483648 4294967296 9223372036854775808 1e18 -1e18 na 1e308*10 -1e308*10"
' "_" stands for a blank and "#" for the number.
%forms = "scalar_s=@sum(x(#)) scalar_s=@mean(x(#)) scalar_s=@cor(x(#),y) series_z=x(#) series_z=x(-#) "
%forms = %forms + "equation_e.ls_y_c_x(#) group_gl_x(#) group_gr_x(-1_to_#) group_gs_x(#_to_-1) "
%forms = %forms + "t(#,1)=1 t(1,#)=1 scalar_s=t(#,1) scalar_s=v(#) v(#)=1 scalar_s=m(#,1) m(1,#)=1 "
%forms = %forms + "smpl_@first_@last-# smpl_@first_@last--# smpl_@first+#_@last smpl_1_# smpl_#_@last "
%forms = %forms + "gr.setelem(#)_linecolor(red) gr.setobslabel_#_#_a_b matrix_mi=@identity(#) "
%forms = %forms + "x.uroot(adf,lag=#) x.uroot(adf,maxlag=#) "
%forms = %forms + "x.uroot(pp,hac=ar,lag=#) equation_ea.ls_x_c_ma(#) equation_eb.ls_x_c_ar(#) "
%forms = %forms + "var_ve.ec(e,2)_1_1_x_#_y var_vl.ls_1_#_x_y scalar_s=e0.@tstats(#) scalar_s=e0.@coefs(#) gr.name(#)_label"
setmaxerrs 1000000
!statements = 0
for !f = 1 to @wcount(%forms)
  for !n = 1 to @wcount(%numbers)
    %statement = @replace(@replace(@word(%forms, !f), "#", @word(%numbers, !n)), "_", " ")
    {%statement}
    !statements = !statements + 1
    smpl @all
  next
next
!count = @errorcount
clearerrs
setmaxerrs 1
if !count > !statements then
  seterr "more errors (" + @str(!count) + ") than statements (" + @str(!statements) + ")"
endif
