# Reference values of the Poisson log-linear fit in ml_optimizer_test.cpp:
# Rscript estimation/tests/data/make_poisson_reference.R
x <- c(1, 2, 3, 4, 5, 6, 7, 8, 9, 10)
y <- c(2, 1, 4, 2, 7, 3, 9, 6, 15, 10)
f <- glm(y ~ x, family = poisson, control = glm.control(epsilon = 1e-14, maxit = 100))
cat(sprintf("coefficient %.12e\n", coef(f)), sep = "")
cat(sprintf("std.error %.12e\n", sqrt(diag(vcov(f)))), sep = "")
cat(sprintf("loglik %.12e\n", as.numeric(logLik(f))))
