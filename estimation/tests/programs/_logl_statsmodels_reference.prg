' The normal regression by statsmodels GenericLikelihoodModel, written by
' data/make_logl_statsmodels.py from the data of _logl_reference.
scalar ref_sm_b1 = 0.68725154873432315
scalar ref_sm_se1 = 0.19944554348976309
scalar ref_sm_b2 = 0.38322252220788755
scalar ref_sm_se2 = 0.1922900809089147
scalar ref_sm_b3 = 2.3189358004360519
scalar ref_sm_se3 = 0.42337779894485289
scalar ref_sm_ll = -110.36956320261402
