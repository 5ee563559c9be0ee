# Install helpers for what a user gets (the package build builds only what
# these register, as the target package-contents): the programs with their
# manual pages, and files Debian wants gzipped.

# dashvell_install_gzipped(SOURCE DESTINATION [NAME])
# Installs SOURCE gzipped as DESTINATION/NAME.gz (NAME: SOURCE's file name),
# made at build time with gzip -9n, so that the same page gives the same
# bytes whenever it is packed.
function(dashvell_install_gzipped source destination)
  get_filename_component(name ${source} NAME)
  if(ARGC GREATER 2)
    set(name ${ARGV2})
  endif()
  get_filename_component(source ${source} ABSOLUTE)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/gzipped)
  add_custom_command(
    OUTPUT ${folder}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${folder}/${name}
    COMMAND gzip -9nf ${folder}/${name}
    DEPENDS ${source}
    COMMENT "Gzipping ${name}"
    VERBATIM)
  add_custom_target(gzip-${name} ALL DEPENDS ${folder}/${name}.gz)
  install(FILES ${folder}/${name}.gz DESTINATION ${destination})
  set_property(GLOBAL APPEND PROPERTY DASHVELL_PACKAGE_TARGETS gzip-${name})
endfunction()

# dashvell_install_program(TARGET PAGE [CHECK_HELP])
# Installs the program TARGET in bin/ and its manual page PAGE (roff, section
# 1) in man1/. With CHECK_HELP a test fails when an option that
# `TARGET --help` names is missing from the page, or when the page documents
# a long option that the help does not name.
function(dashvell_install_program target page)
  cmake_parse_arguments(PARSE_ARGV 2 arg "CHECK_HELP" "" "")
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # A stripped install (the package's) also drops the compiler's version
  # notes in .comment, which strip keeps and nothing reads at run time.
  set(installed "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${target}")
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment \"${installed}\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()")
  dashvell_install_gzipped(${page} ${CMAKE_INSTALL_MANDIR}/man1)
  set_property(GLOBAL APPEND PROPERTY DASHVELL_PACKAGE_TARGETS ${target})
  if(arg_CHECK_HELP)
    get_filename_component(page ${page} ABSOLUTE)
    add_test(NAME ${target}.ManPageMatchesHelp
             COMMAND ${PROJECT_SOURCE_DIR}/tools/check-manpage $<TARGET_FILE:${target}> ${page})
  endif()
endfunction()
