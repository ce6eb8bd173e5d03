' The Cragg-Donald statistics written by make_weak_instruments_reference.R.
scalar ref_cd_one = 30.026793660472595
scalar ref_cd_two = 0.74445659505591466
