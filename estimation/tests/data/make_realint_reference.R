# Writes ../programs/_realint_reference.prg: the US ex-post real interest
# rate, quarterly 1961Q1 to 1986Q3 (strucchange's RealInt, Garcia and
# Perron 1996), and the sup F(m|0) statistics of a shifting mean for 1 to 5
# breaks at 15 per cent trimming, for the WDmax figure of
# est_ubreak_realint.prg. Run from this folder:
#   Rscript make_realint_reference.R
# The sums of squared residuals of the global partitions are
# strucchange::breakpoints(RealInt ~ 1, h = 0.15); sup F(m|0) =
# ((SSR0 - SSRm) / m) / (SSRm / (n - (m + 1))) from them (q = 1).
suppressMessages(library(strucchange))
data(RealInt)
y <- as.numeric(RealInt)
n <- length(y)
bp <- breakpoints(RealInt ~ 1, h = 0.15)
ssr <- summary(bp)$RSS["RSS", ]
out <- c("' The real interest rate and its reference values, written by",
         "' make_realint_reference.R.",
         "wfcreate q 1961q1 1986q3",
         sprintf("vector(%d) v_r", n),
         paste0("v_r.fill ", paste(sprintf("%.15g", y), collapse = ", ")),
         "mtos(v_r, realint)",
         "delete v_r")
for (m in 1:5) {
  f <- ((ssr[1] - ssr[m + 1]) / m) / (ssr[m + 1] / (n - (m + 1)))
  out <- c(out, sprintf("scalar ref_ri_supf%d = %.17g", m, f))
}
writeLines(out, "../programs/_realint_reference.prg")
