# Run by CPack once the files are staged, before it packs them (CPACK_PRE_BUILD_SCRIPTS): takes the
# compiler's .comment and .note sections out of the programs, as Debian's own packaging does
# (dh_strip); CPack's strip leaves them.
# The staged files themselves: a link to a folder (the guide's pictures in /usr/share/doc) is not followed.
cmake_policy(SET CMP0009 NEW)
file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file ${files})
    if(IS_SYMLINK ${file})
        continue()
    endif()
    file(READ ${file} magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
        execute_process(COMMAND strip --remove-section=.comment --remove-section=.note ${file}
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()
