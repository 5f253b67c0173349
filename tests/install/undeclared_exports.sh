#!/usr/bin/env bash
# undeclared_exports.sh INCLUDE_DIR LIBRARY
# Prints, one a line and demangled, every symbol LIBRARY exports that no header below
# INCLUDE_DIR declares: what such a header marks with DM_EXPORT (a class, with its
# members, type information and virtual table, or a function), each under the
# namespaces that header opens around it. Prints nothing for a library that exports only
# its installed interface.
set -euo pipefail
include=$1 library=$2

# One declared name a line: "class NAME" or "function NAME", NAME fully qualified.
declared=$(find "$include" -name '*.h' -exec awk '
  /^namespace [A-Za-z_0-9]+ \{/ { scope[++depth] = $2 "::"; next }
  /^\}.*namespace/ { if (depth > 0) depth--; next }
  {
    prefix = ""
    for (i = 1; i <= depth; i++) prefix = prefix scope[i]
  }
  match($0, /class DM_EXPORT [A-Za-z_0-9]+/) {
    n = split(substr($0, RSTART, RLENGTH), words, " ")
    print "class " prefix words[n]
    next
  }
  /^DM_EXPORT / && match($0, /[A-Za-z_0-9]+\(/) {
    print "function " prefix substr($0, RSTART, RLENGTH - 1)
  }' {} + | sort -u)

nm -D --defined-only "$library" | awk '$2 != "U" && $2 != "w" { print $3 }' | c++filt | sort -u \
  | awk -v declared="$declared" '
    BEGIN {
      n = split(declared, lines, "\n")
      for (i = 1; i <= n; i++) {
        split(lines[i], word, " ")
        if (word[1] == "class") classes[word[2]] = 1; else functions[word[2]] = 1
      }
    }
    {
      symbol = $0
      if (match(symbol, /^(typeinfo name|typeinfo|vtable|VTT|construction vtable) for /)) {
        if (substr(symbol, RLENGTH + 1) in classes) next
        print symbol
        next
      }
      name = symbol
      gsub(/\[abi:[a-z0-9]+\]/, "", name)
      sub(/\(.*$/, "", name)
      if (name !~ / / && name in functions) next
      owner = name
      sub(/::[^:]*$/, "", owner)
      if (name !~ / / && owner != name && owner in classes) next
      print symbol
    }'
