# Writes estimation/tests/programs/_ftse_returns.prg: the daily FTSE 100
# returns 100 diff(log(FTSE)) of R's EuStockMarkets (1991-1998, 1859
# returns), as a page of one series.
#
#   Rscript estimation/tests/data/make_ftse_returns.R
r <- 100 * diff(log(as.numeric(EuStockMarkets[, "FTSE"])))
chunks <- split(sprintf("%.12g", r), ceiling(seq_along(r) / 10))
lines <- c("' The FTSE 100 returns of R's EuStockMarkets, written by",
           "' estimation/tests/data/make_ftse_returns.R.",
           sprintf("pagecreate(page=ftse) u %d", length(r)),
           sprintf("vector(%d) v_r", length(r)),
           paste0("v_r.fill ", paste(sapply(chunks, paste, collapse = ", "), collapse = ", ")),
           "mtos(v_r, r)")
writeLines(lines, "estimation/tests/programs/_ftse_returns.prg")
