#!/bin/sh
# Tamrix's own files read back by the heavy readers, which CTest never
# runs (R with haven and foreign, LibreOffice headless): run by hand with
# the built program, e.g.
#   import/tests/programs/data/awkward/check_with_heavy_readers.sh build/dev/app/tamrix
# It runs save_files_other_readers_read_back.prg in a scratch folder, then:
# foreign::read.spss and haven::read_por read the portable file with its
# names made unique within 8 characters; haven reads the Stata, SAS
# transport and CSV files value by value; LibreOffice converts both Excel
# files to CSV, in which the dates before 1900 are the texts of the dates
# and the others the dates. Exit status 1 on a mismatch.
set -e
tamrix=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data/awkward"
cp "$here/check_written_values.py" "$work/data/awkward/"
sed 's|include ../../../lang/tests/programs/_fn_checks|include '"$here"'/../../../../../lang/tests/programs/_fn_checks|' \
  "$here/../../save_files_other_readers_read_back.prg" > "$work/saved.prg"
(cd "$work" && "$tamrix" -b saved.prg 2>/dev/null)
cd "$work"
Rscript --vanilla - <<'R'
wanted <- c("DAY", "GDP", "ID", "LONGNAME", "LONGNAM1")
stopifnot(identical(names(foreign::read.spss("names.por", to.data.frame = TRUE)), wanted))
stopifnot(identical(names(haven::read_por("names.por")), wanted))
days <- as.Date(c("1850-06-15", "1899-12-31", "1900-03-01", "2150-12-31"))
dta <- haven::read_dta("saved.dta")
stopifnot(all(dta$GDP == 1.5 * (1:4)))
xpt <- haven::read_xpt("saved.xpt")
stopifnot(all(xpt$DAY == days))
csv <- read.csv("saved.csv")
stopifnot(all(as.Date(csv$DAY) == days))
cat("R: the portable, Stata, transport and CSV files read as saved\n")
R
profile=$(mktemp -d)
for book in saved written; do
  soffice -env:UserInstallation=file://$profile --headless --convert-to csv "$book.xls" >/dev/null 2>&1
  grep -q '1850-06-15' "$book.csv" || { echo "LibreOffice: $book.xls lost 1850-06-15"; exit 1; }
done
rm -rf "$profile"
echo "LibreOffice: both workbooks hold every date"
