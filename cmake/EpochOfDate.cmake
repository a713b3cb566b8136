# The seconds from 1970-01-01 00:00 UTC to 00:00 UTC of a date written YYYY-MM-DD
# (proleptic Gregorian).

# Days from 1970-01-01 to the civil date YEAR-MONTH-DAY, after Howard Hinnant's
# days_from_civil: March-based years put the leap day last, so that the days of January
# and February count as the end of the year before.
function(zentavo_days_from_civil year month day out)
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
    math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
    set(${out} ${days} PARENT_SCOPE)
endfunction()

function(zentavo_epoch_of_date date out)
    if(NOT date MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
        message(FATAL_ERROR "'${date}' is not a date written YYYY-MM-DD")
    endif()
    # math() reads a leading zero as decimal, so "08" is 8.
    zentavo_days_from_civil(${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} days)
    math(EXPR epoch "${days} * 86400")
    set(${out} ${epoch} PARENT_SCOPE)
endfunction()
