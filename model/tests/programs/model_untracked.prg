' A deterministic solve keeps the solutions of the tracked variables: an
' untracked variable solves in a working copy and leaves no series, unless
' the page has its series already, which the solve then writes.
include _model_checks

wfcreate(wf=untracked) u 10
series x = @trend
series z = 0
series y = 0
model m1
m1.append z = 2 * x
m1.append y = z + 1
m1.track y
m1.solve
call near("y_0 at 4 through the untracked z", @elem(y_0, "4"), 7, 1e-12)
call same("whether z_0 exists", @isobject("z_0"), 0)

series z_0 = na
m1.solve
call near("z_0 at 4, written as it exists", @elem(z_0, "4"), 6, 1e-12)
