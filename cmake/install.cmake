# What `cmake --install` lays out under its prefix. The program looks for its
# message file in ../share/pelkova/ from its own folder, so bin/ and
# share/pelkova/ are fixed beside each other rather than taken from
# GNUInstallDirs, where a changed BINDIR or DATADIR would part them.
install(TARGETS pelkova msgcomp RUNTIME DESTINATION bin)
install(FILES ${CMAKE_BINARY_DIR}/bin/PELKOVA.MSG DESTINATION share/pelkova)

install(FILES ${CMAKE_SOURCE_DIR}/man/pelkova.1 ${CMAKE_SOURCE_DIR}/man/msgcomp.1
        DESTINATION share/man/man1)
# bash-completion loads a command's completion from a file named as the command.
install(FILES ${CMAKE_SOURCE_DIR}/completion/pelkova.bash
        DESTINATION share/bash-completion/completions RENAME pelkova)
install(FILES ${CMAKE_SOURCE_DIR}/completion/msgcomp.bash
        DESTINATION share/bash-completion/completions RENAME msgcomp)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/pelkova)
