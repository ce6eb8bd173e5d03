#!/usr/bin/env Rscript
# Writes ../_ml_maxima_reference.prg: the data and maxima of the maximiser
# table est_ml_maxima.prg, each fitted by R's own estimator and then
# polished to the maximum by Newton steps on central differences of the
# summed log likelihood written out here (steps 1e-4, then 1e-5 of the
# coefficients' scale), until the gradient is at its rounding; Nelder-Mead
# from that point must not find a higher value.
#   - pscl's bioChemists: the NB2 count model art ~ fem + mar + kid5 + phd +
#     ment by MASS's glm.nb; the dispersion as log(1/theta). The Poisson
#     GLM of the same counts by glm.
#   - AER's PSID1976: the Tobit of hours on nwifeinc (fincome - hours * wage,
#     in thousands), education, experience, its square, age, youngkids and
#     oldkids, by AER's tobit (survreg).
#   - MASS's housing: the ordered probit Sat ~ Infl + Type + Cont, the rows
#     repeated Freq times, by polr(method = "probit").
#   - survival's lung: the Weibull model of survival time on age and sex by
#     survreg(dist = "weibull"): log time = x'b + s w, w minimum extreme
#     value, status 1 right-censored.
#   - NIST StRD Eckerle4: the certified values, and the normal likelihood at
#     them with the variance SSR / n (the certified maximum in b, the
#     variance's closed form), log variance as the fourth coefficient.
# Run from this folder: Rscript make_ml_maxima_reference.R
# (r-cran-pscl, r-cran-aer, r-cran-mass, r-cran-survival)
suppressPackageStartupMessages({
  library(pscl)
  library(AER)
  library(MASS)
  library(survival)
})

source("newton_polish.R")

out <- character()
say <- function(...) out <<- c(out, ...)
s <- function(name, v) sprintf("scalar %s = %.17g", name, v)
fill <- function(name, v) {
  c(sprintf("vector(%d) v_%s", length(v), name),
    sprintf("v_%s.fill %s", name, paste(format(v, digits = 17, trim = TRUE), collapse = ", ")),
    sprintf("mtos(v_%s, %s)", name, name), sprintf("delete v_%s", name))
}
refs <- function(prefix, p, ll) {
  say(vapply(seq_along(p), function(i) s(sprintf("ref_%s_c%d", prefix, i), p[i]), ""), s(sprintf("ref_%s_ll", prefix), ll))
}
say("' The data and maxima of est_ml_maxima.prg, written by",
    "' data/make_ml_maxima_reference.R (R, pscl, AER, MASS, survival): see the script.")

# NB2 on bioChemists.
data("bioChemists", package = "pscl")
d <- bioChemists
X <- cbind(1, as.numeric(d$fem == "Women"), as.numeric(d$mar == "Married"), d$kid5, d$phd, d$ment)
y <- d$art
nb <- glm.nb(art ~ fem + mar + kid5 + phd + ment, data = d)
llnb <- function(p) {
  mu <- exp(drop(X %*% p[1:6]))
  th <- exp(-p[7])
  sum(lgamma(y + th) - lgamma(th) - lgamma(y + 1) + th * log(th / (th + mu)) + y * log(mu / (th + mu)))
}
pnb <- polish(c(coef(nb), -log(nb$theta)), llnb)
say(sprintf("wfcreate(page=bio) u %d", length(y)), fill("art", y), fill("fem", X[, 2]), fill("mar", X[, 3]),
    fill("kid5", X[, 4]), fill("phd", X[, 5]), fill("ment", X[, 6]))
refs("nb", pnb, llnb(pnb))
po <- glm(art ~ fem + mar + kid5 + phd + ment, data = d, family = poisson)
llpo <- function(p) {
  eta <- drop(X %*% p)
  sum(y * eta - exp(eta) - lgamma(y + 1))
}
ppo <- polish(coef(po), llpo)
refs("pois", ppo, llpo(ppo))

# Tobit on PSID1976.
data("PSID1976", package = "AER")
p76 <- PSID1976
nwifeinc <- (p76$fincome - p76$hours * p76$wage) / 1000
Z <- cbind(1, nwifeinc, p76$education, p76$experience, p76$experience^2, p76$age, p76$youngkids, p76$oldkids)
h <- p76$hours
tb <- tobit(h ~ nwifeinc + education + experience + I(experience^2) + age + youngkids + oldkids,
            data = data.frame(h, nwifeinc, p76))
lltb <- function(p) {
  m <- drop(Z %*% p[1:8])
  sg <- p[9]
  if (sg <= 0) return(-Inf)
  sum(ifelse(h > 0, dnorm((h - m) / sg, log = TRUE) - log(sg), pnorm(-m / sg, log.p = TRUE)))
}
ptb <- polish(c(coef(tb), tb$scale), lltb)
say(sprintf("pagecreate(page=psid) u %d", length(h)), fill("hours", h), fill("nwifeinc", nwifeinc),
    fill("educ", p76$education), fill("exper", p76$experience), fill("age", p76$age),
    fill("kidslt6", p76$youngkids), fill("kidsge6", p76$oldkids))
refs("tobit", ptb, lltb(ptb))

# Ordered probit on housing, the rows repeated Freq times.
hs <- housing[rep(seq_len(nrow(housing)), housing$Freq), ]
W <- cbind(as.numeric(hs$Infl == "Medium"), as.numeric(hs$Infl == "High"), as.numeric(hs$Type == "Apartment"),
           as.numeric(hs$Type == "Atrium"), as.numeric(hs$Type == "Terrace"), as.numeric(hs$Cont == "High"))
sat <- as.integer(hs$Sat)
op <- polr(Sat ~ Infl + Type + Cont, data = hs, method = "probit")
llop <- function(p) {
  xb <- drop(W %*% p[1:6])
  cut <- c(-Inf, p[7:8], Inf)
  if (p[8] <= p[7]) return(-Inf)
  sum(log(pnorm(cut[sat + 1] - xb) - pnorm(cut[sat] - xb)))
}
pop <- polish(c(coef(op), op$zeta), llop)
say(sprintf("pagecreate(page=housing) u %d", length(sat)), fill("sat", sat), fill("inflm", W[, 1]),
    fill("inflh", W[, 2]), fill("tapt", W[, 3]), fill("tatr", W[, 4]), fill("tter", W[, 5]), fill("conth", W[, 6]))
refs("op", pop, llop(pop))

# Weibull on lung: log time = b0 + b1 age + b2 sex + s w.
lg <- lung
wb <- survreg(Surv(time, status) ~ age + sex, data = lg, dist = "weibull")
lt <- log(lg$time)
V <- cbind(1, lg$age, lg$sex)
event <- lg$status == 2
llwb <- function(p) {
  sg <- p[4]
  if (sg <= 0) return(-Inf)
  z <- (lt - drop(V %*% p[1:3])) / sg
  sum(ifelse(event, z - exp(z) - log(sg), -exp(z)))
}
pwb <- polish(c(coef(wb), wb$scale), llwb)
say(sprintf("pagecreate(page=lung) u %d", length(lt)), fill("logtime", lt), fill("agey", lg$age),
    fill("sex", lg$sex), fill("censd", as.numeric(!event)))
refs("weib", pwb, llwb(pwb))

# Eckerle4 (NIST StRD): y = b1 / b2 exp(-(x - b3)^2 / (2 b2^2)).
ek <- read.table("eckerle4.txt", comment.char = "#")
ey <- ek[, 1]
ex <- ek[, 2]
b <- c(1.5543827178, 4.0888321754, 451.54121844)
ssr <- sum((ey - b[1] / b[2] * exp(-0.5 * ((ex - b[3]) / b[2])^2))^2)
n <- length(ey)
say(sprintf("pagecreate(page=eckerle) u %d", n), fill("ey", ey), fill("ex", ex),
    s("ref_eck_c1", b[1]), s("ref_eck_c2", b[2]), s("ref_eck_c3", b[3]), s("ref_eck_c4", log(ssr / n)),
    s("ref_eck_ll", -n / 2 * (log(2 * pi * ssr / n) + 1)))
writeLines(out, "../_ml_maxima_reference.prg")
