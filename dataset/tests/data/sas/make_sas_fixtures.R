# Makes the SAS fixtures of the dataset tests with haven, and the values
# they hold as R knows them:
#   cd dataset/tests/data/sas && Rscript --vanilla make_sas_fixtures.R
# (needs r-base-core and r-cran-haven; run by hand, the outputs are committed).
suppressMessages(library(haven))
d <- data.frame(
  ID = c(1, 2, 3, 4),
  NAME = c("alpha", "b", "", "delta longer"),
  WEIGHT = c(61.5, -0.25, 1e10, NA),
  BORN = as.Date(c("1960-01-01", "1999-12-31", "1959-12-31", NA)),
  STAMP = as.POSIXct(c("1960-01-01 00:00:00", "2011-01-05 14:30:00", "1900-03-01 23:59:59", NA), tz = "UTC"),
  stringsAsFactors = FALSE)
d$CODE <- c(7, tagged_na("A"), tagged_na("Z"), NA)
attr(d$WEIGHT, "label") <- "Weight in kilograms"
attr(d$NAME, "label") <- "Given name"
d$BORN <- structure(d$BORN, format.sas = "DATE9")
d$STAMP <- structure(d$STAMP, format.sas = "DATETIME20")
write_xpt(d, "haven_mixed.xpt", version = 5, name = "MIXED")
# The sas7bdat writer keeps no special missing values.
s <- d
s$CODE <- c(7, NA, NA, NA)
suppressWarnings(write_sas(s, "haven_mixed.sas7bdat"))
# The expected values: days and seconds from 1960-01-01, "." for NA and the
# letter of a tagged missing value.
show <- function(x) {
  tag <- na_tag(x)
  ifelse(!is.na(tag), toupper(tag), ifelse(is.na(x), ".", sprintf("%.15g", x)))
}
out <- data.frame(
  ID = show(d$ID), NAME = d$NAME, WEIGHT = show(unclass(d$WEIGHT)),
  BORN = show(as.numeric(d$BORN) + 3653),
  STAMP = show(as.numeric(d$STAMP) + 3653 * 86400),
  CODE = show(unclass(d$CODE)))
write.table(out, "haven_mixed.expected", sep = "|", quote = FALSE, row.names = FALSE)
