' Principal components of a group's correlations: the summary table and
' the saved eigenvalues and eigenvectors, against R's eigen() and prcomp()
' (stats/tests/data/make_pca_reference.R); the eigen view of a symmetric
' matrix against its closed form.
include ../../../data/tests/programs/_view_checks
include _covariance_data

freeze(pt) g.pcomp(eigval=v, eigvec=e)
call celltext(pt, 1, 1, "Principal Components Analysis")
call celltext(pt, 6, 1, "Computed using: Ordinary correlations")
call celltext(pt, 7, 1, "Extracting 3 of 3 possible components")
call cellnear(pt, 13, 2, 2.491189, 1e-6)
call cellnear(pt, 13, 4, 0.8304, 1e-9)
call celltext(pt, 15, 3, "---")
call same("v(1)", v(1), 2.4911887235636492)
call same("e(1,1)", e(1,1), 0.59446858864375596)
' The selection rule: a target proportion of 0.9 keeps two components.
freeze(p2) g.pcomp(cproport=0.9)
call celltext(p2, 7, 1, "Extracting 2 of 3 possible components")

' Eigen view of a symmetric matrix: 3 + sqrt(3), 3, 3 - sqrt(3).
sym(3) s
s.fill 2, 1, 0, 3, 1, 4
freeze(et) s.eigen(eigval=sv)
call celltext(et, 3, 1, "Computed using: User-specified matrix")
call same("sv(1)", sv(1), 3 + @sqrt(3))
call same("sv(3)", sv(3), 3 - @sqrt(3))
