# Writes ../_trees_gamma_reference.prg: the gamma GLM with the inverse link
# of the cherry tree data (31 trees: Girth, Height, Volume; R's trees data
# set) by R's glm, Volume ~ Girth + Height, with summary()'s standard errors
# (dispersion from the Pearson statistic over n - k; under the canonical
# link the observed and expected information agree). Scalars:
# ref_trees_b<i> and ref_trees_se<i> for C, GIRTH, HEIGHT.
# Run from this folder: Rscript make_trees_gamma_reference.R
d <- read.csv("trees.csv")
fit <- glm(Volume ~ Girth + Height, family = Gamma(link = "inverse"), data = d,
           control = glm.control(epsilon = 1e-14, maxit = 100))
s <- summary(fit)$coefficients
out <- c("' The gamma GLM of data/trees.csv, written by",
         "' data/make_trees_gamma_reference.R.")
for (i in 1:3) out <- c(out, sprintf("scalar ref_trees_b%d = %.17g", i, s[i, 1]))
for (i in 1:3) out <- c(out, sprintf("scalar ref_trees_se%d = %.17g", i, s[i, 2]))
writeLines(out, "../_trees_gamma_reference.prg")
