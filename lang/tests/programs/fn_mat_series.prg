' Series and groups as matrices and back: STOM leaves out the observations
' with an NA, STOMNA keeps them, both over the current sample or a sample
' object; @CONVERT of a series or group; MTOS into a series or into a group
' of new series; and the directions refused.
include _fn_checks
wfcreate a 2001 2006
series x
x.fill 1, 2, na, 4, 5, 6
series y = 10 * x
group g x y

stom(x, v1)
call nearmatrix("v1", 5, 1, "1 2 4 5 6", 0)
stomna(x, v2)
call nearmatrix("v2", 6, 1, "1 2 na 4 5 6", 0)
stom(g, m1)
call nearmatrix("m1", 5, 2, "1 10 2 20 4 40 5 50 6 60", 0)
stomna(g, m2)
call nearmatrix("m2", 6, 2, "1 10 2 20 na na 4 40 5 50 6 60", 0)
smpl 2002 2005
stom(x, v3)
call nearmatrix("v3", 3, 1, "2 4 5", 0)
smpl @all
sample s4 2004 2006
stom(g, m3, s4)
call nearmatrix("m3", 3, 2, "4 40 5 50 6 60", 0)

' @CONVERT builds its vector leaving a series' NA observations out, and its
' matrix keeping a group's rows, NA or not
call nearmatrix("@convert(x)", 5, 1, "1 2 4 5 6", 0)
call nearmatrix("@convert(g)", 6, 2, "1 10 2 20 na na 4 40 5 50 6 60", 0)
call nearmatrix("@convert(x, s4)", 3, 1, "4 5 6", 0)

' a vector into a series, a matrix into a group of new series SER01, SER02
vector(6) w
w.fill 7, 8, 9, 10, 11, 12
mtos(w, z)
call nearobs("z", "7 8 9 10 11 12", 0)
matrix(6, 2) mm
mm.fill 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12
mtos(mm, g2)
if @len(g2.@members) <> @len("SER01 SER02 ") or g2.@members <> "SER01 SER02 " then
  call fail("MTOS made the group of " + g2.@members)
endif
call nearobs("ser02", "7 8 9 10 11 12", 0)
smpl 2003 2004
vector w2 = @subextract(w, 1, 1, 2, 1)
mtos(w2, z)
smpl @all
call nearobs("z", "7 8 7 8 11 12", 0)
' more elements than the sample has observations are refused, and the
' series keeps its values
smpl 2003 2004
call fails("mtos(w, z)", "W is not the same length as the sample")
smpl @all
vector(7) w7 = 1
call fails("mtos(w7, z)", "W7 is not the same length as the sample")
call fails("mtos(w7, fresh)", "W7 is not the same length as the sample")
call nearobs("z", "7 8 7 8 11 12", 0)
if @isobject("fresh") then
  call fail("a refused MTOS left the series FRESH")
endif

call fails("stom(mm, q)", "STOM cannot convert a matrix/vector to a series/group")
call fails("mtos(x, q)", "MTOS cannot convert a series/group to a matrix/vector")
call fails("stom(nosuch, q)", "NOSUCH is not defined")
