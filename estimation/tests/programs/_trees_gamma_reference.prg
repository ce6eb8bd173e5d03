' The gamma GLM of data/trees.csv, written by
' data/make_trees_gamma_reference.R.
scalar ref_trees_b1 = 0.11188843539387677
scalar ref_trees_b2 = -0.0038995660974897577
scalar ref_trees_b3 = -0.00026715914182346632
scalar ref_trees_se1 = 0.01664658590779635
scalar ref_trees_se2 = 0.0004592255786772602
scalar ref_trees_se3 = 0.00027022081610244078
