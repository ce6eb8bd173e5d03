' The matrix and count members of a factor object that no other program
' reads. Observation counts: @BALANCED is 1 when one count holds for every
' pair of variables, 0 with pairwise counts, which @OBSMAT then holds (hand
' counted below). The user-matrix members are R's (factor_members_reference.R
' on the sample covariance matrix of data/factor_six.csv): @SCALED its
' correlation matrix, @COMMON and @REPRODUCED the common part L L' of the ML
' fit, @ICOMMUNAL the squared-multiple-correlation priors s_ii - 1/(S^-1)_ii.
' @ROWADJUST holds the factors c_i by which a rescaled estimate divides its
' uniquenesses (and its loadings by their roots): the fitted variances of the
' same estimate unrescaled. @ROTMAT is the rotation's transformation T, the
' varimax rotation matrix of R's varimax with Kaiser normalisation, and
' @ROTMATINV the inverse of T' that turns the loadings into the rotated ones.
include ../../../lang/tests/programs/_fn_checks
wfopen data/factor_six.csv
group g x1 x2 x3 x4 x5 x6

' Series without missing values: one count, 200, for every element.
factor fb.ml(n=2, conv=1e-12) x1 x2 x3 x4 x5 x6
if fb.@balanced <> 1 or @max(@abs(fb.@obsmat - @filledsym(6, 200))) <> 0 then
  call fail("a balanced sample")
endif
' x2 misses observation 3, x5 observations 10 and 11: pairwise, each element
' counts the observations where both series have a value.
x2(3) = na
x5(10) = na
x5(11) = na
factor fp.ml(n=2, conv=1e-12, pairwise) x1 x2 x3 x4 x5 x6
call nearmatrix("fp.@obsmat", 6, 6, "200 199 200 200 198 200 199 199 199 199 197 199 200 199 200 200 198 200 200 199 200 200 198 200 198 197 198 198 198 198 200 199 200 200 198 200", 0)
if fp.@balanced <> 0 or fp.@obs <> 197 then
  call fail("a pairwise sample gives @balanced " + @str(fp.@balanced) + ", @obs " + @str(fp.@obs))
endif
' Listwise deletion drops the three observations from every element.
factor fl.ml(n=2, conv=1e-12) x1 x2 x3 x4 x5 x6
if fl.@balanced <> 1 or @max(@abs(fl.@obsmat - @filledsym(6, 197))) <> 0 then
  call fail("a listwise sample")
endif

wfopen data/factor_six.csv
group g x1 x2 x3 x4 x5 x6
sym s = @covs(g)
factor f.ml(n=2, conv=1e-12) s 200 1
call nearmatrix("f.@scaled", 6, 6, "1 0.623219825761837 0.611719874513247 0.297028649711148 0.113401230220170 0.275449728730985 0.623219825761837 1 0.590473221124113 0.361712223852218 0.251649714189718 0.240957126287422 0.611719874513247 0.590473221124113 1 0.426046683688840 0.294228599012562 0.362514838162282 0.297028649711148 0.361712223852218 0.426046683688840 1 0.555498305478116 0.370787299049732 0.113401230220170 0.251649714189718 0.294228599012562 0.555498305478116 1 0.455875437050340 0.275449728730985 0.240957126287422 0.362514838162282 0.370787299049732 0.455875437050340 1", 1e-12)
%common = "0.566205174877519 0.514283079338325 0.500466427594688 0.238533721443457 0.086840212345831 0.211584436948418 0.514283079338325 0.488579842334136 0.484389330445470 0.288773151837320 0.187661743247261 0.254715829479720 0.500466427594688 0.484389330445470 0.483792411717608 0.311045387075322 0.227921631510463 0.273913896163076 0.238533721443457 0.288773151837320 0.311045387075322 0.342846288229691 0.402184104862385 0.299299142215287 0.086840212345831 0.187661743247261 0.227921631510463 0.402184104862385 0.564835246262155 0.349485635204683 0.211584436948418 0.254715829479720 0.273913896163076 0.299299142215287 0.349485635204683 0.261311216486842"
call nearmatrix("f.@common", 6, 6, %common, 1e-5)
call nearmatrix("f.@reproduced", 6, 6, %common, 1e-5)
' The common part plus the uniquenesses is the fitted matrix.
if @max(@abs(f.@reproduced + @makediagonal(f.@unique) - f.@fitted)) > 1e-12 then
  call fail("common part and fitted matrix")
endif
call nearmatrix("@transpose(f.@icommunal)", 1, 6, "0.410848054543758 0.404791966356197 0.398661121184528 0.293098145828487 0.286566965642470 0.236714764035803", 1e-10)
' Priors as a fraction of the variances: the initial communalities are that
' fraction of the diagonal.
factor ff.ipf(n=2, priors=frac, priorfrac=.3) s 200
if @max(@abs(ff.@icommunal - .3 * @getmaindiagonal(s))) > 1e-12 then
  call fail("fraction priors")
endif

' ML is not rescaled: every factor is 1. A rescaled PACE estimate against
' the same estimate unrescaled, on the correlation matrix (unit variances).
call nearmatrix("@transpose(f.@rowadjust)", 1, 6, "1 1 1 1 1 1", 0)
factor pa.pace(n=2) x1 x2 x3 x4 x5 x6
factor pb.pace(n=2, rescale) x1 x2 x3 x4 x5 x6
vector adj = @getmaindiagonal(pa.@fitted)
if @max(@abs(pb.@rowadjust - adj)) > 1e-12 or @max(@abs(pb.@rowadjust - @filledvector(6, 1))) < 1e-4 then
  call fail("row adjustment factors of a rescaled estimate")
endif
if @max(@abs(pb.@unique - @ediv(pa.@unique, adj))) > 1e-12 then
  call fail("rescaled uniquenesses")
endif
if @max(@abs(pb.@loadings - @makediagonal(@epow(adj, -.5)) * pa.@loadings)) > 1e-12 then
  call fail("rescaled loadings")
endif
if @max(@abs(pb.@communal + pb.@unique - @filledvector(6, 1))) > 1e-12 then
  call fail("a rescaled estimate does not match the variances")
endif

' Unrotated, both transformations are the identity.
call nearmatrix("f.@rotmat", 2, 2, "1 0 0 1", 0)
call nearmatrix("f.@rotmatinv", 2, 2, "1 0 0 1", 0)
f.rotate(wgts=kaiser, conv=1e-14)
call nearmatrix("f.@rotmat", 2, 2, "0.738549891464736 0.674198826621218 -0.674198826621218 0.738549891464736", 1e-7)
' Orthogonal: T is its own inverse transpose.
if @max(@abs(f.@rotmatinv - f.@rotmat)) > 1e-12 or @max(@abs(f.@loadings * f.@rotmatinv - f.@rloadings)) > 1e-12 then
  call fail("varimax transformations")
endif
' Oblique: the rotated loadings are L (T')^-1 and the factor correlations T'T.
f.rotate(type=oblique, method=promax)
matrix t = f.@rotmat
matrix ti = f.@rotmatinv
if @max(@abs(ti - @inverse(@transpose(t)))) > 1e-10 or @max(@abs(f.@loadings * ti - f.@rloadings)) > 1e-12 then
  call fail("promax transformations")
endif
if @max(@abs(@transpose(t) * t - f.@factcor)) > 1e-12 or @abs(ti(1, 2) - t(1, 2)) < 1e-3 then
  call fail("promax factor correlation")
endif

' Without a retained factor there is no rotation; without estimates no member.
factor f0.ml(n=0) s 200
call fails("matrix q = f0.@rotmat", "Procedure requires at least one retained factor")
call fails("matrix q = f0.@rotmatinv", "Procedure requires at least one retained factor")
factor fu
call fails("matrix q = fu.@obsmat", "Equation estimates are invalid or nonexistent")
