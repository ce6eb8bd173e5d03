# Writes wald_reference.csv and ../programs/_wald_reference.prg: Wald tests
# of coefficient restrictions on the least-squares fixture of
# make_ls_reference.R (Y on a constant, X1 and X2), from car's
# linearHypothesis (F and chi-square forms) and deltaMethod (nonlinear
# functions, their values and standard errors), and the nested-model F and
# likelihood-ratio statistics from anova and logLik. Run from this folder:
#   Rscript make_wald_reference.R
library(car)
d <- read.csv("ls_small.csv")
fit <- lm(Y ~ X1 + X2, data = d)
rows <- list()
add <- function(case, stat, value) rows[[length(rows) + 1]] <<- c(case, stat, sprintf("%.17g", value))

# Linear restrictions, as the equation writes them: C(2)=0.8, C(3)=-1.5.
lin <- list(two = c("X1 = 0.8", "X2 = -1.5"), sum = c("X1 + X2 = 0"))
for (name in names(lin)) {
  f <- linearHypothesis(fit, lin[[name]], test = "F")
  ch <- linearHypothesis(fit, lin[[name]], test = "Chisq")
  add(name, "f", f$F[2])
  add(name, "fprob", f$`Pr(>F)`[2])
  add(name, "chisq", ch$Chisq[2])
  add(name, "chisqprob", ch$`Pr(>Chisq)`[2])
  add(name, "df", f$Df[2])
  add(name, "dendf", f$Res.Df[2])
}
# A nonlinear function: C(2)*C(3) = 1, its value and standard error.
dm <- deltaMethod(fit, "b1 * b2 - 1", parameterNames = c("b0", "b1", "b2"))
add("product", "value", dm$Estimate)
add("product", "se", dm$SE)
add("product", "chisq", (dm$Estimate / dm$SE)^2)
add("product", "chisqprob", pchisq((dm$Estimate / dm$SE)^2, 1, lower.tail = FALSE))

# Nested models: Y on a constant and X1 inside Y on a constant, X1 and X2.
small <- lm(Y ~ X1, data = d)
a <- anova(small, fit)
add("nested", "f", a$F[2])
add("nested", "lr", 2 * (as.numeric(logLik(fit)) - as.numeric(logLik(small))))

out <- do.call(rbind, lapply(rows, function(r) data.frame(case = r[1], stat = r[2], value = r[3])))
write.csv(out, "wald_reference.csv", row.names = FALSE, quote = FALSE)
p <- c("' The Wald and nested-model references of make_wald_reference.R (written by",
       "' it), each as a scalar named ref_CASE_STAT.")
for (i in seq_len(nrow(out))) p <- c(p, sprintf("scalar ref_%s_%s = %s", out$case[i], out$stat[i], out$value[i]))
writeLines(p, "../programs/_wald_reference.prg")
