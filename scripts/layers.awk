# The reader of cmake/layers.txt that scripts/check-layers and scripts/check-links share
# (awk -f scripts/layers.awk -f CHECK). read_layers(FILE) fills:
#   nfloors, floor_name[f], floor_paths[f, k] for k = 1..nfloor_paths[f] (f = 0 lowest)
#   rank_of[LIBRARY] (1 lowest, counted across the floors), lib_floor[LIBRARY],
#   rank_line[LIBRARY] (its line in the file)
#   seam[LIBRARY, OTHER] for every seam row
#   ntool_patterns, tool_pattern[k] (as regular expressions)
# and returns the count of malformed rows, each reported on stderr as PREFIX: ....
function read_layers(file, prefix,   row, w, n, k, bad, line, rank) {
  nfloors = 0; rank = 0; ntool_patterns = 0; bad = 0; line = 0
  while ((getline row < file) > 0) {
    line++
    sub(/#.*/, "", row)
    n = split(row, w, " ")
    if (n == 0) continue
    if (w[1] == "floor" && n >= 3) {
      floor_name[nfloors] = w[2]
      nfloor_paths[nfloors] = n - 2
      for (k = 3; k <= n; k++) floor_paths[nfloors, k - 2] = w[k]
      nfloors++
    } else if (w[1] == "rank" && n >= 2 && nfloors > 0) {
      rank++
      for (k = 2; k <= n; k++) {
        if (w[k] in rank_of) {
          print prefix ": " file ":" line ": " w[k] " is ranked twice" > "/dev/stderr"
          bad++
        }
        rank_of[w[k]] = rank; lib_floor[w[k]] = nfloors - 1; rank_line[w[k]] = line
      }
    } else if (w[1] == "seam" && n == 3) {
      seam[w[2], w[3]] = 1
    } else if (w[1] == "tools" && n >= 2) {
      for (k = 2; k <= n; k++) tool_pattern[++ntool_patterns] = glob_regex(w[k])
    } else {
      print prefix ": " file ":" line ": a row this reader does not know: " row > "/dev/stderr"
      bad++
    }
  }
  close(file)
  if (nfloors == 0) {
    print prefix ": " file " names no floor" > "/dev/stderr"
    bad++
  }
  return bad
}

# A pattern with * (any characters) as an anchored regular expression.
function glob_regex(g,   out, i, c) {
  out = "^"
  for (i = 1; i <= length(g); i++) {
    c = substr(g, i, 1)
    if (c == "*") out = out ".*"
    else if (c ~ /[.+?()|\[\]{}^$\\]/) out = out "\\" c
    else out = out c
  }
  return out "$"
}

# The floor of a path: the one with the longest folder it lies in (or the file itself);
# -1 outside the floors.
function floor_of(p,   f, k, q, best, len) {
  best = -1; len = 0
  for (f = 0; f < nfloors; f++)
    for (k = 1; k <= nfloor_paths[f]; k++) {
      q = floor_paths[f, k]
      if (length(q) > len && (p == q || (q ~ /\/$/ && substr(p, 1, length(q)) == q))) {
        best = f; len = length(q)
      }
    }
  return best
}

# A floor's name as the reports print it.
function floor_label(f,   s) {
  s = floor_name[f]
  gsub(/-/, " ", s)
  return s
}

function is_tool_header(p,   k) {
  for (k = 1; k <= ntool_patterns; k++)
    if (p ~ tool_pattern[k]) return 1
  return 0
}
