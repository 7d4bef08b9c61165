# Writes the shell completion script of one shell: cmake -DCLI=... -DSHELL=bash|zsh -DOUT=... -P write.cmake
execute_process(COMMAND ${CLI} completion ${SHELL} OUTPUT_FILE ${OUT}.new RESULT_VARIABLE status
                ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vireo-cli completion ${SHELL} failed (${status}): ${errors}")
endif()
file(RENAME ${OUT}.new ${OUT})
