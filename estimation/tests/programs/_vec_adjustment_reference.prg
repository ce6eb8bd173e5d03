' The jointly restricted maximum of est_vec_restricted_adjustments.prg,
' written by estimation/tests/data/make_vec_adjustment_reference.py.
scalar ref_lr = 5.075256676017459
vector(3) ref_beta
ref_beta.fill 1.0, -1.0, 0.060487405227713356
vector(3) ref_alpha
ref_alpha.fill -0.08601188417659222, 0.0, -0.5980821564158779
' The short-run coefficients, row by row: D(LGDP(-1)), D(LCONS(-1)), D(LINV(-1)), C; a column per equation.
matrix(4, 3) ref_gamma
ref_gamma.fill(b=r) -0.28076253280304536, -0.1340525841122225, -1.8224683773439312, 0.6932594272330548, 0.3277507289404072, 4.21726421889227, 0.059291390017565976, 0.042520931105888296, 0.3103929268915664, 0.0035678352890694542, 0.0062859122594642325, -0.01588964841730256
