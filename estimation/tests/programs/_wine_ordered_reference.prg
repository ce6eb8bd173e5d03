' The ordered extreme value fit of data/wine.csv, written by
' data/make_wine_ordered_reference.R.
scalar ref_wine_b1 = 1.6057600911385022
scalar ref_wine_b2 = 0.85971365672784206
scalar ref_wine_b3 = -1.7400823823126073
scalar ref_wine_b4 = 0.29632909784979755
scalar ref_wine_b5 = 1.7288553433771743
scalar ref_wine_b6 = 2.5967970491421948
scalar ref_wine_se1 = 0.32456626823140622
scalar ref_wine_se2 = 0.28273191486352295
scalar ref_wine_se3 = 0.4628497022957479
scalar ref_wine_se4 = 0.24811347921530719
scalar ref_wine_se5 = 0.31052309636825559
scalar ref_wine_se6 = 0.37939573561716089
scalar ref_wine_ll = -86.634079208809752
