# The Windows download's time, taken from the sources instead of the clock: the
# date of the newest entry of CHANGELOG.md, midnight UTC, as seconds since
# 1970 (SQUARES_SOURCE_DATE_EPOCH). Two builds of one commit then stamp
# every file and archive member alike, wherever and whenever they run.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md newest REGEX "^## [0-9.]+ - [0-9]+-[0-9]+-[0-9]+$" LIMIT_COUNT 1)
if(NOT newest MATCHES "([0-9]+)-0*([0-9]+)-0*([0-9]+)$")
  message(FATAL_ERROR "CHANGELOG.md: no dated entry (## VERSION - YYYY-MM-DD) to take the packages' time from")
endif()
set(year ${CMAKE_MATCH_1})
set(month ${CMAKE_MATCH_2})
set(day ${CMAKE_MATCH_3})
# Days from 1970-01-01 to the date in the proleptic Gregorian calendar,
# counted in 400-year eras from a year that starts in March.
if(month LESS_EQUAL 2)
  math(EXPR year "${year} - 1")
  math(EXPR month_from_march "${month} + 9")
else()
  math(EXPR month_from_march "${month} - 3")
endif()
math(EXPR era "${year} / 400")
math(EXPR year_of_era "${year} - ${era} * 400")
math(EXPR day_of_year "(153 * ${month_from_march} + 2) / 5 + ${day} - 1")
math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
math(EXPR SQUARES_SOURCE_DATE_EPOCH "(${era} * 146097 + ${day_of_era} - 719468) * 86400")
