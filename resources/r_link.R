# The R side of the program's R link. The program starts R with this script
# and the link's folder as its one argument; requests come through the pipe
# "to_r" and answers go back through "from_r", in the frames the program's
# README describes. Base R only, so that any R 4 runs it.
local({
  folder <- commandArgs(trailingOnly = TRUE)[[1L]]
  out <- fifo(file.path(folder, "from_r"), open = "wb", blocking = TRUE)
  inp <- fifo(file.path(folder, "to_r"), open = "rb", blocking = TRUE)
  known <- c("names", "dim", "dimnames", "class", "levels", "tsp", "row.names")

  wint <- function(con, x) writeBin(as.integer(x), con, size = 4L, endian = "little")
  wdbl <- function(con, x) writeBin(as.double(x), con, size = 8L, endian = "little")
  wtext <- function(con, s) {
    if (is.na(s)) return(wint(con, -1L))
    b <- charToRaw(enc2utf8(as.character(s)))
    wint(con, length(b))
    if (length(b) > 0L) writeBin(b, con)
  }
  wvalue <- function(con, x) {
    if (is.null(x)) return(wint(con, c(0L, 0L, 0L)))
    a <- attributes(x)
    a <- a[intersect(names(a), known)]
    if (is.list(x)) {
      wint(con, c(5L, length(x)))
      for (e in x) wvalue(con, if (is.null(e)) NULL else e)
    } else if (is.logical(x)) {
      wint(con, c(1L, length(x)))
      wint(con, x)
    } else if (is.integer(x)) {
      wint(con, c(2L, length(x)))
      wint(con, x)
    } else if (is.double(x)) {
      wint(con, c(3L, length(x)))
      wdbl(con, x)
    } else if (is.atomic(x)) {
      x <- as.character(x)
      wint(con, c(4L, length(x)))
      for (s in x) wtext(con, s)
    } else {
      # Functions, environments and the like hold no data to transfer.
      return(wint(con, c(0L, 0L, 0L)))
    }
    wint(con, length(a))
    for (n in names(a)) {
      wtext(con, n)
      wvalue(con, a[[n]])
    }
  }

  rint <- function(con, n = 1L) readBin(con, "integer", n, size = 4L, endian = "little")
  rdbl <- function(con, n) readBin(con, "double", n, size = 8L, endian = "little")
  rtext <- function(con) {
    n <- rint(con)
    if (n < 0L) return(NA_character_)
    if (n == 0L) return("")
    s <- rawToChar(readBin(con, "raw", n))
    Encoding(s) <- "UTF-8"
    s
  }
  rvalue <- function(con) {
    type <- rint(con)
    n <- rint(con)
    x <- switch(type + 1L,
                NULL,
                as.logical(rint(con, n)),
                rint(con, n),
                rdbl(con, n),
                vapply(seq_len(n), function(i) rtext(con), ""),
                lapply(seq_len(n), function(i) rvalue(con)))
    for (i in seq_len(rint(con))) {
      name <- rtext(con)
      v <- rvalue(con)
      attr(x, name) <- v
    }
    x
  }

  answer <- function(write) {
    con <- rawConnection(raw(0L), "wb")
    write(con)
    body <- rawConnectionValue(con)
    close(con)
    flush(stdout())
    flush(stderr())
    wint(out, length(body))
    writeBin(body, out)
    flush(out)
  }
  failed <- function(message) answer(function(con) { wint(con, 2L); wtext(con, message) })

  # Warnings reach the console as they come: the loop below never returns to
  # the top level, where R would otherwise print them.
  run <- function(text, visible) {
    withCallingHandlers({
      value <- NULL
      for (e in parse(text = text, keep.source = FALSE)) {
        r <- withVisible(eval(e, envir = globalenv()))
        value <- r$value
        if (visible && r$visible) print(r$value)
      }
      value
    }, warning = function(w) {
      message("Warning message:\n", conditionMessage(w))
      invokeRestart("muffleWarning")
    })
  }

  information <- function(item) {
    switch(as.character(item),
           "0" = R.version.string,
           "1" = R.version$nickname,
           "2" = R.version$platform,
           "3" = R.version$`svn rev`,
           "4" = R.version$minor,
           "5" = R.version$major,
           "")
  }

  answer(function(con) wint(con, 4L))
  repeat {
    size <- rint(inp)
    if (length(size) == 0L) break
    body <- readBin(inp, "raw", size)
    con <- rawConnection(body, "rb")
    kind <- rint(con)
    if (kind == 5L) {
      close(con)
      break
    }
    tryCatch({
      if (kind == 1L) {
        value <- run(rtext(con), FALSE)
        answer(function(c) { wint(c, 1L); wvalue(c, value) })
      } else if (kind == 2L) {
        run(rtext(con), TRUE)
        answer(function(c) wint(c, 0L))
      } else if (kind == 3L) {
        name <- rtext(con)
        assign(name, rvalue(con), envir = globalenv())
        answer(function(c) wint(c, 0L))
      } else if (kind == 4L) {
        text <- information(rint(con))
        answer(function(c) { wint(c, 3L); wtext(c, text) })
      } else {
        failed("unknown request")
      }
    }, error = function(e) failed(conditionMessage(e)))
    close(con)
  }
  close(inp)
  close(out)
})
