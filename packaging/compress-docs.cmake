# Run by CPack on the staged package, before it is packed: Debian wants manual pages and the
# changelog compressed to the maximum, without the file's name and time inside, so that the same
# sources give the same package.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
list(FILTER staged INCLUDE REGEX "/share/man/man[1-9]/[^/]+\\.[1-9]$|/share/doc/[^/]+/changelog$")
if(NOT staged)
  message(FATAL_ERROR "no manual page or changelog staged under ${CPACK_TEMPORARY_DIRECTORY}")
endif()
foreach(file IN LISTS staged)
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not compress ${file}")
  endif()
endforeach()
