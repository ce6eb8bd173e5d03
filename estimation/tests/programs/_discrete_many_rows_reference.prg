' The reference fits of make_discrete_many_rows.py (written by it) for
' est_discrete_many_rows.prg.
scalar ref_logit_c1 = 0.30424277165576702
scalar ref_logit_c2 = 0.79420688638020942
scalar ref_logit_c3 = -0.49698245952478765
scalar ref_logit_se1 = 0.015098218765152773
scalar ref_logit_se2 = 0.021783805725314201
scalar ref_logit_se3 = 0.019395134930778338
scalar ref_logit_logl = -12654.516543955651
scalar ref_count_c1 = 0.27866387716968544
scalar ref_count_c2 = 0.52792787497425231
scalar ref_count_c3 = -0.39375547087214191
scalar ref_count_se1 = 0.006468714679097598
scalar ref_count_se2 = 0.0086370350675996493
scalar ref_count_se3 = 0.0075205227055459576
scalar ref_count_logl = -29374.592849418143
scalar ref_ordered_c1 = 0.82553107583092666
scalar ref_ordered_c2 = -0.52235466362329785
scalar ref_ordered_c3 = -0.839702209454676
scalar ref_ordered_c4 = 0.21486810137149814
scalar ref_ordered_logl = -18242.987025476337
scalar ref_censored_c1 = 0.3113701918348859
scalar ref_censored_c2 = 0.75631900508467642
scalar ref_censored_c3 = -0.47836171020993357
scalar ref_censored_c4 = 0.88629524807416893
scalar ref_censored_logl = -20919.573312877743
