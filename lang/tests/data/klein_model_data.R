# Writes klein_model_data.csv: Klein's model I data (KleinI of the systemfit
# package) and the two-stage least-squares coefficients of its three
# behavioural equations, the instruments being the exogenous and lagged
# variables.
#
# Run: Rscript klein_model_data.R   (r-cran-systemfit)
suppressMessages(library(systemfit))
data(KleinI)
eqs <- list(consump = consump ~ corpProf + corpProfLag + wages,
            invest = invest ~ corpProf + corpProfLag + capitalLag,
            privWage = privWage ~ gnp + gnpLag + trend)
inst <- ~ govExp + taxes + govWage + trend + capitalLag + corpProfLag + gnpLag
fit <- systemfit(eqs, method = "2SLS", inst = inst, data = KleinI)
k <- KleinI
out <- data.frame(year = k$year, C = k$consump, P = k$corpProf, WP = k$privWage, WG = k$govWage,
                  I = k$invest, K = k$capitalLag + k$invest, X = k$gnp, G = k$govExp, T = k$taxes,
                  TREND = k$trend)
write.csv(format(out, digits = 17), "klein_model_data.csv", row.names = FALSE, quote = FALSE)
co <- coef(fit)
cat(paste0("# coefficients,", paste(sprintf("%.17g", co), collapse = ",")), "\n",
    file = "klein_model_data.csv", append = TRUE, sep = "")
