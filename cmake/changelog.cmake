# CHANGELOG.md is the one record of Quor's releases: the version check, the AppStream releases
# and the Debian changelog are read from it.

# The released entries of the changelog, newest first, as VERSION=YYYY-MM-DD items of out.
# A heading that is neither a release nor "## [Unreleased]" stops the configuration.
function(quor_changelog_releases file out)
  file(STRINGS "${file}" headings REGEX "^## ")
  set(releases)
  foreach(heading IN LISTS headings)
    if(heading MATCHES "^## \\[([0-9]+\\.[0-9]+\\.[0-9]+)\\] - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
      list(APPEND releases "${CMAKE_MATCH_1}=${CMAKE_MATCH_2}")
    elseif(NOT heading STREQUAL "## [Unreleased]")
      message(FATAL_ERROR "${file}: \"${heading}\" is neither \"## [VERSION] - YYYY-MM-DD\" "
                          "nor \"## [Unreleased]\"")
    endif()
  endforeach()
  set(${out} "${releases}" PARENT_SCOPE)
endfunction()

# YYYY-MM-DD as a Debian changelog's date, midnight UTC: "Thu, 24 Dec 2026 00:00:00 +0000".
function(quor_debian_date iso out)
  string(REPLACE "-" ";" parts "${iso}")
  list(GET parts 0 year)
  list(GET parts 1 month)
  list(GET parts 2 day)
  string(REGEX REPLACE "^0" "" month "${month}")
  string(REGEX REPLACE "^0" "" day "${day}")
  # Days since 1970-01-01 (a Thursday), counting years from March so that the leap day ends one.
  if(month LESS_EQUAL 2)
    math(EXPR year_from_march "${year} - 1")
    math(EXPR month_from_march "${month} + 9")
  else()
    set(year_from_march ${year})
    math(EXPR month_from_march "${month} - 3")
  endif()
  math(EXPR days "365 * ${year_from_march} + ${year_from_march} / 4 - ${year_from_march} / 100 + \
${year_from_march} / 400 + (153 * ${month_from_march} + 2) / 5 + ${day} - 1 - 719468")
  math(EXPR weekday "(${days} + 4) % 7")
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET weekdays ${weekday} weekday_name)
  math(EXPR month_index "${month} - 1")
  list(GET months ${month_index} month_name)
  if(day LESS 10)
    set(day "0${day}")
  endif()
  set(${out} "${weekday_name}, ${day} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

# The changelog in Debian's format, for the package named package by maintainer: an entry per
# release, its lines indented by two ("### Added" becomes "Added:", "- " an asterisk, the
# lines that continue an item two further). What is not yet released is left out.
function(quor_debian_changelog file package maintainer out)
  file(READ "${file}" text)
  # One list item per line: the list's own separator and brackets, which would join or split
  # lines, stand aside meanwhile.
  string(ASCII 1 semicolon)
  string(ASCII 2 open)
  string(ASCII 3 close)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE "[" "${open}" text "${text}")
  string(REPLACE "]" "${close}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")

  set(debian "")
  set(in_release OFF)
  set(entry_end "")
  foreach(line IN LISTS lines)
    string(REPLACE "${open}" "[" line "${line}")
    string(REPLACE "${close}" "]" line "${line}")
    string(REPLACE "${semicolon}" ";" line "${line}")
    if(line MATCHES "^## \\[([0-9.]+)\\] - ([0-9-]+)$")
      quor_debian_date("${CMAKE_MATCH_2}" date)
      string(APPEND debian "${entry_end}${package} (${CMAKE_MATCH_1}) unstable; urgency=medium\n")
      set(entry_end "\n -- ${maintainer}  ${date}\n\n")
      set(in_release ON)
    elseif(line MATCHES "^## ")
      set(in_release OFF)
    elseif(NOT in_release)
      # the title and the introduction, or what is not yet released
    elseif(line STREQUAL "")
      string(APPEND debian "\n")
    elseif(line MATCHES "^### (.*)$")
      string(APPEND debian "  ${CMAKE_MATCH_1}:\n")
    elseif(line MATCHES "^- (.*)$")
      string(APPEND debian "  * ${CMAKE_MATCH_1}\n")
    else()
      string(APPEND debian "  ${line}\n")
    endif()
  endforeach()
  string(REGEX REPLACE "\n\n+ --" "\n\n --" debian "${debian}${entry_end}")
  string(REGEX REPLACE "\n+$" "\n" debian "${debian}")
  set(${out} "${debian}" PARENT_SCOPE)
endfunction()
