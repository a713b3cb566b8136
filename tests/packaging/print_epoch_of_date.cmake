# cmake -DDATES=YYYY-MM-DD;... -P print_epoch_of_date.cmake
# Prints "DATE SECONDS" for each date, one a line on standard error, as the source date's
# last fallback reckons them.
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/EpochOfDate.cmake")
foreach(date IN LISTS DATES)
    zentavo_epoch_of_date("${date}" epoch)
    message("${date} ${epoch}")
endforeach()
