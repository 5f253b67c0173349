# dm_release_date(CHANGELOG VERSION OUT_VAR) sets OUT_VAR to the date of VERSION's
# release, read from its heading in CHANGELOG: "## VERSION - YYYY-MM-DD". What carries
# the date (the manual pages) then reads the same for every build of one release,
# whenever it is built. A version without a dated heading stops the configure: a release
# is not built before its changelog entry is written.
function(dm_release_date changelog version out_var)
  if(NOT EXISTS "${changelog}")
    message(FATAL_ERROR "${changelog} is missing: the manual pages take the release's date from it.")
  endif()
  string(REPLACE "." "\\." version_pattern "${version}")
  file(STRINGS "${changelog}" headings REGEX "^## ")
  foreach(heading IN LISTS headings)
    if(heading MATCHES "^## ${version_pattern} - ([0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9])[ \t\r]*$")
      set(${out_var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${changelog} has no heading \"## ${version} - YYYY-MM-DD\" for the version "
                      "${version} that project() gives. The manual pages take the release's date from "
                      "it: add the release's heading with its date, or set project() to a version listed "
                      "there.")
endfunction()
