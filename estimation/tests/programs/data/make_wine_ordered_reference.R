# Writes ../_wine_ordered_reference.prg: the ordered extreme value fit of the
# wine tasting data (72 ratings 1-5 of bitterness by nine judges; the wine
# data of R's ordinal package, with WARM = temp "warm" and CONTACTYES =
# contact "yes") by ordinal::clm with the complementary log-log link,
# P(RATING <= j) = 1 - exp(-exp(theta_j - x'b)), the equation's model with
# the limit points theta_j. Scalars: ref_wine_b<i> (WARM, CONTACTYES, then
# the four limits), ref_wine_se<i> and ref_wine_ll.
# Run from this folder: Rscript make_wine_ordered_reference.R
library(ordinal)
d <- read.csv("wine.csv")
d$rating <- factor(d$rating, ordered = TRUE)
fit <- clm(rating ~ warm + contactyes, data = d, link = "cloglog",
           control = clm.control(gradTol = 1e-12, maxIter = 200))
b <- c(coef(fit)[c("warm", "contactyes")], coef(fit)[1:4])
se <- sqrt(diag(vcov(fit)))[names(b)]
out <- c("' The ordered extreme value fit of data/wine.csv, written by",
         "' data/make_wine_ordered_reference.R.")
for (i in seq_along(b)) out <- c(out, sprintf("scalar ref_wine_b%d = %.17g", i, b[i]))
for (i in seq_along(se)) out <- c(out, sprintf("scalar ref_wine_se%d = %.17g", i, se[i]))
out <- c(out, sprintf("scalar ref_wine_ll = %.17g", as.numeric(logLik(fit))))
writeLines(out, "../_wine_ordered_reference.prg")
