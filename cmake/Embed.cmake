# tapkit_embed(TARGET NAME FILE CONTENT_TYPE): compiles FILE into TARGET as
# the resource NAME, registered with the framework's resource table at load.
set(TAPKIT_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedFile.cmake)
function(tapkit_embed target name file content_type)
  get_filename_component(abs ${file} ABSOLUTE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embed_${name}.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${abs} -DOUT=${out} -DNAME=${name} "-DTYPE=${content_type}" -P ${TAPKIT_EMBED_SCRIPT}
    DEPENDS ${abs} ${TAPKIT_EMBED_SCRIPT} VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
