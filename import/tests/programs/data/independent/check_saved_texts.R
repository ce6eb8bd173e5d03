# Reads the CSV file save_texts_and_times_other_readers_read.prg wrote with
# R's read.csv (the file is Windows-1252) and as.POSIXct, and checks every
# value against what the program gave. Stops with a message on a mismatch.
args <- commandArgs(trailingOnly = TRUE)
frame <- read.csv(args[1], fileEncoding = "windows-1252", stringsAsFactors = FALSE)
check <- function(what, got, want) {
  if (!identical(got, want)) stop(sprintf("%s: %s, not %s", what, paste(got, collapse = " | "),
                                          paste(want, collapse = " | ")), call. = FALSE)
}
check("names", frame$NAME, c("caf\u00e9", "  spaced  ", "thr\u20ac\nee", "four", "five", "six"))
check("numbers", frame$X, c(1/3, .Machine$double.xmax, -exp(1), 1e-300, 2^53, 123456789.123456789))
stamps <- as.POSIXct(frame$STAMP, tz = "UTC")
check("times", format(stamps, "%Y-%m-%d %H:%M:%OS3"),
      c("2020-02-29 13:45:56.500", "2038-01-19 03:14:07.000", "1970-01-01 00:00:00.000",
        "1960-01-01 06:00:00.000", "1970-01-01 00:00:00.250", "1960-01-01 06:30:00.125"))
