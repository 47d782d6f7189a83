# pm_add_help_library(<target> <source> <output> [INSTALL_DESTINATION <dir>])
# Compiles a help source into the help library <output>, under a target that
# is part of the default build: the help compiler (tools/hlpc) writes a Qt
# help project of its pages, and qhelpgenerator compiles it into a Qt
# compressed help file, written under another name and renamed, so a build
# that stops halfway leaves no half library. The compiler's errors name the
# source's file and line and fail the build.
find_package(Qt6 REQUIRED COMPONENTS ToolsTools)

function(pm_add_help_library target source output)
  cmake_parse_arguments(PARSE_ARGV 3 HELP "" "INSTALL_DESTINATION" "")
  get_filename_component(source ${source} ABSOLUTE)
  get_filename_component(name ${output} NAME)
  get_filename_component(output_dir ${output} DIRECTORY)
  set(project_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}.project)
  add_custom_command(
    OUTPUT ${project_dir}/help.qhp
    COMMAND hlpc -o ${project_dir} ${source}
    DEPENDS hlpc ${source}
    COMMENT "Compiling the help source of ${name}"
    VERBATIM)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
    COMMAND ${CMAKE_COMMAND} -E remove -f ${output}.part
    COMMAND Qt6::qhelpgenerator ${project_dir}/help.qhp -o ${output}.part
    COMMAND ${CMAKE_COMMAND} -E rename ${output}.part ${output}
    DEPENDS ${project_dir}/help.qhp
    COMMENT "Building help library ${name}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
  if(HELP_INSTALL_DESTINATION)
    install(FILES ${output} DESTINATION ${HELP_INSTALL_DESTINATION})
  endif()
endfunction()
