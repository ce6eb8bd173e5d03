' Recursive least squares where the first k rows are collinear (DD is zero
' over the first six, so the first full-rank block is the first seven) and
' over a weighted estimate with a gap in its sample (observations 16 to 20
' out): the saved series against make_rls_reference.R's explicit fits
' (and strucchange::recresid over the transformed model for the weighted
' one), NA off the recursion.
include ../../../lang/tests/programs/_fn_checks
include _rls_checks
include _rls_reference

equation eqb.ls y c x1 dd
freeze(gb) eqb.rls(r, c, q, o, n, v, s)
call rlsmatch("r_res", rb_res, 1e-9)
call rlsmatch("r_resse", rb_resse, 1e-9)
call rlsmatch("r_cusum", rb_cusum, 1e-9)
call rlsmatch("r_cusumsq", rb_cusumsq, 1e-9)
call rlsmatch("r_onestep", rb_onestep, 1e-8)
call rlsmatch("r_nstep", rb_nstep, 1e-8)
call rlsmatch("r_c3", rb_c3, 1e-9)
call rlsmatch("r_c3se", rb_c3se, 1e-9)

smpl 1 15 21 40
equation eqc.ls(w=wv, wtype=ivar, wscale=none) y c x1 x2
smpl @all
freeze(gc) eqc.rls(r, c, q, o, n, v, s)
call rlsmatch("r_res", rc_res, 1e-9)
call rlsmatch("r_resse", rc_resse, 1e-9)
call rlsmatch("r_cusum", rc_cusum, 1e-9)
call rlsmatch("r_cusumsq", rc_cusumsq, 1e-9)
call rlsmatch("r_onestep", rc_onestep, 1e-8)
call rlsmatch("r_nstep", rc_nstep, 1e-8)
call rlsmatch("r_c2", rc_c2, 1e-9)
call rlsmatch("r_c2se", rc_c2se, 1e-9)
