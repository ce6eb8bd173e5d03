' Equations estimated by least squares (plain, weighted with its unweighted
' statistics, HAC), two-stage least squares, GMM with its weighting matrix
' and LIML go through WFSAVE and WFOPEN: their coefficients, covariances,
' members, commands and output tables are those they had. An equation never
' estimated comes back without estimates.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _iv_reference
include _eq_saved_checks

%all = "@r2 @rbar2 @se @ssr @dw @meandep @sddep @regobs @ncoef @df"
%ls = %all + " @logl @aic @schwarz @hq @f @fprob"
%iv = %all + " @jstat @instrank"
equation e_ls.ls q c p y
equation e_wls.ls(w=v, wtype=ivar, wscale=none) q c p y
equation e_hac.ls(cov=hac, covkern=parz) q c p y
equation e_tsls.tsls q c p y @ y w1 w2
equation e_gmm.gmm q c p y @ y w1 w2
equation e_liml.liml q c p y @ y w1 w2
equation e_none
call keepeq("e_ls", %ls)
call keepeq("e_wls", %ls)
call keepeq("e_hac", %ls)
call keepeq("e_tsls", %iv)
call keepeq("e_gmm", %iv)
call keepeq("e_liml", %all)
sym w_gmm = e_gmm.@instwgt
wfsave eqsaved
wfclose
wfopen eqsaved

call sameeq("e_ls", %ls)
call sameeq("e_wls", %ls)
call sameeq("e_hac", %ls)
call sameeq("e_tsls", %iv)
call sameeq("e_gmm", %iv)
call sameeq("e_liml", %all)
sym w_back = e_gmm.@instwgt
call within("GMM weighting matrix after the file", @max(@abs(w_back - w_gmm)), 0, 0)
call fails("scalar s = e_none.@r2", "Equation estimates are invalid or nonexistent")
' A reloaded equation estimates again and forecasts from its estimates.
e_ls.fit qf
call within("fitted value 1", qf(1), e_ls_b(1) + e_ls_b(2) * p(1) + e_ls_b(3) * y(1), 1e-12)
