# Runs one example program with velmar-run in a folder of its own and
# compares its standard output with the expected text.
#   -DVELMAR_RUN=... -DSOURCE=prog.asm -DWORK=dir -DEXPECTED=prog.out
#   [-DINPUT=prog.in] [-DSTATUS=0]
if(NOT DEFINED STATUS)
    set(STATUS 0)
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
get_filename_component(name ${SOURCE} NAME)
file(COPY ${SOURCE} DESTINATION ${WORK})
if(DEFINED INPUT)
    set(input_option INPUT_FILE ${INPUT})
else()
    set(input_option INPUT_FILE /dev/null)
endif()
execute_process(
    COMMAND ${VELMAR_RUN} --max-steps 100000000 ${WORK}/${name}
    WORKING_DIRECTORY ${WORK}
    ${input_option}
    OUTPUT_VARIABLE actual
    ERROR_VARIABLE errors
    RESULT_VARIABLE status
    TIMEOUT 60)
file(READ ${EXPECTED} expected)
if(NOT status STREQUAL STATUS)
    message(FATAL_ERROR "${name}: exit status ${status}, expected ${STATUS}\n${errors}")
endif()
if(NOT actual STREQUAL expected)
    file(WRITE ${WORK}/actual.out "${actual}")
    message(FATAL_ERROR "${name}: output differs from ${EXPECTED}; see ${WORK}/actual.out\n"
                        "--- actual ---\n${actual}\n--- expected ---\n${expected}")
endif()
