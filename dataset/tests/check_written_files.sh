#!/bin/sh
# Reads the files that the dataset tests write with other programs: Stata
# files with R's haven::read_dta and foreign::read.dta (versions 105 to
# 113, the ones it reads), SPSS system and portable files with
# pspp-convert, transport libraries with foreign::read.xport (every
# member) and haven::read_xpt (libraries of one member: it reads on past
# the first). What they read is compared with check_written_files.expected.
# These programs are too heavy for the test machines, so this runs by hand:
#   dataset/tests/check_written_files.sh build/dev
# (needs r-base-core, r-cran-haven, r-cran-foreign and pspp).
set -e
build=$(cd "${1:-build/dev}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
kept=$(mktemp -d)
trap 'rm -rf "$kept"' EXIT
TAMRIX_KEEP_WRITTEN_FILES=$kept "$build/dataset/tests/dataset_tests" \
  --gtest_filter='StataFile.EachVersionIsWrittenAndReadBack:SpssFile.SharedLabelSetsBecomeOneTable:PortableFile.WritesAFileThatReadsBack:SasTransportFile.*' \
  >/dev/null
cd "$kept"
{
  Rscript --vanilla - *.dta <<'R'
show <- function(df) {
  df[] <- lapply(df, function(x) {
    if (inherits(x, "Date")) format(x) else if (is.numeric(x)) format(as.numeric(x), digits = 10, trim = TRUE)
    else as.character(x)
  })
  write.table(df, sep = "|", quote = FALSE, row.names = FALSE, na = ".")
}
labels <- function(values) if (length(values) > 0) cat("labels:", paste(names(values), values, sep = "=", collapse = " "), "\n")
for (f in commandArgs(trailingOnly = TRUE)) {
  version <- as.integer(readBin(f, "raw", 1))
  if (version >= 104) {
    d <- haven::read_dta(f)
    cat(f, version, "haven\n")
    show(as.data.frame(lapply(d, function(x) if (inherits(x, "haven_labelled")) as.numeric(x) else x)))
    labels(attr(d$b, "labels"))
  }
  if (version >= 105 && version <= 113) {
    e <- foreign::read.dta(f, convert.factors = FALSE)
    cat(f, version, "foreign\n")
    show(e)
    labels(attr(e, "label.table")$yesno)
  }
}
R
  Rscript --vanilla - *.xpt <<'R'
for (f in commandArgs(trailingOnly = TRUE)) {
  members <- foreign::read.xport(f)
  single <- is.data.frame(members)
  if (single) members <- list(FIRST = members)
  cat(f, "foreign:", names(members), "\n")
  for (m in names(members)) write.table(members[[m]], sep = "|", quote = FALSE, row.names = FALSE, na = ".")
  if (single) {
    cat(f, "haven\n")
    write.table(as.data.frame(haven::read_xpt(f)), sep = "|", quote = FALSE, row.names = FALSE, na = ".")
  }
}
R
  for f in *.sav *.por; do
    pspp-convert "$f" "${f%.*}.csv"
    echo "$f pspp-convert"
    cat "${f%.*}.csv"
  done
} >"$kept/read.txt" 2>&1
diff -u "$here/check_written_files.expected" "$kept/read.txt"
echo "the other programs read what the tests wrote"
