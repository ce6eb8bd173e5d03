' ADDASSIGN gives each selected equation an add factor named after its
' endogenous variable with _A, creates the baseline series, states it as
' an @ADD line of the text, and removes it again with N.
include _model_checks

wfcreate(wf=adds) u 8
series x = @trend
series y = 0
series z = 0
model m1
m1.append y = 1 + 2 * x
m1.append z = y + x
m1.addassign @stochastic
%m_list = m1.@addfactors
call sametext("@addfactors after @stochastic", %m_list, "Y_A Z_A ")
%m_list = m1.@exoglist
call sametext("@exoglist leaves add factors out", %m_list, "X ")
if @isobject("y_a") = 0 or @isobject("z_a") = 0 then
  seterr "the baseline add-factor series were not created"
endif
' The model still solves with its add-factor lines in the text.
m1.solve
call near("y_0 at 3", @elem(y_0, "3"), 1 + 2 * 2, 1e-10)
call near("z_0 at 3", @elem(z_0, "3"), 5 + 2, 1e-10)
m1.addassign(n) z
%m_list = m1.@addfactors
call sametext("@addfactors after removing z's", %m_list, "Y_A ")

call fails("m1.addassign", "No equations specified in add factor procedure")
call fails("m1.addassign x", "is not endogenous")
call fails("m1.addassign q", "was not found")
