# Run by CPack on the staged package: drops the compilers' .comment and .note sections from the
# program, which CPack's plain strip leaves in, as Debian's own packaging does.
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/games/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND ${CPACK_QUIBBIX_OBJCOPY} --remove-section=.comment --remove-section=.note
                          ${program} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
