# Read by cpack before it packages (CPACK_PROJECT_CONFIG_FILE): the package's time stamps are
# the source's time, which the DEB generator, strip (PE headers) and the makensis wrapper take
# from SOURCE_DATE_EPOCH.
include(${CMAKE_CURRENT_LIST_DIR}/source-date-epoch.cmake)
vilkotti_source_date_epoch("${CPACK_VILKOTTI_SOURCE_DIR}" epoch)
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
