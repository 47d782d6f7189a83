# pm_add_help_library(<target> <source> <output> [INSTALL_DESTINATION <dir>])
# Compiles a help source with the help compiler (tools/hlpc) into the help
# library <output>, under a target that is part of the default build. The
# compiler's errors name the source's file and line and fail the build.
function(pm_add_help_library target source output)
  cmake_parse_arguments(PARSE_ARGV 3 HELP "" "INSTALL_DESTINATION" "")
  get_filename_component(source ${source} ABSOLUTE)
  add_custom_command(
    OUTPUT ${output}
    COMMAND hlpc -o ${output} ${source}
    DEPENDS hlpc ${source}
    COMMENT "Compiling help library ${output}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
  if(HELP_INSTALL_DESTINATION)
    install(FILES ${output} DESTINATION ${HELP_INSTALL_DESTINATION})
  endif()
endfunction()
