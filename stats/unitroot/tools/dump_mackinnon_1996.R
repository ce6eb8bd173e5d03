# Writes ../data/mackinnon_1996.tab: MacKinnon's published response-surface
# coefficients of the Dickey-Fuller and Engle-Granger statistics (MacKinnon
# 1996, the tables of his program urcdist: probs.tab and urc-1.tab to
# urc-12.tab), transcribed from the copy R's urca package carries (Debian
# r-cran-urca). Each urc-N block is kept line for line.
#
#   Rscript dump_mackinnon_1996.R ../data/mackinnon_1996.tab
library(urca)
out <- commandArgs(trailingOnly = TRUE)[1]
ns <- asNamespace("urca")
probs <- get(".probsUrcval", ns)
lines <- c(
  "# MacKinnon, J. G. (1996), \"Numerical distribution functions for unit root",
  "# and cointegration tests\", Journal of Applied Econometrics 11, 601-618:",
  "# the coefficients of his program urcdist (probs.tab, urc-1.tab to",
  "# urc-12.tab), as R's urca package carries them. The probs block is the",
  "# 221 probabilities and their normal quantiles; each urc N block (N the",
  "# number of I(1) series) holds eight blocks, the t statistic with no",
  "# deterministic terms, a constant, a trend and a squared trend, then the",
  "# normalized bias in the same order. A block's header line is its name,",
  "# N - 1, the regressors, the response-surface model (2: b0 + b1/T +",
  "# b2/T^2; 3: + b3/T^3) and the smallest simulated sample size; each of its",
  "# 221 lines holds the coefficients of one quantile and the standard error",
  "# of that quantile's fit. stats/unitroot/tools/make_urctab.py writes",
  "# urctab.bin from this file.",
  "probs",
  sprintf("%.4f %.8f", probs[, 1], probs[, 2]))
for (k in 1:12) {
  tab <- get(paste0(".urc", k), ns)
  lines <- c(lines, sprintf("urc %d", k), trimws(tab[-1]))
}
writeLines(lines, out)
