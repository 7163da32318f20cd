# vex_add_shaders(TARGET name [DIRECTORIES dir...] [FILES file...])
#
# The one rule that puts shaders into the build's assets. Shaders are plain GLSL files under
# assets/Shaders; each keeps its path below that folder in <assets>/Shaders, so "Vex/Standard"
# lands in <assets>/Shaders/Vex/Standard.vert and is asked for by the same name at run time.
# DIRECTORIES takes every .vert and .frag below the named folders (files added later are picked
# up at the next build); FILES names single files. TARGET is built with ALL; whoever reads the
# shaders at run time depends on it.
function(vex_add_shaders)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "TARGET" "DIRECTORIES;FILES")
  if(NOT ARG_TARGET)
    message(FATAL_ERROR "vex_add_shaders: TARGET is required")
  endif()
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vex_add_shaders(${ARG_TARGET}): unexpected arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  set(root ${PROJECT_SOURCE_DIR}/assets/Shaders)
  set(sources)
  foreach(dir IN LISTS ARG_DIRECTORIES)
    if(NOT IS_DIRECTORY ${root}/${dir})
      message(FATAL_ERROR "vex_add_shaders(${ARG_TARGET}): no folder assets/Shaders/${dir}")
    endif()
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${root}/${dir}/*.vert ${root}/${dir}/*.frag)
    list(APPEND sources ${found})
  endforeach()
  foreach(file IN LISTS ARG_FILES)
    if(NOT EXISTS ${root}/${file})
      message(FATAL_ERROR "vex_add_shaders(${ARG_TARGET}): no file assets/Shaders/${file}")
    endif()
    list(APPEND sources ${root}/${file})
  endforeach()
  set(outputs)
  foreach(src IN LISTS sources)
    file(RELATIVE_PATH rel ${root} ${src})
    set(dst ${VEX_ASSET_DIR}/Shaders/${rel})
    add_custom_command(OUTPUT ${dst} COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${dst}
                       DEPENDS ${src} COMMENT "Shader ${rel}" VERBATIM)
    list(APPEND outputs ${dst})
  endforeach()
  add_custom_target(${ARG_TARGET} ALL DEPENDS ${outputs})
endfunction()
