' The Wald and nested-model references of make_wald_reference.R (written by
' it), each as a scalar named ref_CASE_STAT.
scalar ref_two_f = 0.1258126376723063
scalar ref_two_fprob = 0.88240990559803167
scalar ref_two_chisq = 0.2516252753446126
scalar ref_two_chisqprob = 0.88178004366859186
scalar ref_two_df = 2
scalar ref_two_dendf = 22
scalar ref_sum_f = 20.494957433379778
scalar ref_sum_fprob = 0.00016646788574421254
scalar ref_sum_chisq = 20.494957433379778
scalar ref_sum_chisqprob = 5.9788555700824536e-06
scalar ref_sum_df = 1
scalar ref_sum_dendf = 22
scalar ref_product_value = -2.1196116465204531
scalar ref_product_se = 0.19407497716337213
scalar ref_product_chisq = 119.28161397215614
scalar ref_product_chisqprob = 9.0868288802533835e-28
scalar ref_nested_f = 177.69844805872737
scalar ref_nested_lr = 55.144150391746223
