' The two-stage ARMA fixtures of make_arma_tsls_reference.py (written by it).
' iv: tsls y c x ar(1) @ c x x(-1) y(-2)
scalar ref_iv_coef1 = 1.10945614080399
scalar ref_iv_se1 = 0.392912504883155
scalar ref_iv_coef2 = 0.386339321287905
scalar ref_iv_se2 = 0.0589004583456386
scalar ref_iv_coef3 = 0.817648793316589
scalar ref_iv_se3 = 0.0542280805416199
scalar ref_iv_ssr = 110.148194718417
scalar ref_iv_n = 148
scalar ref_iv_j = 0.446395227235333
' ivma: tsls y c x ar(1) ma(1) @ c x x(-1) x(-2) y(-2) y(-3)
scalar ref_ivma_coef1 = 1.10544193071836
scalar ref_ivma_se1 = 0.645157907260114
scalar ref_ivma_coef2 = 0.428984608301211
scalar ref_ivma_se2 = 0.0485838148918006
scalar ref_ivma_coef3 = 0.838847586084382
scalar ref_ivma_se3 = 0.0913438008699729
scalar ref_ivma_coef4 = 0.398707759719266
scalar ref_ivma_se4 = 0.149111966721647
scalar ref_ivma_ssr = 116.391464751452
scalar ref_ivma_n = 147
scalar ref_ivma_j = 2.46986931493493
' gmm: gmm y c x ar(1) ma(1) @ c x x(-1) x(-2) y(-2) y(-3), two steps
scalar ref_gmm_coef1 = 1.06865724108569
scalar ref_gmm_se1 = 0.871666696078249
scalar ref_gmm_coef2 = 0.429347920644528
scalar ref_gmm_se2 = 0.0430507640163659
scalar ref_gmm_coef3 = 0.88638798487998
scalar ref_gmm_se3 = 0.107640529647011
scalar ref_gmm_coef4 = 0.368000312518169
scalar ref_gmm_se4 = 0.15342780581433
scalar ref_gmm_ssr = 117.834445947893
scalar ref_gmm_n = 147
scalar ref_gmm_j = 2.23032070282491
' liml: liml y c x ar(1) ma(1) @ c x x(-1) x(-2) y(-2) y(-3)
scalar ref_liml_coef1 = 1.10573555595122
scalar ref_liml_se1 = 0.69982435025215
scalar ref_liml_coef2 = 0.431987650884752
scalar ref_liml_se2 = 0.0481330982403204
scalar ref_liml_coef3 = 0.848236884289251
scalar ref_liml_se3 = 0.0935341373372503
scalar ref_liml_coef4 = 0.417208892974053
scalar ref_liml_se4 = 0.1422944396759
scalar ref_liml_ssr = 118.308298934517
scalar ref_liml_n = 147
scalar ref_liml_kappa = 1.01695268979358
