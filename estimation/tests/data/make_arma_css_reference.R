# Writes estimation/tests/programs/_arma_css_reference.prg: R's LakeHuron
# (annual, 1875-1972) and its ARMA(1,1) with a mean fitted by conditional
# sum of squares (arima(method = "CSS"): the first observation conditions
# the AR term, the MA innovation before the second is zero), the least
# squares with MA innovations started at zero that `ls(z)` computes.
#
#   Rscript estimation/tests/data/make_arma_css_reference.R
f <- arima(LakeHuron, order = c(1, 0, 1), method = "CSS", optim.control = list(reltol = 1e-14, maxit = 5000))
e <- residuals(f)
lines <- c("' LakeHuron and its conditional-sum-of-squares ARMA(1,1), written by",
           "' estimation/tests/data/make_arma_css_reference.R.",
           "pagecreate(page=huron) a 1875 1972", "series lh = na",
           paste0("lh.fill ", paste(sprintf("%.2f", as.numeric(LakeHuron)), collapse = ", ")),
           sprintf("scalar ref_css_c = %.15g", coef(f)[["intercept"]]),
           sprintf("scalar ref_css_ar = %.15g", coef(f)[["ar1"]]),
           sprintf("scalar ref_css_ma = %.15g", coef(f)[["ma1"]]),
           sprintf("scalar ref_css_ssr = %.15g", sum(e[-1]^2)))
writeLines(lines, "estimation/tests/programs/_arma_css_reference.prg")
