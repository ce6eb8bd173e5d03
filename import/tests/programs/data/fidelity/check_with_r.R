# Reads the files of the fidelity table (expected.tsv, fixture_table.py
# describes it) whose readers name haven, foreign, readxl or fread with
# those R packages, and compares every value with the table. Run from the
# folder the table's file names start from, after
# read_and_write_files_as_their_writers_mean.prg wrote its files there
# (check_with_r.sh does both); outside the program suite, as these packages
# are no part of the build's machines.
#
# usage: Rscript check_with_r.R TABLE
# Stops with one line for each value that differs.
suppressPackageStartupMessages({
  library(haven)
  library(foreign)
  library(readxl)
  library(data.table)
})
args <- commandArgs(trailingOnly = TRUE)
table <- read.delim(args[1], quote = "", colClasses = "character", na.strings = character(0),
                    fileEncoding = "UTF-8", comment.char = "")

# A file as one reader reads it: its columns (names lower-cased), the value
# labels and the column labels by column.
open_file <- function(reader, path) {
  labels <- list()
  descriptions <- list()
  if (reader == "haven") {
    frame <- switch(tools::file_ext(path), dta = read_dta(path), sav = read_sav(path), por = read_por(path),
                    xpt = read_xpt(path))
    for (name in names(frame)) {
      labels[[tolower(name)]] <- attr(frame[[name]], "labels")
      descriptions[[tolower(name)]] <- attr(frame[[name]], "label")
    }
    frame <- as.data.frame(lapply(frame, function(x) if (inherits(x, "haven_labelled")) zap_labels(x) else x))
  } else if (reader == "foreign") {
    ext <- tools::file_ext(path)
    if (ext == "dta") {
      frame <- read.dta(path, convert.factors = FALSE)
      tables <- attr(frame, "label.table")
      for (i in seq_along(names(frame))) {
        table_name <- attr(frame, "val.labels")[i]
        if (!is.na(table_name) && nzchar(table_name)) labels[[tolower(names(frame)[i])]] <- tables[[table_name]]
      }
    } else if (ext == "sav" || ext == "por") {
      frame <- read.spss(path, to.data.frame = TRUE, use.value.labels = FALSE)
      for (name in names(frame)) labels[[tolower(name)]] <- attr(frame[[name]], "value.labels")
    } else {
      frame <- read.xport(path)
    }
  } else if (reader == "readxl") {
    frame <- as.data.frame(read_xls(path))
  } else if (reader == "fread") {
    # The program writes its texts in Windows-1252.
    frame <- as.data.frame(fread(path, encoding = "Latin-1"))
  }
  # The texts of Stata 113 and 114 and of transport files name no encoding:
  # foreign and haven's transport reader give their bytes as they stand, as
  # users of those files decode them (this program writes Windows-1252);
  # read.spss keeps the blanks that pad a text to its variable's width.
  raw_bytes <- (reader == "foreign" && tools::file_ext(path) %in% c("dta", "xpt")) ||
    (reader == "haven" && tools::file_ext(path) == "xpt")
  for (name in names(frame)) {
    if (!is.character(frame[[name]])) next
    if (raw_bytes) frame[[name]] <- iconv(frame[[name]], "CP1252", "UTF-8")
    if (reader == "foreign" && tools::file_ext(path) %in% c("sav", "por")) frame[[name]] <- sub(" +$", "", frame[[name]])
  }
  names(frame) <- tolower(names(frame))
  list(frame = frame, labels = labels, descriptions = descriptions)
}

stamp_text <- function(cell, with_time) {
  if (is.character(cell)) cell <- as.POSIXct(cell, tz = "UTC")
  if (inherits(cell, "Date")) cell <- as.POSIXct(format(cell), tz = "UTC")
  seconds <- round(as.numeric(cell) * 1000) / 1000
  when <- as.POSIXct(seconds + 1e-6, origin = "1970-01-01", tz = "UTC")
  format(when, if (with_time) "%Y-%m-%d %H:%M:%OS3" else "%Y-%m-%d")
}

check <- function(opened, column, row, want) {
  colon <- regexpr(":", want, fixed = TRUE)
  kind <- if (colon > 0) substr(want, 1, colon - 1) else want
  arg <- if (colon > 0) substring(want, colon + 1) else ""
  frame <- opened$frame
  if (column == "*") {
    if (kind == "rows" && nrow(frame) != as.integer(arg)) return(paste(nrow(frame), "rows"))
    return(NULL)
  }
  column <- tolower(column)
  if (!(column %in% names(frame))) return(paste("no column among", paste(names(frame), collapse = " ")))
  if (kind == "desc") {
    got <- opened$descriptions[[column]]
    if (is.null(got)) got <- ""
    return(if (identical(got, arg)) NULL else paste0("[", got, "]"))
  }
  if (row > nrow(frame)) return(paste("no row", row))
  cell <- frame[[column]][row]
  missing <- is.na(cell) || (is.character(cell) && cell == "")
  if (kind == "missing") return(if (missing) NULL else format(cell))
  if (missing) return("a missing value")
  # A number must read as a number, not as a text of its digits.
  if ((kind == "n" || startsWith(kind, "~")) && !is.numeric(cell)) return(paste0("the text [", cell, "]"))
  if (kind == "n") return(if (as.numeric(cell) == as.numeric(arg)) NULL else format(cell, digits = 17))
  if (startsWith(kind, "~")) {
    tol <- as.numeric(substring(kind, 2))
    ok <- abs(as.numeric(cell) - as.numeric(arg)) <= tol * abs(as.numeric(arg))
    return(if (ok) NULL else format(cell, digits = 17))
  }
  if (kind == "t") {
    wanted <- gsub("\\s", " ", gsub("\\n", "\n", arg, fixed = TRUE), fixed = TRUE)
    return(if (identical(enc2utf8(as.character(cell)), wanted)) NULL else paste0("[", cell, "]"))
  }
  if (kind == "len") return(if (nchar(cell) == as.integer(arg)) NULL else paste("a text of", nchar(cell)))
  if (kind %in% c("d", "day")) {
    got <- stamp_text(cell, kind == "d")
    return(if (got == arg) NULL else got)
  }
  if (kind == "label") {
    codes <- opened$labels[[column]]
    got <- names(codes)[codes == as.numeric(cell)]
    return(if (length(got) == 1 && got == arg) NULL else paste0("[", paste(got, collapse = "|"), "]"))
  }
  paste("no check", kind)
}

failures <- character(0)
opened <- list()
for (i in seq_len(nrow(table))) {
  line <- table[i, ]
  for (reader in intersect(strsplit(line$readers, ",")[[1]], c("haven", "foreign", "readxl", "fread"))) {
    key <- paste(reader, line$src)
    if (is.null(opened[[key]])) opened[[key]] <- open_file(reader, line$src)
    got <- check(opened[[key]], line$col, as.integer(line$obs), line$want)
    if (!is.null(got))
      failures <- c(failures, sprintf("%s: %s %s(%s) %s reads %s", reader, line$src, line$col, line$obs, line$want, got))
  }
}
if (length(failures) > 0) stop(paste(c("", failures), collapse = "\n"), call. = FALSE)
cat("R: every value as the table says, in", length(opened), "readings of",
    length(unique(sub("^[^ ]+ ", "", names(opened)))), "files\n")
