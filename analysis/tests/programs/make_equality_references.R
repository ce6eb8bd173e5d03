# Reference values of the equality-test and hypothesis-test programs
# (testby_*.prg, teststat_*.prg, and the unit tests of the between-series
# tables), computed once with R 4.2 and the car and coin packages:
#   Rscript make_equality_references.R
# The programs hold the printed values as constants.
suppressMessages({library(car); library(coin)})
y <- c(3.1, 4.5, 2.2, 4.5, 5.0, 6.3, 7.7, 6.3, 5.9, 8.8, 4.5, 7.1)
g3 <- factor(c(1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3))
g2 <- factor(c(1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2))
p <- function(name, x) cat(sprintf("%-28s %.12g\n", name, x))

cat("# three categories\n")
a <- anova(lm(y ~ g3))
p("anova F", a$`F value`[1]); p("anova p", a$`Pr(>F)`[1])
p("between SS", a$`Sum Sq`[1]); p("within SS", a$`Sum Sq`[2])
w <- oneway.test(y ~ g3, var.equal = FALSE)
p("welch F", w$statistic); p("welch df", w$parameter[2]); p("welch p", w$p.value)
b <- bartlett.test(y ~ g3)
p("bartlett", b$statistic); p("bartlett p", b$p.value)
l <- leveneTest(y ~ g3, center = mean)
p("levene F", l$`F value`[1]); p("levene p", l$`Pr(>F)`[1])
bf <- leveneTest(y ~ g3, center = median)
p("brown-forsythe F", bf$`F value`[1]); p("brown-forsythe p", bf$`Pr(>F)`[1])
k <- kruskal.test(y ~ g3)
p("kruskal-wallis (tie-adj.)", k$statistic); p("kruskal-wallis p", k$p.value)
# the median test: counts above the pooled median, chi-square without and
# with the continuity term of every cell
above <- factor(y > median(y), levels = c(FALSE, TRUE))
ct <- chisq.test(table(g3, above), correct = FALSE)
p("median chi-square", ct$statistic); p("median chi-square p", ct$p.value)
e <- ct$expected; o <- table(g3, above)
p("adj. median chi-square", sum((abs(o - e) - 0.5)^2 / e))
mt <- median_test(y ~ g3, teststat = "quadratic")
p("coin median_test (n/(n-1) scale)", statistic(mt))
nt <- normal_test(y ~ g3, ties.method = "average-scores")
p("coin normal_test", statistic(nt))
# van der Waerden by its formula: scores qnorm(r / (n + 1))
sc <- qnorm(rank(y) / (length(y) + 1))
p("van der Waerden", sum(tapply(sc, g3, function(s) length(s) * mean(s)^2)) / var(sc))

cat("# two categories\n")
tt <- t.test(y ~ g2, var.equal = TRUE)
p("t", tt$statistic); p("t p", tt$p.value)
tw <- t.test(y ~ g2, var.equal = FALSE)
p("welch t", tw$statistic); p("welch t df", tw$parameter); p("welch t p", tw$p.value)
wx <- wilcox.test(y ~ g2, correct = TRUE, exact = FALSE)
p("wilcoxon p (tie-adj.)", wx$p.value)
vt <- var.test(y ~ g2)
p("F (first/second)", vt$statistic); p("F p", vt$p.value)
# Siegel-Tukey: ranks 1 to the smallest, 2 and 3 to the two largest, 4 and
# 5 to the next smallest, ..., averaged over ties; then the rank-sum test
o <- order(y); n <- length(y); r <- numeric(n)
lo <- 1; hi <- n; k <- 1; side <- 0
while (lo <= hi) {
  take <- if (k == 1) 1 else 2
  for (j in seq_len(take)) {
    if (lo > hi) break
    if (side == 0) { r[o[lo]] <- k; lo <- lo + 1 } else { r[o[hi]] <- k; hi <- hi - 1 }
    k <- k + 1
  }
  side <- 1 - side
}
r <- ave(r, y)
# The rank-sum statistic of these ranks by its normal approximation, with
# the continuity term and the tie term of the tied values (wilcox.test would
# rank the averaged ranks once more).
n1 <- sum(g2 == 1); n2 <- sum(g2 == 2); tsum <- sum(table(y)^3 - table(y))
u <- sum(r[g2 == 1]) - n1 * (n1 + 1) / 2
sd <- sqrt(n1 * n2 / 12 * ((n + 1) - tsum / (n * (n - 1))))
zst <- (abs(u - n1 * n2 / 2) - 0.5) / sd
p("siegel-tukey |z|", zst); p("siegel-tukey p", 2 * pnorm(-zst))
p("siegel-tukey mean rank 1", mean(r[g2 == 1])); p("siegel-tukey mean rank 2", mean(r[g2 == 2]))

cat("# one series\n")
t1 <- t.test(y, mu = 4)
p("t (mu = 4)", t1$statistic); p("t p", t1$p.value)
p("z (mu = 4, sd 1.5)", (mean(y) - 4) / (1.5 / sqrt(n)))
p("variance ratio (4)", (n - 1) * var(y) / 4)
p("variance p", min(pchisq((n - 1) * var(y) / 4, n - 1), 1 - pchisq((n - 1) * var(y) / 4, n - 1)))
d <- y - 4.5; d <- d[d != 0]
bt <- binom.test(sum(d > 0), length(d))
p("sign exact p", bt$p.value)
w1 <- wilcox.test(y, mu = 4.5, correct = TRUE, exact = FALSE)
p("wilcoxon signed rank p", w1$p.value)

cat("# between series (testbtw_*.prg): a, b and s3 of _between_data.prg\n")
a <- c(3.1, 4.5, 2.2, 4.5, 5.0, 6.3, 7.7, 6.3, 5.9, 8.8, 4.5, 7.1)
b <- c(5.2, 6.1, NA, 7.4, 4.4, 8.0, 6.6, 5.5, 9.1, 7.0, NA, 6.2)
s3 <- c(1.5, 2.0, 3.3, 2.8, NA, 4.1, 3.9, 2.2, 3.0, 2.6, 1.9, 3.4)
stack2 <- function(...) {
  m <- list(...); v <- unlist(lapply(m, function(x) x[!is.na(x)]))
  g <- factor(rep(seq_along(m), sapply(m, function(x) sum(!is.na(x)))))
  data.frame(v = v, g = g)
}
d2 <- stack2(a, b)
tt <- t.test(a, b, var.equal = TRUE)
p("a b: t", tt$statistic); p("a b: t p", tt$p.value)
tw <- t.test(a, b, var.equal = FALSE)
p("a b: welch t", tw$statistic); p("a b: welch df", tw$parameter)
av <- anova(lm(v ~ g, d2))
p("a b: anova F", av$`F value`[1]); p("a b: within SS", av$`Sum Sq`[2])
vt <- var.test(a, b)
p("a b: F", vt$statistic); p("a b: F p", vt$p.value)
bt <- bartlett.test(v ~ g, d2)
p("a b: bartlett", bt$statistic)
l2 <- leveneTest(v ~ g, d2, center = mean)
p("a b: levene F", l2$`F value`[1])
wx <- wilcox.test(a, b, correct = TRUE, exact = FALSE)
p("a b: wilcoxon p (tie-adj.)", wx$p.value)
# three series over their own observations
d3 <- stack2(a, b, s3)
bt3 <- bartlett.test(v ~ g, d3)
p("a b s3: bartlett", bt3$statistic); p("a b s3: bartlett p", bt3$p.value)
l3 <- leveneTest(v ~ g, d3, center = mean)
p("a b s3: levene F", l3$`F value`[1]); p("a b s3: levene p", l3$`Pr(>F)`[1])
bf3 <- leveneTest(v ~ g, d3, center = median)
p("a b s3: brown-forsythe F", bf3$`F value`[1])
# three series over the common sample: rows where none is NA
keep <- !is.na(a) & !is.na(b) & !is.na(s3)
dc <- stack2(a[keep], b[keep], s3[keep])
kc <- kruskal.test(v ~ g, dc)
p("common: kruskal-wallis (tie-adj.)", kc$statistic)
abovec <- factor(dc$v > median(dc$v), levels = c(FALSE, TRUE))
cc <- chisq.test(table(dc$g, abovec), correct = FALSE)
p("common: median chi-square", cc$statistic)
scc <- qnorm(rank(dc$v) / (nrow(dc) + 1))
p("common: van der Waerden", sum(tapply(scc, dc$g, function(s) length(s) * mean(s)^2)) / var(scc))
