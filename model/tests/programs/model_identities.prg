' Identities: an "@IDENTITY " line solves like any equation but is not a
' stochastic one, so ADDASSIGN @STOCHASTIC passes it by and @IDENTITY takes
' it; INNOV marks equations as identities or stochastic again and writes
' the innovation standard deviations as @INNOV lines.
include _model_checks

wfcreate(wf=identities) u 8
series x = @trend
series y = 0
series z = 0
model m1
m1.append @identity y = 1 + 2 * x
m1.append z = y + x
m1.solve
call near("identity solved", @elem(y_0, "3"), 5, 1e-10)
m1.addassign @stochastic
%m_list = m1.@addfactors
call sametext("stochastic equations only", %m_list, "Z_A ")
m1.addassign @identity
%m_list = m1.@addfactors
call sametext("then the identity", %m_list, "Z_A Y_A ")

' INNOV: z becomes an identity and y stochastic with a standard deviation.
m1.addassign(n) @all
m1.innov z i y 0.5
m1.addassign @stochastic
%m_list = m1.@addfactors
call sametext("after INNOV", %m_list, "Y_A ")
m1.innov z s
m1.addassign(n) @all
m1.addassign @stochastic
%m_list = m1.@addfactors
call sametext("z stochastic again", %m_list, "Y_A Z_A ")
m1.solve
call near("solves after INNOV", @elem(z_0, "3"), 7, 1e-10)

m1.append @innov q 1
call fails("m1.solve", "is not defined")
