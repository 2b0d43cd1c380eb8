# Run by CPack on the staged files before it packs them: what Debian asks of
# a package beyond what `cmake --install` lays out. The manual pages and the
# changelog are compressed with gzip -9n (no time stamp, so the package does
# not change with the hour it was built), and the copyright file joins the
# documentation.
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${root}/share/doc/${CPACK_PACKAGE_NAME})
find_program(gzip gzip REQUIRED)

file(COPY ${CPACK_PELKOVA_DEBIAN_FILES}/copyright ${CPACK_PELKOVA_DEBIAN_FILES}/changelog DESTINATION ${doc})
file(GLOB pages ${root}/share/man/man1/*.1)
foreach(file IN LISTS pages ITEMS ${doc}/changelog)
  execute_process(COMMAND ${gzip} -9nf ${file} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
