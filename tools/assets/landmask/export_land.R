# Writes the land outlines of Natural Earth (public domain; Debian's r-cran-rnaturalearthdata) as
# plain text for land-mask: a line "P" opens a country, "R" one of its rings (outer or hole), and
# each following "longitude latitude" line is a vertex of that ring.
suppressMessages(library(sp))
args <- commandArgs(trailingOnly = TRUE)
out <- file(if (length(args) > 0) args[[1]] else "land-outlines.txt", "w")
for (country in rnaturalearthdata::countries50@polygons) {
  writeLines("P", out)
  for (ring in country@Polygons) {
    writeLines("R", out)
    xy <- ring@coords
    writeLines(sprintf("%.5f %.5f", xy[, 1], xy[, 2]), out)
  }
}
close(out)
