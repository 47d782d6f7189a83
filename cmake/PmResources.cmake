# pm_add_resources(<out-var> <rc-file>)
# Compiles a resource script with our resource compiler into a C++ source that
# embeds the resources and registers them with the platform layer when the
# module that links it is loaded. <out-var> receives the generated source.
function(pm_add_resources out_var rc_file)
  get_filename_component(name ${rc_file} NAME_WE)
  get_filename_component(rc_dir ${rc_file} DIRECTORY)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}_res.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND pmrc -o ${out} -d ${out}.d ${rc_file}
    DEPENDS pmrc ${rc_file}
    DEPFILE ${out}.d
    WORKING_DIRECTORY ${rc_dir}
    COMMENT "Compiling resources ${name}.rc"
    VERBATIM)
  set(${out_var} ${out} PARENT_SCOPE)
endfunction()
